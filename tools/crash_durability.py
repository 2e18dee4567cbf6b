#!/usr/bin/env python3
"""Crash durability of the stored profile: runs a saving command (`kettlerun dev add-gold 1`)
N times, killing most runs with SIGKILL at a random moment, and after every run reads the
profile back with `dev profile-dump`. It checks that
  - the profile always reads (the dump exits 0 and prints JSON, no backup is ever made);
  - a run that finished ("gold: X" printed) left exactly X: no committed change is lost;
  - a killed run left the gold as it was or one more: a save lands whole or not at all.
Usage: tools/crash_durability.py [--runs N] [--seed S] [--exe build/ci/kettlerun]
Prints the figures and exits non-zero on the first violation."""
import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time


def dump(exe, folder):
    r = subprocess.run([exe, "--data-dir", folder, "dev", "profile-dump"], capture_output=True,
                       text=True, timeout=60)
    if r.returncode != 0:
        raise SystemExit(f"FAIL: the profile does not read: {r.stderr.strip()}")
    if "stored profile:" in r.stderr:
        raise SystemExit(f"FAIL: the stored profile needed repairs: {r.stderr.strip()}")
    return json.loads(r.stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--exe", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                      "ci", "kettlerun"))
    args = parser.parse_args()
    rng = random.Random(args.seed)
    exe = os.path.abspath(args.exe)
    with tempfile.TemporaryDirectory(prefix="kr_durability_") as folder:
        subprocess.run([exe, "--data-dir", folder, "dev", "add-gold", "0"], check=True,
                       capture_output=True, timeout=60)
        # How long a whole run takes, to spread the kills over it.
        started = time.monotonic()
        subprocess.run([exe, "--data-dir", folder, "dev", "add-gold", "0"], check=True,
                       capture_output=True, timeout=60)
        run_seconds = time.monotonic() - started
        gold = dump(exe, folder)["gold"]
        finished = killed = killed_committed = 0
        for _ in range(args.runs):
            proc = subprocess.Popen([exe, "--data-dir", folder, "dev", "add-gold", "1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            # Three runs in four are killed somewhere between their start and a little after
            # their usual end; the fourth runs to its end.
            if rng.random() < 0.75:
                time.sleep(rng.uniform(0, run_seconds * 1.2))
                proc.send_signal(signal.SIGKILL)
            out, _ = proc.communicate(timeout=60)
            after = dump(exe, folder)["gold"]
            if proc.returncode == 0 and out.startswith("gold: "):
                finished += 1
                if after != int(out.split()[1]):
                    raise SystemExit(f"FAIL: run printed {out.strip()} but the profile has {after}")
            else:
                killed += 1
                if after not in (gold, gold + 1):
                    raise SystemExit(f"FAIL: a killed run moved gold from {gold} to {after}")
                killed_committed += after == gold + 1
            gold = after
        backups = [k for k in os.listdir(folder) if ".corrupt-" in k]
        if backups:
            raise SystemExit(f"FAIL: the database was moved aside: {backups}")
        print(f"runs: {args.runs} (seed {args.seed}), a run takes {run_seconds * 1000:.0f} ms")
        print(f"finished: {finished}, killed: {killed} "
              f"(of which {killed_committed} after their save committed)")
        print(f"final gold: {gold} = finished + killed-after-commit: "
              f"{gold == finished + killed_committed}")
        print("lost committed changes: 0, unreadable profiles: 0, backups: 0")
        return 0 if gold == finished + killed_committed else 1


if __name__ == "__main__":
    sys.exit(main())
