#!/usr/bin/env python3
"""Checks that every asset the game's code names is in the built asset folder.

Scans C++ sources for string literals ending in .png, .mp3, .plist or .ttf. A
literal with a printf conversion ("lips_small_%d.png") must match at least one
built file; a bare suffix (".png", used to build names) is skipped.
"""

from __future__ import annotations

import argparse
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".cpp", ".cc", ".h", ".hpp"}
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*?\.(?:png|mp3|plist|ttf))"')
CONVERSION = re.compile(r"%[-+ 0#]*[0-9]*(?:\.[0-9]+)?(?:hh|h|ll|l|z)?[diuxXsc]")


def built_names(out_dir: Path) -> set[str]:
    return {path.relative_to(out_dir).as_posix() for path in out_dir.rglob("*") if path.is_file()}


def literal_pattern(literal: str) -> re.Pattern | None:
    """A regex for a printf-style name, None for a plain name."""
    pieces = CONVERSION.split(literal)
    if len(pieces) == 1:
        return None
    conversions = CONVERSION.findall(literal)
    parts = [re.escape(pieces[0].replace("%%", "%"))]
    for conversion, piece in zip(conversions, pieces[1:]):
        parts.append(r"-?[0-9]+" if conversion[-1] in "diu" else r".+")
        parts.append(re.escape(piece.replace("%%", "%")))
    return re.compile("".join(parts))


def references(roots: list[Path]):
    """(file, line, literal) for every asset name in the sources."""
    for root in roots:
        for path in sorted(root.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), start=1):
                for match in LITERAL.finditer(line):
                    literal = re.sub(r"\\(.)", r"\1", match.group(1))
                    if not literal.startswith("."):
                        yield path, number, literal


def missing_references(roots: list[Path], names: set[str]):
    for path, number, literal in references(roots):
        pattern = literal_pattern(literal)
        found = any(pattern.fullmatch(name) for name in names) if pattern else literal in names
        if not found:
            yield path, number, literal


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=Path, required=True, help="built asset folder")
    parser.add_argument("sources", type=Path, nargs="+", help="source folders to scan")
    args = parser.parse_args(argv)
    if not (args.out / "manifest.txt").is_file():
        print(f"{args.out} holds no built assets; build the glimmer_assets target first")
        return 1
    names = built_names(args.out)
    checked = sum(1 for _ in references(args.sources))
    missing = list(missing_references(args.sources, names))
    for path, number, literal in missing:
        print(f"{path}:{number}: '{literal}' is not among the built assets; "
              "list it in an assets/manifest/*.txt file")
    print(f"{checked} asset names in the sources, {len(missing)} missing")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
