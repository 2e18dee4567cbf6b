"""Language rows of tmpl_language (bootstrap: English placeholders)."""
LANGS = ["CN", "TW", "EN", "JP", "DE", "RU", "FR", "KO", "SV", "PT", "ES", "TH"]


def build_rows(ctx):
    keys = sorted(ctx.get("keys", []))
    return [(k, [k] * len(LANGS)) for k in keys]
