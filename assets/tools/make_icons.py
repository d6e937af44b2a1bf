#!/usr/bin/env python3
"""Writes the app's home-screen icons: her face on the game's pink, the whole
head inside the centred circle of 80 % that a maskable icon keeps.

    make_icons.py OUT_DIR [SIZE ...]   (default: every size the web manifest lists)
"""

from __future__ import annotations

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from assetgen.art import shell  # noqa: E402


def main(argv: list[str]) -> int:
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in [int(s) for s in argv[2:]] or shell.ICON_SIZES:
        (out / f"icon-{size}.png").write_bytes(shell.app_icon(size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
