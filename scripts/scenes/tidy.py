#!/usr/bin/env python3
"""Rewrites scene files in the layout the committed ones use: short objects and lists, plain
records (a tree's place, a layout's numbers) and lists of numbers on one line each, the rest
indented by two. Only the layout changes; the values stay as they are.

    scripts/scenes/tidy.py FILE.json ..."""
import json
import sys

WIDTH = 100


def plain(v):
    return not isinstance(v, (dict, list)) or (
        isinstance(v, list) and all(isinstance(e, (int, float)) for e in v))


def layout(obj, indent=0):
    flat = json.dumps(obj, ensure_ascii=False)
    if len(flat) + indent <= WIDTH:
        return flat
    if isinstance(obj, list) and all(isinstance(v, (int, float)) for v in obj):
        return flat
    if isinstance(obj, dict) and all(plain(v) for v in obj.values()) and \
            len(flat) + indent <= 2 * WIDTH:
        return flat
    pad = " " * (indent + 2)
    if isinstance(obj, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), layout(v, indent + 2))
                 for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(obj, list):
        items = [pad + layout(v, indent + 2) for v in obj]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    return flat


def main(paths):
    if not paths:
        sys.exit(__doc__)
    for p in paths:
        with open(p, encoding="utf-8") as f:
            doc = json.load(f)
        with open(p, "w", encoding="utf-8") as f:
            f.write(layout(doc) + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
