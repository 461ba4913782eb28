#!/usr/bin/env python3
"""Writes every character the game can show: printable ASCII, and each other character found
in the scene data and in the game's sources (menus, the HUD, the host's and the settings'
texts). The page's font is cut down to these."""
import pathlib
import sys

out, *roots = sys.argv[1:]
chars = {chr(c) for c in range(0x20, 0x7F)}
for root in roots:
    for path in pathlib.Path(root).rglob("*"):
        if path.suffix not in (".json", ".cpp", ".h"):
            continue
        text = path.read_text(encoding="utf-8", errors="ignore")
        chars.update(c for c in text if ord(c) > 0x7F and c.isprintable())
# Punctuation the widgets draw besides the texts (ellipsis, full-width forms).
chars.update("…·—–“”‘’、。，！？：；（）《》【】％")
pathlib.Path(out).write_text("".join(sorted(chars)), encoding="utf-8")
