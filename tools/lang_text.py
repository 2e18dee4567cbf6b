"""Rows of the language table tmpl_language: every key in all twelve languages.

The texts live in tools/lang/<code>.py, one module per language, each with the same keys as
the English master (tools/lang/en.py) and the templates for the map tasks, which are built here
from the map goals. The texts of a group of windows may live in an area package
tools/lang/<area>/<code>.py instead; an area's TEXT is merged into its language's. The build fails on a missing or extra key, on a text whose format items
differ from the English one, and on a key the data names that no module provides.
"""
import importlib
import os
import re
import sys
import types

LANGS = ["CN", "TW", "EN", "JP", "DE", "RU", "FR", "KO", "SV", "PT", "ES", "TH"]

# the language picker shows every language in its own name
ENDONYMS = {
    "CN": "简体中文", "TW": "繁體中文", "EN": "English", "JP": "日本語", "DE": "Deutsch", "RU": "Русский",
    "FR": "Français", "KO": "한국어", "SV": "Svenska", "PT": "Português", "ES": "Español", "TH": "ไทย",
}

FORMAT_ITEM = re.compile(r"\{[^{}]*\}")


def _areas():
    """The sub-packages of tools/lang (one per group of windows), each with a module per language."""
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lang")
    return sorted(d for d in os.listdir(here)
                  if os.path.isfile(os.path.join(here, d, "__init__.py")))


def _modules():
    """Per language: its module's templates and TEXT merged with the TEXT of every area."""
    mods = {}
    for code in LANGS:
        base = importlib.import_module("lang." + code.lower())
        merged = types.SimpleNamespace(**{k: v for k, v in vars(base).items() if k.isupper()})
        merged.TEXT = dict(base.TEXT)
        for area in _areas():
            extra = importlib.import_module("lang.%s.%s" % (area, code.lower())).TEXT
            clash = sorted(set(extra) & set(merged.TEXT))
            if clash:
                _fail("%s: lang/%s repeats keys %s" % (code, area, clash[:10]))
            merged.TEXT.update(extra)
        mods[code] = merged
    return mods


def _fail(msg):
    sys.stderr.write("lang_text: %s\n" % msg)
    raise SystemExit(1)


def _check(mods):
    master = mods["EN"].TEXT
    for code, mod in mods.items():
        keys = set(mod.TEXT)
        missing = [k for k in master if k not in keys]
        extra = sorted(keys - set(master))
        if missing or extra:
            _fail("%s: missing %s, extra %s" % (code, missing[:10], extra[:10]))
        for k, en_text in master.items():
            text = mod.TEXT[k]
            if not text.strip():
                _fail("%s %s: empty" % (code, k))
            if sorted(FORMAT_ITEM.findall(text)) != sorted(FORMAT_ITEM.findall(en_text)):
                _fail("%s %s: format items %s, English has %s" % (
                    code, k, FORMAT_ITEM.findall(text), FORMAT_ITEM.findall(en_text)))
        for name in ("KILL_GOAL", "KILL_ITEM", "KILL_SEP", "RESCUE_GOAL", "REWARD_GOAL"):
            if not hasattr(mod, name):
                _fail("%s: no %s" % (code, name))


def _task(mod, task, kind_of):
    what, value = task
    if what == "kill":
        items = mod.KILL_SEP.join(
            mod.KILL_ITEM.format(name=mod.TEXT["Monster_Name_%02d" % kind_of(eid)], count=count)
            for eid, count in value)
        return mod.KILL_GOAL.format(items=items)
    if what == "rescue":
        return mod.RESCUE_GOAL.format(n=value)
    return mod.REWARD_GOAL.format(n=value)


def build_rows(ctx):
    """[(key, [text per language in LANGS order])] for the fixed texts, the map tasks of
    ctx["tasks"] (map id -> goal) and the language names; checks ctx["keys"] are all there."""
    mods = _modules()
    _check(mods)
    rows = [(k, [mods[c].TEXT[k] for c in LANGS]) for k in mods["EN"].TEXT]
    for mid in sorted(ctx.get("tasks", {})):
        key = "Map_Task_%d" % mid
        rows.append((key, [_task(mods[c], ctx["tasks"][mid], ctx["enemy_kind"]) for c in LANGS]))
    rows.extend(("Language_" + code, [ENDONYMS[code]] * len(LANGS)) for code in LANGS)
    present = {k for k, _ in rows}
    if len(present) != len(rows):
        _fail("duplicate keys")
    missing = sorted(set(ctx.get("keys", ())) - present)
    if missing:
        _fail("keys used by the data without texts: %s" % missing)
    return rows
