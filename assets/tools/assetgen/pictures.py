"""Placeholder pictures: flat colour, a darker rounded border and the file name."""

from __future__ import annotations

import io
import re
import subprocess

import cairo

FONT_FAMILY = "Liberation Sans"
BORDER = 2.0
MAX_TEXT_SIZE = 36.0
DARK_TEXT = (0.13, 0.13, 0.13)
LIGHT_TEXT = (0.97, 0.97, 0.97)


def check_font() -> None:
    """The toy text API asks fontconfig by family; make sure it is the real one,
    since a substituted font would silently change every picture."""
    found = subprocess.run(["fc-match", "-f", "%{file}", FONT_FAMILY], capture_output=True,
                           text=True, check=False).stdout
    if not found.endswith("LiberationSans-Regular.ttf"):
        raise RuntimeError(f"fontconfig gives '{found}' for {FONT_FAMILY}; "
                           "install fonts-liberation")


def parse_colour(text: str) -> tuple[float, float, float]:
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def _darker(rgb, factor=0.72):
    return tuple(c * factor for c in rgb)


def _luminance(rgb) -> float:
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]


def rounded_rectangle(ctx: cairo.Context, x: float, y: float, w: float, h: float, r: float) -> None:
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -1.5708, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, 1.5708)
    ctx.arc(x + r, y + h - r, r, 1.5708, 3.14159)
    ctx.arc(x + r, y + r, r, 3.14159, 4.71239)
    ctx.close_path()


def _text_context(surface: cairo.ImageSurface) -> cairo.Context:
    ctx = cairo.Context(surface)
    ctx.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)
    options = cairo.FontOptions()
    # Fixed options so the glyphs do not depend on the desktop's font settings.
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)
    return ctx


def _splits(name: str, lines: int) -> list[list[str]]:
    """Ways to break the name into `lines` lines after '_', ' ', '-', '.' or ')'."""
    pieces = [p for p in re.split(r"(?<=[_ \-.)])", name) if p]
    if len(pieces) > 1 and pieces[-2].endswith("."):  # keep "menu.png" whole
        pieces[-2:] = ["".join(pieces[-2:])]
    if len(pieces) < lines:
        return []
    if lines == 1:
        return [[name]]
    result = []
    for cut in range(1, len(pieces)):
        head = "".join(pieces[:cut]).rstrip()
        for rest in _splits("".join(pieces[cut:]), lines - 1):
            result.append([head] + rest)
    return result


def _layout(ctx: cairo.Context, name: str, box_w: float, box_h: float):
    """The line break and font size that show the name largest inside the box."""
    ctx.set_font_size(100.0)
    line_height = ctx.font_extents()[2]
    best = ([name], 0.0)
    for count in (1, 2, 3):
        for lines in _splits(name, count):
            widest = max(ctx.text_extents(line).x_advance for line in lines)
            size = min(MAX_TEXT_SIZE, 100.0 * min(box_w / widest, box_h / (line_height * len(lines))))
            if size > best[1] * 1.15:  # another line only when it reads clearly larger
                best = (lines, size)
    return best


def _draw_name(ctx: cairo.Context, name: str, w: int, h: int, rgb) -> None:
    margin = BORDER + max(1.0, min(w, h) * 0.06)
    box_w, box_h = w - 2 * margin, h - 2 * margin
    if box_w <= 0 or box_h <= 0:
        return
    lines, size = _layout(ctx, name, box_w, box_h)
    ctx.set_font_size(size)
    ascent, _, line_height = ctx.font_extents()[:3]
    ctx.set_source_rgb(*(DARK_TEXT if _luminance(rgb) > 0.55 else LIGHT_TEXT))
    top = (h - line_height * len(lines)) / 2
    for index, line in enumerate(lines):
        advance = ctx.text_extents(line).x_advance
        ctx.move_to((w - advance) / 2, top + index * line_height + ascent)
        ctx.show_text(line)


def render_placeholder(name: str, width: int, height: int, colour: str) -> bytes:
    """PNG bytes of the placeholder for one picture."""
    rgb = parse_colour(colour)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = _text_context(surface)
    radius = min(12.0, min(width, height) / 4)
    rounded_rectangle(ctx, 0, 0, width, height, radius)
    ctx.set_source_rgb(*rgb)
    ctx.fill()
    inset = BORDER / 2
    rounded_rectangle(ctx, inset, inset, width - BORDER, height - BORDER, radius - inset)
    ctx.set_source_rgb(*_darker(rgb))
    ctx.set_line_width(BORDER)
    ctx.stroke()
    _draw_name(ctx, name, width, height, rgb)
    return png_bytes(surface)


def png_bytes(surface: cairo.ImageSurface) -> bytes:
    buffer = io.BytesIO()
    surface.write_to_png(buffer)
    return buffer.getvalue()
