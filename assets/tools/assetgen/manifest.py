"""Reads the asset manifests (assets/manifest/*.txt).

One asset per line, fields separated by " | ":

    picture | <file name> | <width> | <height> | <#rrggbb>
    sound | <file name> | <preset> | <seconds>
    particles | <file name>

Lines starting with # and blank lines are skipped. File names may contain
spaces. A name may be listed by several manifests as long as every listing
agrees on what it is (kind, size, preset, length); the first listing, in file
name order, decides the colour of a picture.
"""

from __future__ import annotations

import re
from dataclasses import dataclass
from pathlib import Path

SEPARATOR = " | "
MAX_PICTURE_SIDE = 4096
MAX_SOUND_SECONDS = 300.0

SOUND_PRESETS = (
    "click", "chime", "sparkle", "pop", "splash", "water-loop", "scrub-loop", "towel",
    "pluck", "whoosh", "crown", "foam-loop", "tune", "bells", "charm", "clink", "rustle",
    "snap", "tick", "bristle",
)

_COLOUR = re.compile(r"#[0-9a-fA-F]{6}")
_INTEGER = re.compile(r"[0-9]+")
_DECIMAL = re.compile(r"[0-9]+(\.[0-9]+)?")


class ManifestError(Exception):
    """A manifest problem, worded as "file:line: reason"."""


@dataclass(frozen=True)
class Where:
    file: str
    line: int

    def __str__(self) -> str:
        return f"{self.file}:{self.line}"


@dataclass(frozen=True)
class Picture:
    name: str
    width: int
    height: int
    colour: str  # "#rrggbb", lower case
    where: Where

    def size_text(self) -> str:
        return f"{self.width}x{self.height}"


@dataclass(frozen=True)
class Sound:
    name: str
    preset: str
    seconds: float
    where: Where

    def size_text(self) -> str:
        return f"{self.preset}, {self.seconds:g} s"


@dataclass(frozen=True)
class Particles:
    name: str
    where: Where

    def size_text(self) -> str:
        return "particle list"


Entry = Picture | Sound | Particles

_KIND_FIELDS = {
    "picture": "picture | <name> | <width> | <height> | <#rrggbb>",
    "sound": "sound | <name> | <preset> | <seconds>",
    "particles": "particles | <name>",
}
_KIND_EXTENSION = {"picture": ".png", "sound": ".mp3", "particles": ".plist"}


def _fail(where: Where, reason: str) -> ManifestError:
    return ManifestError(f"{where}: {reason}")


def _check_name(name: str, kind: str, where: Where) -> None:
    if not name:
        raise _fail(where, "empty file name")
    if name != name.strip():
        raise _fail(where, f"file name '{name}' has spaces at its start or end")
    if "/" in name or "\\" in name:
        raise _fail(where, f"file name '{name}' has a folder in it; asset names are flat")
    if any(ord(c) < 32 for c in name):
        raise _fail(where, f"file name '{name}' has a control character")
    extension = _KIND_EXTENSION[kind]
    if not name.endswith(extension) or name == extension:
        raise _fail(where, f"a {kind} name must end with '{extension}', got '{name}'")


def _parse_side(text: str, what: str, where: Where) -> int:
    if not _INTEGER.fullmatch(text):
        raise _fail(where, f"{what} '{text}' is not a whole number of pixels")
    value = int(text)
    if not 1 <= value <= MAX_PICTURE_SIDE:
        raise _fail(where, f"{what} {value} is outside 1..{MAX_PICTURE_SIDE}")
    return value


def _parse_picture(fields: list[str], where: Where) -> Picture:
    name, width, height, colour = fields[1:]
    _check_name(name, "picture", where)
    if not _COLOUR.fullmatch(colour):
        raise _fail(where, f"colour '{colour}' is not of the form #rrggbb")
    return Picture(name, _parse_side(width, "width", where), _parse_side(height, "height", where),
                   colour.lower(), where)


def _parse_sound(fields: list[str], where: Where) -> Sound:
    name, preset, seconds = fields[1:]
    _check_name(name, "sound", where)
    if preset not in SOUND_PRESETS:
        raise _fail(where, f"unknown sound preset '{preset}' (known: {', '.join(SOUND_PRESETS)})")
    if not _DECIMAL.fullmatch(seconds):
        raise _fail(where, f"length '{seconds}' is not a number of seconds")
    value = float(seconds)
    if not 0 < value <= MAX_SOUND_SECONDS:
        raise _fail(where, f"length {seconds} s is outside (0, {MAX_SOUND_SECONDS:g}] s")
    return Sound(name, preset, value, where)


def _parse_particles(fields: list[str], where: Where) -> Particles:
    name = fields[1]
    _check_name(name, "particles", where)
    return Particles(name, where)


_PARSERS = {"picture": _parse_picture, "sound": _parse_sound, "particles": _parse_particles}


def parse_line(text: str, where: Where) -> Entry | None:
    """One manifest line; None for comments and blank lines."""
    line = text.rstrip("\r\n")
    if not line.strip() or line.lstrip().startswith("#"):
        return None
    line = line.strip()
    fields = line.split(SEPARATOR)
    kind = fields[0]
    if kind not in _PARSERS:
        raise _fail(where, f"unknown kind '{kind}' (expected picture, sound or particles, "
                           f"fields separated by '{SEPARATOR}')")
    expected = _KIND_FIELDS[kind].count(SEPARATOR) + 1
    if len(fields) != expected:
        raise _fail(where, f"{kind} needs {expected} fields ({_KIND_FIELDS[kind]}), "
                           f"found {len(fields)}")
    for field in fields[2:]:
        if field != field.strip() or not field:
            raise _fail(where, f"field '{field}' is empty or has stray spaces")
    return _PARSERS[kind](fields, where)


def parse_file(path: Path) -> list[Entry]:
    entries = []
    try:
        text = path.read_text(encoding="utf-8")
    except UnicodeDecodeError as error:
        raise ManifestError(f"{path}:1: not UTF-8 text ({error.reason})") from None
    for number, line in enumerate(text.splitlines(), start=1):
        entry = parse_line(line, Where(str(path), number))
        if entry is not None:
            entries.append(entry)
    return entries


def _same_asset(a: Entry, b: Entry) -> bool:
    # Kinds cannot differ: each kind has its own file name extension.
    if isinstance(a, Picture):
        return (a.width, a.height) == (b.width, b.height)
    if isinstance(a, Sound):
        return (a.preset, a.seconds) == (b.preset, b.seconds)
    return True


def merge(entries: list[Entry]) -> dict[str, Entry]:
    """Entries by name; a name listed twice must be listed alike."""
    merged: dict[str, Entry] = {}
    for entry in entries:
        first = merged.get(entry.name)
        if first is None:
            merged[entry.name] = entry
        elif not _same_asset(first, entry):
            raise _fail(entry.where, f"'{entry.name}' listed twice with different sizes: "
                                     f"{entry.size_text()} here, {first.size_text()} at {first.where}")
    return merged


def load_folder(folder: Path) -> dict[str, Entry]:
    """Every *.txt manifest of the folder, in file name order."""
    entries: list[Entry] = []
    for path in sorted(folder.glob("*.txt")):
        entries.extend(parse_file(path))
    return merge(entries)
