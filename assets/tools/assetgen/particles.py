"""Checks the hand-written emitter property lists before they are shipped."""

from __future__ import annotations

import plistlib
import re
from pathlib import Path

from .textures import TEXTURES

NUMBER_KEYS = (
    "maxParticles", "duration", "particleLifespan", "angle", "speed", "gravityx", "gravityy",
    "startParticleSize", "finishParticleSize", "blendFuncSource", "blendFuncDestination",
    "emitterType",
) + tuple(f"{part}Color{channel}" for part in ("start", "finish")
          for channel in ("Red", "Green", "Blue", "Alpha"))


# The engine reads at most this many "#RRGGBB" colours from a colorPalette.
MAX_PALETTE_COLOURS = 16
_HEX_COLOUR = re.compile(r"#[0-9a-fA-F]{6}")


class ParticleError(Exception):
    pass


def check_emitter(path: Path) -> str:
    """Validates one emitter file; gives the texture it names."""
    try:
        emitter = plistlib.loads(path.read_bytes(), fmt=plistlib.FMT_XML)
    except FileNotFoundError:
        raise ParticleError(f"{path}: missing (listed in a manifest)") from None
    except Exception as error:  # plistlib raises several kinds for bad XML
        raise ParticleError(f"{path}: not an XML property list ({error})") from None
    if not isinstance(emitter, dict):
        raise ParticleError(f"{path}: the top element is not a dict")
    for key in NUMBER_KEYS:
        value = emitter.get(key)
        if isinstance(value, bool) or not isinstance(value, (int, float)):
            raise ParticleError(f"{path}: key '{key}' is missing or not a number")
    if emitter["maxParticles"] <= 0 or emitter["particleLifespan"] <= 0:
        raise ParticleError(f"{path}: maxParticles and particleLifespan must be positive")
    if emitter["duration"] != -1 and emitter["duration"] <= 0:
        raise ParticleError(f"{path}: duration must be -1 (endless) or positive")
    palette = emitter.get("colorPalette", ["#ffffff"])
    if (not isinstance(palette, list) or not 1 <= len(palette) <= MAX_PALETTE_COLOURS
            or not all(isinstance(c, str) and _HEX_COLOUR.fullmatch(c.strip()) for c in palette)):
        raise ParticleError(f"{path}: colorPalette must be an array of 1 to {MAX_PALETTE_COLOURS} "
                            f"\"#RRGGBB\" strings")
    texture = emitter.get("textureFileName")
    if texture not in TEXTURES:
        raise ParticleError(f"{path}: textureFileName '{texture}' is not one the pipeline draws "
                            f"(known: {', '.join(sorted(TEXTURES))})")
    return texture
