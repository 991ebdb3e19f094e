#!/usr/bin/env python3
"""Writes every character the game can show, for cutting the fonts of the browser build down.

font_chars.py OUT FILE...: the printable ASCII range plus every other character that occurs in
the given files (the game's texts and the sources that hold its labels), one line, UTF-8.
"""
import sys


def main() -> int:
    if len(sys.argv) < 2:
        print("usage: font_chars.py OUT FILE...", file=sys.stderr)
        return 2
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update("\u00a0\u2026\u2018\u2019\u201c\u201d\u00d7\u00b7")
    for name in sys.argv[2:]:
        with open(name, encoding="utf-8", errors="replace") as f:
            chars.update(ch for ch in f.read() if ord(ch) >= 0xA0 and ch != "\ufffd")
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("".join(sorted(chars)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
