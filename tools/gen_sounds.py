#!/usr/bin/env python3
"""Synthesises every sound of the game into assets/Sound/Sound_<id>.wav.

Deterministic: the same script writes the same bytes (one seeded generator per clip). Mono,
16-bit PCM at 22050 Hz keeps the set small. `--check` reports clips that differ from what the
script would write, without writing.
"""
import argparse
import io
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Sound")


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(into, sound, at=0.0, gain=1.0):
    start = int(at * RATE)
    need = start + len(sound)
    if need > len(into):
        into.extend([0.0] * (need - len(into)))
    for i, v in enumerate(sound):
        into[start + i] += v * gain
    return into


def env(n, attack, release, total=None):
    """Linear attack, exponential-ish release over n samples."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i > n - r:
            out.append(max(0.0, (n - i) / r) ** 2)
        else:
            out.append(1.0)
    return out


def tone(freq, seconds, wave_kind="sine", attack=0.005, release=0.08, slide=0.0, vibrato=0.0):
    n = int(seconds * RATE)
    e = env(n, attack, release)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + slide * t / max(seconds, 1e-6)) * (1.0 + vibrato * math.sin(2 * math.pi * 6 * t))
        phase += f / RATE
        p = phase % 1.0
        if wave_kind == "sine":
            v = math.sin(2 * math.pi * p)
        elif wave_kind == "square":
            v = 0.6 if p < 0.5 else -0.6
        elif wave_kind == "saw":
            v = 2.0 * p - 1.0
        else:  # triangle
            v = 4.0 * abs(p - 0.5) - 1.0
        out.append(v * e[i])
    return out


def noise(rng, seconds, attack=0.002, release=0.1, lowpass=0.3):
    n = int(seconds * RATE)
    e = env(n, attack, release)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1, 1) - y)
        out.append(y * e[i])
    return out


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


def arpeggio(notes, step, wave_kind="square", gain=0.5):
    out = []
    for i, n in enumerate(notes):
        mix(out, tone(note(n), step * 1.4, wave_kind, release=step), i * step, gain)
    return out


_TONE_CACHE = {}


def cached_tone(freq, seconds, wave_kind="sine", attack=0.005, release=0.08, slide=0.0, vibrato=0.0):
    """tone() for the long pieces, which play the same notes many times."""
    key = (freq, seconds, wave_kind, attack, release, slide, vibrato)
    if key not in _TONE_CACHE:
        _TONE_CACHE[key] = tone(freq, seconds, wave_kind, attack, release, slide, vibrato)
    return _TONE_CACHE[key]


def chord_of(name):
    """A triad by its name: "C", "Am", "G#" ... in the octave from C3."""
    minor = name.endswith("m")
    root = name[:-1] if minor else name
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semis = names[root[0]] + (1 if "#" in root else 0)
    third = 3 if minor else 4
    scale = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
    out = []
    for k in (0, third, 7):
        v = semis + k
        out.append("%s%d" % (scale[v % 12], 3 + v // 12))
    return out


def tune(rng, chords, steps_per_bar=8, octave=5, rest=0.12):
    """A melody over the chords: a walk over each bar's chord tones, resting now and then and at
    the end of every other bar."""
    out = []
    for bi, name in enumerate(chords):
        tones = [n[:-1] + str(octave + (int(n[-1]) - 3)) for n in chord_of(name)]
        tones += [tones[0][:-1] + str(int(tones[0][-1]) + 1)]
        at = rng.randrange(len(tones))
        for k in range(steps_per_bar):
            if (k == steps_per_bar - 1 and bi % 2 == 1) or rng.random() < rest:
                out.append("-")
                continue
            at = max(0, min(len(tones) - 1, at + rng.choice([-1, 0, 1, 1, -2, 2])))
            out.append(tones[at])
    return out


def music(rng, bpm, sections, drums):
    """A piece of several sections, each (chords, melody, pad): four chords of a bar each, a
    melody of eight half-beats a bar, and a held pad or an arpeggiated one. The whole piece is
    the loop, so nothing repeats before its end."""
    beat = 60.0 / bpm
    bar = 4 * beat
    step = beat / 2
    out = []
    bar_at = 0
    for chords, melody, pad in sections:
        for ci, name in enumerate(chords):
            chord = chord_of(name)
            at = (bar_at + ci) * bar
            root = note(chord[0])
            for b in range(4):  # bass on every beat, a fifth on the offbeat of the arpeggiated bars
                mix(out, cached_tone(root / 2, beat * 0.9, "triangle", release=0.1), at + b * beat, 0.35)
            if pad == "arp":
                for k in range(8):
                    mix(out, cached_tone(note(chord[k % 3]) * 2, step * 0.9, "triangle", release=step * 0.6),
                        at + k * step, 0.06)
            else:
                for n in chord:  # soft held pad
                    mix(out, cached_tone(note(n), bar, "sine", attack=0.05, release=0.3), at, 0.08)
            if drums:
                for b in range(4):
                    mix(out, noise(rng, 0.12, release=0.1, lowpass=0.15), at + b * beat, 0.5 if b % 2 == 0 else 0.25)
                    mix(out, cached_tone(60, 0.15, "sine", slide=-0.5), at + b * beat, 0.6 if b % 2 == 0 else 0.0)
                    mix(out, noise(rng, 0.04, release=0.03, lowpass=0.9), at + (b + 0.5) * beat, 0.12)
        base = bar_at * bar
        for i, n in enumerate(melody):
            if n != "-":
                mix(out, cached_tone(note(n), step * 0.95, "square", release=step * 0.5, vibrato=0.003),
                    base + i * step, 0.18)
        bar_at += len(chords)
    total = int(bar_at * bar * RATE)
    del out[total:]
    out.extend([0.0] * (total - len(out)))
    return out


HUB_THEME = ["E5", "G5", "C5", "G5", "E5", "D5", "C5", "-", "A4", "C5", "E5", "C5", "A4", "G4", "A4", "-",
             "F4", "A4", "C5", "F5", "E5", "C5", "A4", "-", "G4", "B4", "D5", "G5", "F5", "D5", "B4", "-"]
BATTLE_THEME = ["A4", "A4", "E5", "A4", "C5", "B4", "A4", "E4", "F4", "A4", "C5", "F5", "E5", "C5", "A4", "-",
                "D5", "F5", "A5", "F5", "D5", "C5", "A4", "F4", "E4", "G#4", "B4", "E5", "D5", "B4", "G#4", "-"]


def hub_music(rng):
    """About 69 s at 112 beats a minute: the theme, answers to it, two new parts and a way back."""
    a = ["C", "Am", "F", "G"]
    return music(rng, 112, [
        (a, HUB_THEME, "pad"),
        (a, tune(rng, a), "arp"),
        (["F", "G", "Em", "Am"], tune(rng, ["F", "G", "Em", "Am"]), "pad"),
        (["Dm", "G", "C", "Am"], tune(rng, ["Dm", "G", "C", "Am"]), "arp"),
        (a, HUB_THEME, "arp"),
        (["Am", "F", "C", "G"], tune(rng, ["Am", "F", "C", "G"], rest=0.25), "pad"),
        (["F", "G", "Em", "Am"], tune(rng, ["F", "G", "Em", "Am"]), "arp"),
        (["F", "G", "C", "C"], tune(rng, ["F", "G", "C", "C"], rest=0.3), "pad"),
    ], False)


def battle_music(rng):
    """About 69 s at 140 beats a minute, drums throughout."""
    a = ["Am", "F", "Dm", "E"]
    return music(rng, 140, [
        (a, BATTLE_THEME, "pad"),
        (a, tune(rng, a, rest=0.05), "arp"),
        (["F", "G", "Am", "Am"], tune(rng, ["F", "G", "Am", "Am"]), "arp"),
        (["Dm", "Am", "E", "E"], tune(rng, ["Dm", "Am", "E", "E"]), "pad"),
        (a, BATTLE_THEME, "arp"),
        (["C", "G", "Am", "F"], tune(rng, ["C", "G", "Am", "F"], rest=0.05), "arp"),
        (["Dm", "E", "Am", "Am"], tune(rng, ["Dm", "E", "Am", "Am"]), "pad"),
        (a, tune(rng, a), "arp"),
        (["F", "G", "E", "E"], tune(rng, ["F", "G", "E", "E"], rest=0.2), "pad"),
        (a, BATTLE_THEME, "pad"),
    ], True)


def clips():
    """Clip id → (description, builder taking a seeded generator)."""
    return {
        # Hero attacks: the clip id is the hero type (potato 1002 and mushroom 1008 attack silently).
        1001: ("carrot slash", lambda r: mix(noise(r, 0.12, release=0.1, lowpass=0.6), tone(660, 0.1, "saw", release=0.08, slide=-0.5), 0, 0.35)),
        1003: ("pepper flame", lambda r: mix(noise(r, 0.3, attack=0.02, release=0.25, lowpass=0.15), tone(240, 0.25, "saw", release=0.2, slide=0.4), 0, 0.2)),
        1004: ("egg throw", lambda r: tone(520, 0.14, "triangle", release=0.1, slide=0.8)),
        1005: ("broccoli club", lambda r: mix(noise(r, 0.1, release=0.08, lowpass=0.25), tone(150, 0.12, "square", release=0.1, slide=-0.4), 0, 0.5)),
        1006: ("seed cannon", lambda r: mix(tone(300, 0.09, "square", release=0.07, slide=-0.6), noise(r, 0.07, release=0.06, lowpass=0.5), 0.01, 0.4)),
        1007: ("onion staff", lambda r: mix(tone(740, 0.2, "sine", attack=0.02, release=0.15, vibrato=0.03), tone(1110, 0.16, "triangle", release=0.12), 0.03, 0.4)),
        2001: ("hub music loop", hub_music),
        2002: ("battle music loop", battle_music),
        2003: ("button", lambda r: tone(880, 0.07, "square", release=0.05, slide=0.3)),
        2004: ("upgrade", lambda r: arpeggio(["C5", "E5", "G5", "C6"], 0.06)),
        2005: ("victory", lambda r: arpeggio(["C5", "E5", "G5", "C6", "G5", "C6"], 0.12, gain=0.45)),
        2006: ("failed", lambda r: arpeggio(["G4", "F#4", "F4", "E4"], 0.22, "saw", gain=0.35)),
        2007: ("awakening", lambda r: mix(arpeggio(["C5", "G5", "C6", "E6", "G6"], 0.08, "triangle"), tone(523, 0.8, "sine", attack=0.2, release=0.5, vibrato=0.01), 0, 0.3)),
        2008: ("coins", lambda r: mix(tone(1318, 0.08, "square", release=0.06), tone(1760, 0.18, "square", release=0.15), 0.06, 0.8)),
        2009: ("fireworks", lambda r: mix(mix(noise(r, 0.5, release=0.45, lowpass=0.5), noise(r, 0.4, release=0.35, lowpass=0.7), 0.25, 0.7), tone(300, 0.3, "sine", slide=3.0), 0, 0.3)),
        3001: ("open box", lambda r: mix(noise(r, 0.12, release=0.1, lowpass=0.2), arpeggio(["E5", "A5"], 0.08, "triangle"), 0.05)),
        3002: ("get prop", lambda r: arpeggio(["A5", "E6"], 0.07, "triangle")),
        3003: ("hero falls", lambda r: tone(330, 0.45, "triangle", release=0.3, slide=-0.6)),
        3004: ("enemy dies", lambda r: mix(tone(220, 0.25, "square", release=0.2, slide=-0.7), noise(r, 0.15, release=0.12, lowpass=0.3), 0, 0.5)),
        3005: ("potato bomb", lambda r: mix(noise(r, 0.5, attack=0.001, release=0.45, lowpass=0.12), tone(70, 0.4, "sine", slide=-0.6), 0, 0.9)),
        3006: ("missile explosion", lambda r: mix(noise(r, 0.7, attack=0.001, release=0.6, lowpass=0.08), tone(50, 0.6, "sine", slide=-0.5), 0, 1.0)),
        3007: ("shield", lambda r: tone(440, 0.6, "sine", attack=0.08, release=0.3, slide=0.5, vibrato=0.02)),
        3008: ("petrifaction", lambda r: mix(noise(r, 0.6, attack=0.05, release=0.3, lowpass=0.05), tone(110, 0.6, "saw", release=0.3), 0, 0.25)),
        3009: ("reinforcements", lambda r: [v for k in range(6) for v in noise(r, 0.06, release=0.05, lowpass=0.6) + silence(0.02)]),
        3010: ("hit", lambda r: mix(noise(r, 0.08, release=0.07, lowpass=0.4), tone(180, 0.08, "square", release=0.06), 0, 0.4)),
        3011: ("hostage reached", lambda r: arpeggio(["G5", "B5", "D6"], 0.07, "triangle")),
        3012: ("survivor joins", lambda r: arpeggio(["C5", "F5", "A5"], 0.07, "triangle")),
        3013: ("poison cloud", lambda r: mix(noise(r, 0.6, attack=0.05, release=0.4, lowpass=0.04), tone(160, 0.5, "sine", vibrato=0.05), 0, 0.3)),
    }


def render(samples):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = 0.85 / peak if peak > 0.85 else 1.0
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v * scale)) * 32767)) for v in samples))
    return buf.getvalue()


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--check", action="store_true", help="report clips that differ, write nothing")
    args = ap.parse_args()
    os.makedirs(ROOT, exist_ok=True)
    differ = []
    for clip_id, (what, build) in sorted(clips().items()):
        data = render(build(random.Random(clip_id)))
        path = os.path.join(ROOT, f"Sound_{clip_id}.wav")
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            differ.append(path)
            if not args.check:
                with open(path, "wb") as f:
                    f.write(data)
    if args.check and differ:
        print("gen_sounds: differs from the generator:", *differ, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
