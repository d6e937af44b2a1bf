"""Makeup items drawn on the girl: lashes, eyeliner, brows, eyeshadow, blush,
lipstick and earrings. Each style is a named row of a table, and every drawing
takes the `Face` it lies on, so one drawing serves the close-ups and the
full figure alike."""

from __future__ import annotations

import math
from typing import NamedTuple

import cairo

from . import draw as d
from .girl import WHITE, Face, closed_lid, lid_point, upper_lid


class Tint(NamedTuple):
    """A colour and the kind of finish or shape drawn in it."""
    colour: str
    kind: str


class LashStyle(NamedTuple):
    count: int
    length: float     # of the longest lash, in face units
    curl: float       # how far the tips turn to the outer corner
    thickness: float
    colour: str
    extra: str | None  # wing, lower, doll, outer, colour, gems or hearts


LASH_STYLES = {
    1: LashStyle(5, 10, 0.3, 3.0, "#7a4a26", None),      # short, soft brown
    2: LashStyle(7, 18, 0.6, 3.4, "#141018", None),      # long, black
    3: LashStyle(6, 14, 0.4, 3.6, "#a0307a", "wing"),    # berry, with a wing
    4: LashStyle(8, 14, 0.5, 3.4, "#1f7fd8", "lower"),   # blue, top and bottom
    5: LashStyle(11, 24, 0.1, 2.4, "#141018", "doll"),   # many straight doll lashes
    6: LashStyle(5, 26, 0.7, 3.0, "#0f6a78", "outer"),   # teal, long at the corners
    7: LashStyle(7, 17, 0.6, 3.0, "#b45cff", "colour"),
    8: LashStyle(7, 16, 0.55, 3.0, "#141018", "gems"),
    9: LashStyle(6, 20, 0.8, 3.4, "#d0286e", "hearts"),
}


# Open eyes show their lashes shorter than closed lids do: they rise towards
# the brows, and the brows keep a line of skin clear above the longest.
OPEN_REACH = 0.62


def lashes(ctx, f: Face, style: int, closed: bool, reach: float | None = None):
    """The lashes of a style on both eyes; `reach` scales their length (on her
    face open eyes take OPEN_REACH, a drawer card shows them whole)."""
    count, length, curl, thick, colour, extra = LASH_STYLES[style]
    u = f.unit
    col = d.rgb(colour)
    for side in (-1, 1):
        if closed:
            closed_lid(ctx, f, side)
        else:
            upper_lid(ctx, f, side)
        d.stroke(ctx, col, (thick + 2.2) * u + 0.5)
        for i in range(count):
            t = 0.12 + 0.86 * i / max(1, count - 1)
            if extra == "outer":
                t = 0.45 + 0.55 * i / max(1, count - 1)
            px, py, nx, ny = lid_point(f, side, t, closed)
            ln = length * u * (0.7 + 0.5 * t if extra != "doll" else 1.0) * (reach or (0.55 if closed else OPEN_REACH))
            ex, ey = px + nx * ln, py + ny * ln
            # Curl towards the outer corner.
            bend = side * curl * ln * 0.6
            ctx.move_to(px, py)
            ctx.curve_to(px + nx * ln * 0.5, py + ny * ln * 0.5, ex + bend * 0.3, ey, ex + bend, ey + (ln * 0.1 if not closed else -ln * 0.1))
            d.stroke(ctx, col, thick * u + 0.5)
        x, y = f.eye(side)
        if extra == "wing":
            ox = x + side * f.eye_rx * 1.05
            oy = y + (f.eye_ry * 0.1 if not closed else f.eye_ry * 0.2)
            ctx.move_to(ox - side * 8 * u, oy + 2 * u)
            ctx.line_to(ox + side * 20 * u, oy + (14 if not closed else 4) * u)
            ctx.line_to(ox - side * 2 * u, oy - 3 * u)
            ctx.close_path()
            d.fill(ctx, col)
        if extra == "lower" and not closed:
            for i in range(5):
                t = 0.3 + 0.65 * i / 4
                a = math.pi * (1 - t) if side > 0 else math.pi * t
                px, py = x + f.eye_rx * math.cos(a) * 0.95, y - f.eye_ry * 1.0 * math.sin(a)
                ctx.move_to(px, py)
                ctx.line_to(px + side * 2 * u, py - 7 * u)
                d.stroke(ctx, col, 2 * u + 0.4)
        if extra in ("gems", "hearts"):
            for t in (0.3, 0.6, 0.9):
                px, py, nx, ny = lid_point(f, side, t, closed)
                gx, gy = px + nx * 5 * u, py + ny * 5 * u
                if extra == "gems":
                    d.star(ctx, gx, gy, 5 * u + 0.5, 2.2 * u + 0.3, 4)
                    d.shape(ctx, d.rgb("#8fe0ff"), 1.0 * u + 0.2)
                else:
                    d.heart(ctx, gx, gy, 9 * u + 1)
                    d.shape(ctx, d.rgb("#ff5fa2"), 1.0 * u + 0.2)


class LinerStyle(NamedTuple):
    colour: str
    width: float
    wing: float  # length of the flick at the outer corner, 0 for none


LINER_STYLES = {
    1: LinerStyle("#1a1a24", 3.0, 0),     # thin black
    2: LinerStyle("#2f6fe0", 5.0, 14),    # blue with a flick
    3: LinerStyle("#6b2fa8", 6.0, 24),    # violet wing
    4: LinerStyle("#0f8a8a", 5.5, 0),     # teal, bold
    5: LinerStyle("#e0457b", 4.5, 18),    # pink flick
    6: LinerStyle("#c9962a", 6.0, 22),    # gold wing with glitter
}


def liner(ctx, f: Face, style: int, closed: bool):
    colour, width, wing = LINER_STYLES[style]
    col = d.rgb(colour)
    u = f.unit
    for side in (-1, 1):
        (closed_lid if closed else upper_lid)(ctx, f, side)
        d.stroke(ctx, col, width * u + 0.8)
        if wing:
            x, y = f.eye(side)
            ox = x + side * f.eye_rx * 1.02
            oy = y + (f.eye_ry * 0.12 if not closed else f.eye_ry * 0.18)
            ctx.move_to(ox - side * 12 * u, oy + width * 0.6 * u)
            ctx.curve_to(ox, oy + 2 * u, ox + side * wing * 0.6 * u, oy + wing * 0.3 * u,
                         ox + side * wing * u, oy + wing * 0.55 * u)
            ctx.line_to(ox - side * 4 * u, oy - width * 0.4 * u)
            ctx.close_path()
            d.fill(ctx, col)
        if style == 6:
            for t in (0.2, 0.45, 0.7, 0.9):
                px, py, _, _ = lid_point(f, side, t, closed)
                d.twinkle(ctx, px, py + 1 * u, 4 * u + 0.6)
                d.fill(ctx, d.rgb("#fff4c2"))


class BrowStyle(NamedTuple):
    colour: str
    width: float
    arch: float
    tilt: float


BROW_STYLES = {
    1: BrowStyle("#5a3620", 5.5, 0.7, 0.0),    # soft arch
    2: BrowStyle("#3a2418", 10.0, 0.12, 0.0),  # straight and bold
    3: BrowStyle("#9a3a1e", 4.5, 0.7, 0.15),   # high thin arch, auburn
    4: BrowStyle("#d0a060", 9.0, 0.3, -0.1),   # rounded, honey blonde
}


def brows(ctx, f: Face, style: int, alpha=1.0):
    colour, width, arch, tilt = BROW_STYLES[style]
    col = d.rgb(colour)
    u = f.unit
    L = f.brow_len
    for side in (-1, 1):
        x = f.cx + side * f.eye_dx
        y = f.brow_y
        inner = (x - side * L, y - 2 * u + tilt * L * 0.2)
        outer = (x + side * L, y - 6 * u - tilt * L * 0.3)
        peak = (x + side * L * 0.25, y + arch * L * 0.35)
        # A tapered brow: thick at the inner end, fine at the tail.
        w = width * u + 0.6
        ctx.move_to(inner[0], inner[1] - w * 0.6)
        ctx.curve_to(peak[0] - side * L * 0.4, peak[1] - w * 0.5, peak[0], peak[1] - w * 0.5, outer[0], outer[1])
        ctx.curve_to(peak[0], peak[1] + w * 0.5, peak[0] - side * L * 0.4, peak[1] + w * 0.5, inner[0], inner[1] + w * 0.6)
        ctx.close_path()
        d.fill(ctx, col, alpha, preserve=True)
        ctx.set_line_width(1.2 * u + 0.3)
        ctx.set_source_rgba(*col, alpha)
        ctx.stroke()


SHADOW_COLOURS = ["#9b6bdc", "#5fa8f0", "#5cc98a", "#e6b84a", "#ff8fc0",
                  "#3cc6c6", "#c08050", "#ff9a5a", "#b8c0d8", "#e05ab0"]


def _closed_lid_shadow(ctx, f: Face, side: int):
    """A closed lid: a low arch over the eye's width down to the lash line,
    whose curve it follows back. Returns (bottom, height, half-width) of the
    band the colour fades over."""
    x, y = f.eye(side)
    ex, ey = f.eye_rx, f.eye_ry
    rx, ry = ex * 1.04, ex * 0.4
    base = y + ey * 0.1
    ctx.move_to(x - ex, y + ey * 0.15)
    ctx.curve_to(x - rx * 0.7, base + ry * 1.5, x + rx * 0.8, base + ry * 1.6, x + ex * 1.05, y + ey * 0.2)
    ctx.curve_to(x + ex * 0.5, y - ey * 0.5, x - ex * 0.5, y - ey * 0.5, x - ex, y + ey * 0.15)
    ctx.close_path()
    return base, ry, rx


def _open_lid_shadow(ctx, f: Face, side: int):
    """An open eye's lid: from just under the lash line up to the crease, a
    band that follows the lid's arch and stays under the brow."""
    x, y = f.eye(side)
    ex, ey = f.eye_rx, f.eye_ry
    top = y + ey * 1.38 + ey * 0.5 * 1.33
    ctx.move_to(x - ex * 1.04, y + ey * 0.05)
    ctx.curve_to(x - ex * 0.85, top, x + ex * 0.85, top, x + ex * 1.1, y + ey * 0.2)
    ctx.curve_to(x + ex * 0.8, y + ey * 1.2, x - ex * 0.8, y + ey * 1.2, x - ex * 1.04, y + ey * 0.05)
    ctx.close_path()
    # The colour is deepest at the lashes and fades to the crease.
    return y + ey * 0.9, ey * 0.65, ex * 1.04


def shadow(ctx, f: Face, n: int, closed: bool):
    col = d.rgb(SHADOW_COLOURS[n - 1])
    u = f.unit
    for side in (-1, 1):
        x, _ = f.eye(side)
        base, ry, rx = (_closed_lid_shadow if closed else _open_lid_shadow)(ctx, f, side)
        grad = cairo.LinearGradient(0, base, 0, base + ry * 1.3)
        second = d.rgb(SHADOW_COLOURS[n % 10]) if n == 8 else d.lighter(col, 0.45)
        grad.add_color_stop_rgba(0, *col, 0.9)
        grad.add_color_stop_rgba(1, *second, 0.15)
        ctx.set_source(grad)
        ctx.fill()
        if n in (4, 9, 10):
            for i in range(5):
                gx = x - rx * 0.6 + i * rx * 0.3
                gy = base + ry * (0.35 + 0.25 * ((i * 7) % 3) / 2)
                d.twinkle(ctx, gx, gy, 3.2 * u + 0.5)
                d.fill(ctx, WHITE, 0.9)


BLUSH_STYLES = [
    Tint("#ff8fa8", "round"), Tint("#ff8a3a", "oval"), Tint("#ff6f9a", "hearts"), Tint("#d04fff", "sparkle"),
    Tint("#ffb07a", "swept"), Tint("#e03a5a", "dots"), Tint("#ff9fd0", "stars"), Tint("#b04aa0", "oval"),
    Tint("#c79af0", "sparkle"), Tint("#ffa58a", "freckles"),
]


def blush_spot(ctx, cx, cy, u, n):
    colour, kind = BLUSH_STYLES[n - 1]
    col = d.rgb(colour)
    rx, ry = 40 * u, 24 * u
    if kind == "oval":
        d.soft_spot(ctx, cx, cy, rx * 1.15, ry * 0.85, col, 0.75)
    elif kind == "swept":
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(0.35 if cx > 0 else -0.35)
        d.soft_spot(ctx, 0, 0, rx * 1.25, ry * 0.7, col, 0.75)
        ctx.restore()
    else:
        d.soft_spot(ctx, cx, cy, rx, ry, col, 0.7)
    if kind == "hearts":
        d.heart(ctx, cx, cy, 20 * u)
        d.fill(ctx, d.darker(col, 0.05), 0.85)
    elif kind in ("sparkle", "stars"):
        for ox, oy in ((-14, 6), (10, 10), (2, -10)):
            if kind == "sparkle":
                d.twinkle(ctx, cx + ox * u, cy + oy * u, 6 * u + 0.6)
            else:
                d.star(ctx, cx + ox * u, cy + oy * u, 7 * u + 0.6, 3 * u + 0.3)
            d.fill(ctx, WHITE, 0.9)
    elif kind == "dots":
        for ox, oy in ((-12, 0), (12, 0), (0, 10), (0, -10)):
            d.circle(ctx, cx + ox * u, cy + oy * u, 6 * u + 0.5)
            d.fill(ctx, d.darker(col, 0.1), 0.6)
    elif kind == "freckles":
        for ox, oy in ((-12, 4), (-2, 10), (8, 2), (14, 12), (-6, -6), (4, -8)):
            d.circle(ctx, cx + ox * u, cy + oy * u, 2.2 * u + 0.3)
            d.fill(ctx, d.rgb("#b0603c"), 0.7)


def blush(ctx, f: Face, n: int):
    for side in (-1, 1):
        blush_spot(ctx, f.cx + side * f.cheek_dx, f.cheek_y, f.unit, n)


LIP_STYLES = [
    Tint("#e0245e", "gloss"), Tint("#ff5f8f", "gloss"), Tint("#c2185b", "matte"), Tint("#ff7a5c", "gloss"),
    Tint("#b5179e", "shimmer"), Tint("#ff3d3d", "matte"), Tint("#f48fb1", "heart"), Tint("#8e24aa", "gloss"),
    Tint("#b5654a", "matte"), Tint("#d81b60", "ombre"), Tint("#ff8ad8", "shimmer"), Tint("#a0112e", "gloss"),
    Tint("#c58af0", "gloss"), Tint("#e64a19", "ombre"), Tint("#7b1fa2", "shimmer"), Tint("#ff1f70", "heart"),
]


# Where the corners of her smiling mouth sit above its middle line, in the
# lips' half-height: turned up, not a straight line.
CORNER_LIFT = 0.6


def lips_path(ctx, cx, cy, w, h):
    """Closed smiling lips, w half-width, h half-height: the corners turned up,
    the lower lip full under a middle line that dips at the centre."""
    k = CORNER_LIFT * h
    ctx.move_to(cx - w, cy + k)
    ctx.curve_to(cx - w * 0.75, cy + h * 0.9, cx - w * 0.4, cy + h * 1.1, cx - w * 0.14, cy + h * 0.95)
    ctx.curve_to(cx - w * 0.05, cy + h * 0.85, cx + w * 0.05, cy + h * 0.85, cx + w * 0.14, cy + h * 0.95)
    ctx.curve_to(cx + w * 0.4, cy + h * 1.1, cx + w * 0.75, cy + h * 0.9, cx + w, cy + k)
    ctx.curve_to(cx + w * 0.75, cy - h * 1.25, cx - w * 0.75, cy - h * 1.25, cx - w, cy + k)
    ctx.close_path()


def smile_line(ctx, cx, cy, w, h):
    """The line between the lips, from corner to corner through the dip."""
    k = CORNER_LIFT * h
    ctx.move_to(cx - w * 0.94, cy + k * 0.95)
    ctx.curve_to(cx - w * 0.45, cy - h * 0.35, cx + w * 0.45, cy - h * 0.35, cx + w * 0.94, cy + k * 0.95)


def lips_at(ctx, cx, cy, w, h, n, u):
    colour, kind = LIP_STYLES[n - 1]
    col = d.rgb(colour)
    lips_path(ctx, cx, cy, w, h)
    if kind == "ombre":
        grad = cairo.LinearGradient(cx - w, 0, cx + w, 0)
        grad.add_color_stop_rgb(0, *col)
        grad.add_color_stop_rgb(0.5, *d.lighter(col, 0.55))
        grad.add_color_stop_rgb(1, *col)
        ctx.set_source(grad)
        ctx.fill_preserve()
    else:
        ctx.set_source(d.vertical_gradient(ctx, d.lighter(col, 0.15 if kind == "matte" else 0.3), d.darker(col, 0.12)))
        ctx.fill_preserve()
    d.stroke(ctx, d.darker(col, 0.35), 2.2 * u + 0.4)
    # The line between the lips, and the little lift at each corner.
    smile_line(ctx, cx, cy, w, h)
    d.stroke(ctx, d.darker(col, 0.4), 2.0 * u + 0.4)
    for side in (-1, 1):
        ctx.move_to(cx + side * w * 0.9, cy + CORNER_LIFT * h * 0.9)
        ctx.curve_to(cx + side * w * 0.96, cy + CORNER_LIFT * h, cx + side * w * 1.0, cy + h * 0.72,
                     cx + side * w * 1.02, cy + h * 0.8)
        d.stroke(ctx, d.darker(col, 0.4), 1.6 * u + 0.4, 0.85)
    if kind in ("gloss", "ombre", "heart"):
        d.gloss(ctx, cx - w * 0.15, cy - h * 0.55, w * 0.35, h * 0.2, 0.7)
        d.gloss(ctx, cx + w * 0.35, cy + h * 0.55, w * 0.15, h * 0.12, 0.6)
    if kind == "shimmer":
        for ox, oy in ((-0.5, -0.5), (0.1, -0.6), (0.5, -0.35), (-0.3, 0.5), (0.35, 0.55), (-0.05, -0.3)):
            d.twinkle(ctx, cx + ox * w, cy + oy * h, 2.8 * u + 0.5)
            d.fill(ctx, WHITE, 0.9)
    if kind == "heart":
        d.heart(ctx, cx + w * 0.45, cy - h * 0.45, h * 0.7)
        d.fill(ctx, WHITE, 0.85)


def lips(ctx, f: Face, n: int):
    lips_at(ctx, f.cx, f.mouth_y, f.mouth_w, f.mouth_w * 0.36, n, f.unit)


EARRING_STYLES = [
    Tint("#f2c14e", "hoop"), Tint("#ff6fa8", "heart"), Tint("#8fd3ff", "drop"), Tint("#fff1f6", "pearl"),
    Tint("#ffd54a", "star"), Tint("#d0342c", "cherry"), Tint("#b58cff", "flower"), Tint("#7fe3c4", "long"),
    Tint("#e8e8f0", "moon"), Tint("#ff8a3d", "tassel"),
]


def earring(ctx, x, y, size, n):
    """One earring hanging from (x, y); `size` is its length."""
    colour, kind = EARRING_STYLES[n - 1]
    col = d.rgb(colour)
    s = size
    lw = max(0.8, s * 0.06)
    gold = d.rgb("#e0a82e")
    if kind == "hoop":
        d.circle(ctx, x, y - s * 0.42, s * 0.42)
        ctx.set_line_width(s * 0.14)
        ctx.set_source_rgb(*d.darker(col, 0.25))
        ctx.stroke_preserve()
        ctx.set_line_width(s * 0.08)
        ctx.set_source_rgb(*d.lighter(col, 0.3))
        ctx.stroke()
        return
    # Hook, then the charm below it.
    ctx.move_to(x, y)
    ctx.line_to(x, y - s * (0.55 if kind == "long" else 0.25))
    d.stroke(ctx, gold, lw)
    cy = y - s * 0.55
    if kind == "heart":
        d.heart(ctx, x, cy, s * 0.6)
    elif kind == "drop":
        ctx.move_to(x, y - s * 0.2)
        ctx.curve_to(x + s * 0.32, cy - s * 0.05, x + s * 0.3, y - s * 0.95, x, y - s * 0.95)
        ctx.curve_to(x - s * 0.3, y - s * 0.95, x - s * 0.32, cy - s * 0.05, x, y - s * 0.2)
        ctx.close_path()
    elif kind == "pearl":
        d.circle(ctx, x, cy, s * 0.26)
    elif kind == "star":
        d.star(ctx, x, cy, s * 0.34, s * 0.15)
    elif kind == "cherry":
        d.circle(ctx, x - s * 0.16, cy - s * 0.1, s * 0.18)
        d.circle(ctx, x + s * 0.18, cy - s * 0.16, s * 0.18)
    elif kind == "flower":
        d.flower(ctx, x, cy, s * 0.36)
    elif kind == "long":
        ctx.move_to(x, y - s * 0.5)
        ctx.line_to(x + s * 0.16, y - s * 0.75)
        ctx.line_to(x, y - s)
        ctx.line_to(x - s * 0.16, y - s * 0.75)
        ctx.close_path()
    elif kind == "moon":
        ctx.new_sub_path()
        ctx.arc(x, cy, s * 0.3, 0, 2 * math.pi)
        ctx.new_sub_path()
        ctx.arc_negative(x + s * 0.14, cy + s * 0.08, s * 0.24, 2 * math.pi, 0)
        ctx.set_fill_rule(1)  # even-odd: the inner circle cuts the crescent
    elif kind == "tassel":
        d.circle(ctx, x, y - s * 0.3, s * 0.12)
        d.shape(ctx, gold, lw)
        ctx.move_to(x - s * 0.08, y - s * 0.36)
        ctx.line_to(x - s * 0.22, y - s)
        ctx.line_to(x + s * 0.22, y - s)
        ctx.line_to(x + s * 0.08, y - s * 0.36)
        ctx.close_path()
    d.shape(ctx, col, lw, light=0.45)
    ctx.set_fill_rule(0)
    if kind == "cherry":
        ctx.move_to(x, y - s * 0.25)
        ctx.curve_to(x - s * 0.1, y - s * 0.35, x - s * 0.15, cy, x - s * 0.16, cy)
        ctx.move_to(x, y - s * 0.25)
        ctx.line_to(x + s * 0.18, cy - s * 0.06)
        d.stroke(ctx, d.rgb("#3f8a3a"), lw)
    if kind == "flower":
        d.circle(ctx, x, cy, s * 0.12)
        d.fill(ctx, d.rgb("#ffe066"))
    d.gloss(ctx, x - s * 0.06, cy + s * 0.08, s * 0.08, s * 0.06, 0.8)


def earrings(ctx, f: Face, n: int):
    u = f.unit
    for side in (-1, 1):
        x = f.cx + side * f.half_w * 1.02
        earring(ctx, x, f.ear_y - 30 * u, 58 * u, n)
