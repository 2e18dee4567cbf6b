#!/usr/bin/env python3
"""Generates the window templates assets/UIWindow/<class>.prefab.json.

Laid out at the 720 x 1280 reference screen. Every text a player reads is a language-table key
(a LocalizationConfig beside the Text), so a language switch redraws open windows. The windows
are built by the modules of tools/windows/ (kit.py holds the building blocks; every other module
has WINDOWS: class name -> builder). Standard library only, deterministic.
Run: python3 tools/gen_windows.py [--check]
"""
import importlib
import json
import os
import pkgutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT_DIR = os.path.join(ROOT, "assets", "UIWindow")
sys.path.insert(0, HERE)


def all_windows():
    found = {}
    for info in sorted(pkgutil.iter_modules([os.path.join(HERE, "windows")]), key=lambda m: m.name):
        if info.name == "kit":
            continue
        mod = importlib.import_module("windows." + info.name)
        for cls, build in getattr(mod, "WINDOWS", {}).items():
            if cls in found:
                raise SystemExit("gen_windows: %s is built by two modules" % cls)
            found[cls] = build
    return found


def other_templates():
    """Templates outside UIWindow/ (modules may list them as TEMPLATES: path under assets ->
    builder), such as the flying reward icon."""
    found = {}
    for info in sorted(pkgutil.iter_modules([os.path.join(HERE, "windows")]), key=lambda m: m.name):
        if info.name == "kit":
            continue
        mod = importlib.import_module("windows." + info.name)
        for rel, build in getattr(mod, "TEMPLATES", {}).items():
            if rel in found:
                raise SystemExit("gen_windows: %s is built by two modules" % rel)
            found[rel] = build
    return found


def render(tree):
    return json.dumps(tree, indent=1, ensure_ascii=False) + "\n"


def main(argv):
    check = "--check" in argv
    stale = []
    os.makedirs(OUT_DIR, exist_ok=True)
    windows = all_windows()
    targets = [(os.path.join(OUT_DIR, cls + ".prefab.json"), build)
               for cls, build in sorted(windows.items())]
    targets += [(os.path.join(ROOT, "assets", rel + ".prefab.json"), build)
                for rel, build in sorted(other_templates().items())]
    for path, build in targets:
        want = render(build())
        have = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if have == want:
            continue
        if check:
            stale.append(path)
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(want)
    if check:
        if stale:
            print("window templates differ from the generator:", *stale, sep="\n  ")
            return 1
        print("window templates up to date (%d)" % len(windows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
