"""Particle textures: soft white shapes on transparency, tinted by the emitters."""

from __future__ import annotations

import math

import cairo

from .pictures import png_bytes


def _soft_glow(ctx: cairo.Context, cx: float, cy: float, radius: float, alpha: float) -> None:
    glow = cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
    glow.add_color_stop_rgba(0.0, 1, 1, 1, alpha)
    glow.add_color_stop_rgba(1.0, 1, 1, 1, 0)
    ctx.set_source(glow)
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.fill()


def _fill_solid(ctx: cairo.Context, cx: float, cy: float, radius: float, rim: float) -> None:
    """Fills the current path as a solid body: white where the light falls,
    grey towards the edge and a grey rim, so the emitter's tint gives each
    particle a light face and a darker outline of its own colour."""
    path = ctx.copy_path()
    body = cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
    body.add_color_stop_rgba(0.0, 1, 1, 1, 1.0)
    body.add_color_stop_rgba(0.55, 0.93, 0.93, 0.93, 1.0)
    body.add_color_stop_rgba(1.0, 0.78, 0.78, 0.78, 1.0)
    ctx.set_source(body)
    ctx.fill()
    ctx.append_path(path)
    ctx.set_line_width(rim)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgba(0.55, 0.55, 0.55, 1.0)
    ctx.stroke()


def _highlight(ctx: cairo.Context, cx: float, cy: float, rx: float, ry: float) -> None:
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 0.95)
    ctx.fill()


def _drop(ctx: cairo.Context, size: int) -> None:
    """A water drop: round below, pointed above, with a shine."""
    cx, r = size / 2, size * 0.3
    cy = size * 0.62
    ctx.move_to(cx, size * 0.06)
    ctx.curve_to(cx + r * 0.35, cy - r * 1.5, cx + r, cy - r * 0.9, cx + r, cy)
    ctx.arc(cx, cy, r, 0, math.pi)
    ctx.curve_to(cx - r, cy - r * 0.9, cx - r * 0.35, cy - r * 1.5, cx, size * 0.06)
    ctx.close_path()
    _fill_solid(ctx, cx - r * 0.3, cy - r * 0.3, r * 1.5, size * 0.06)
    _highlight(ctx, cx - r * 0.4, cy - r * 0.25, r * 0.22, r * 0.34)


def _star_path(ctx: cairo.Context, cx: float, cy: float, outer: float, inner: float, points: int):
    for index in range(points * 2):
        radius = outer if index % 2 == 0 else inner
        angle = -math.pi / 2 + index * math.pi / points
        x, y = cx + radius * math.cos(angle), cy + radius * math.sin(angle)
        (ctx.move_to if index == 0 else ctx.line_to)(x, y)
    ctx.close_path()


# Reward shapes are stickers: a light body in the emitter's own bright tint,
# a thick rim at about half its brightness (a deep shade of the same hue: rose
# round pink, purple round lilac, teal round cyan) and a shine. The rim's grey
# leans a little warm so that gold gets an amber outline rather than an olive
# one. The rim stands out on the girl's skin and on the pale walls, the body on
# dark hair, so a burst reads on whatever it lies over without turning dark.
STICKER_RIM = (0.55, 0.46, 0.46)


def _sticker(ctx: cairo.Context, size: int, shape, rim: float, shine: tuple[float, float, float]) -> None:
    """Draws `shape` (a function that lays the path) as a sticker: the body
    filled, a band `rim` wide inside its edge (drawn inside, so points and
    notches keep their shape however thick the band), then a shine."""
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    shape(ctx)
    c = size / 2
    body = cairo.RadialGradient(c * 0.8, c * 0.75, 0, c, c, c * 0.9)
    body.add_color_stop_rgba(0.0, 1, 1, 1, 1.0)
    body.add_color_stop_rgba(1.0, 0.88, 0.88, 0.88, 1.0)
    ctx.set_source(body)
    ctx.fill_preserve()
    ctx.save()
    ctx.clip_preserve()
    ctx.set_line_width(2 * rim)
    ctx.set_source_rgba(*STICKER_RIM, 1.0)
    ctx.stroke()
    ctx.restore()
    sx, sy, sr = shine
    _highlight(ctx, sx, sy, sr, sr * 0.7)


def _star(ctx: cairo.Context, size: int) -> None:
    """A plump five-pointed star sticker."""
    c = size / 2
    _sticker(ctx, size, lambda cx: _star_path(cx, c, c * 1.05, c * 0.95, c * 0.5, 5), size * 0.065,
             (c * 0.8, c * 0.92, c * 0.11))


def _sparkle(ctx: cairo.Context, size: int) -> None:
    """A four-pointed twinkle with curved sides, as a sticker."""
    c = size / 2
    tip, waist = c * 0.96, c * 0.27
    tips = ((0, -1), (1, 0), (0, 1), (-1, 0))

    def shape(cx: cairo.Context) -> None:
        cx.move_to(c, c - tip)
        for index, (dx, dy) in enumerate(tips):
            nx, ny = tips[(index + 1) % 4]
            # Both control points at the waist between two tips give the curved sides.
            wx, wy = c + waist * (dx + nx), c + waist * (dy + ny)
            cx.curve_to(wx, wy, wx, wy, c + tip * nx, c + tip * ny)
        cx.close_path()
    _sticker(ctx, size, shape, size * 0.075, (c * 0.86, c * 0.84, c * 0.1))


def _heart(ctx: cairo.Context, size: int) -> None:
    """A round heart sticker."""
    c = size / 2
    top, bottom, half = size * 0.3, size * 0.95, c * 0.92

    def shape(cx: cairo.Context) -> None:
        cx.move_to(c, bottom)
        cx.curve_to(c - half * 0.55, bottom - half * 0.5, c - half * 1.05, c + half * 0.05, c - half, top + 2)
        cx.curve_to(c - half * 0.95, top - half * 0.55, c - half * 0.05, top - half * 0.6,
                    c, top + half * 0.1)
        cx.curve_to(c + half * 0.05, top - half * 0.6, c + half * 0.95, top - half * 0.55, c + half, top + 2)
        cx.curve_to(c + half * 1.05, c + half * 0.05, c + half * 0.55, bottom - half * 0.5, c, bottom)
        cx.close_path()
    _sticker(ctx, size, shape, size * 0.09, (c * 0.62, size * 0.36, c * 0.14))


def _glow(ctx: cairo.Context, size: int) -> None:
    c = size / 2
    glow = cairo.RadialGradient(c, c, 0, c, c, c)
    glow.add_color_stop_rgba(0.0, 1, 1, 1, 1.0)
    glow.add_color_stop_rgba(0.35, 1, 1, 1, 0.8)
    glow.add_color_stop_rgba(1.0, 1, 1, 1, 0.0)
    ctx.set_source(glow)
    ctx.paint()


# name -> (side in pixels, drawing)
TEXTURES = {
    "particle_drop.png": (32, _drop),
    "particle_star.png": (128, _star),
    "particle_sparkle.png": (128, _sparkle),
    "particle_glow.png": (32, _glow),
    "particle_heart.png": (128, _heart),
}


def texture_size(name: str) -> tuple[int, int]:
    side = TEXTURES[name][0]
    return side, side


def render_texture(name: str) -> bytes:
    side, draw = TEXTURES[name]
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, side, side)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    draw(ctx, side)
    return png_bytes(surface)
