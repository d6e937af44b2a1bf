"""Drawing helpers shared by every picture: colours, y-up frames, soft gradient
fills with rounded outlines, simple shapes and text."""

from __future__ import annotations

import math

import cairo

TAU = 2 * math.pi
FONT_FAMILY = "Liberation Sans"


# --- colours -------------------------------------------------------------

def rgb(text: str) -> tuple[float, float, float]:
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t: float):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighter(c, t: float = 0.35):
    return mix(c, (1.0, 1.0, 1.0), t)


def darker(c, t: float = 0.3):
    return mix(c, (0.0, 0.0, 0.0), t)


def outline_of(c):
    """The rounded outline colour of a fill: a deeper, warmer shade of it."""
    deep = darker(c, 0.42)
    return mix(deep, (0.35, 0.12, 0.18), 0.25)


# --- frames --------------------------------------------------------------

def picture_frame(ctx: cairo.Context, w: int, h: int) -> None:
    """Origin at the picture's centre, y up, one unit a pixel."""
    ctx.translate(w / 2, h / 2)
    ctx.scale(1, -1)


def design_frame(ctx: cairo.Context, w: int, h: int, cx: float, cy: float) -> None:
    """Design coordinates (y up) for a picture whose centre sits at (cx, cy)."""
    picture_frame(ctx, w, h)
    ctx.translate(-cx, -cy)


def setup(ctx: cairo.Context) -> None:
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)


# --- paths ---------------------------------------------------------------

def rounded_rect(ctx, x, y, w, h, r):
    """Rectangle from corner (x, y) with size (w, h), in whatever frame is set."""
    r = max(0.0, min(r, abs(w) / 2, abs(h) / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def centred_rect(ctx, cx, cy, w, h, r):
    rounded_rect(ctx, cx - w / 2, cy - h / 2, w, h, r)


def ellipse(ctx, cx, cy, rx, ry, angle: float = 0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(max(rx, 1e-3), max(ry, 1e-3))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, TAU)
    ctx.close_path()
    ctx.restore()


def circle(ctx, cx, cy, r):
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, TAU)
    ctx.close_path()


def star(ctx, cx, cy, outer, inner, points=5, angle=math.pi / 2):
    for index in range(points * 2):
        radius = outer if index % 2 == 0 else inner
        a = angle + index * math.pi / points
        (ctx.move_to if index == 0 else ctx.line_to)(cx + radius * math.cos(a), cy + radius * math.sin(a))
    ctx.close_path()


def heart(ctx, cx, cy, size):
    """A heart of about `size` across, point down (y up frame)."""
    s = size / 2
    ctx.move_to(cx, cy - s * 0.95)
    ctx.curve_to(cx - s * 0.3, cy - s * 0.6, cx - s * 1.05, cy - s * 0.15, cx - s, cy + s * 0.3)
    ctx.curve_to(cx - s * 0.95, cy + s * 0.85, cx - s * 0.25, cy + s * 1.0, cx, cy + s * 0.5)
    ctx.curve_to(cx + s * 0.25, cy + s * 1.0, cx + s * 0.95, cy + s * 0.85, cx + s, cy + s * 0.3)
    ctx.curve_to(cx + s * 1.05, cy - s * 0.15, cx + s * 0.3, cy - s * 0.6, cx, cy - s * 0.95)
    ctx.close_path()


def twinkle(ctx, cx, cy, r, waist=0.18):
    """Four-pointed sparkle with curved sides."""
    tips = ((0, 1), (1, 0), (0, -1), (-1, 0))
    ctx.move_to(cx, cy + r)
    for i, (dx, dy) in enumerate(tips):
        nx, ny = tips[(i + 1) % 4]
        wx, wy = cx + r * waist * (dx + nx), cy + r * waist * (dy + ny)
        ctx.curve_to(wx, wy, wx, wy, cx + r * nx, cy + r * ny)
    ctx.close_path()


def flower(ctx, cx, cy, r, petals=5, angle=0.0):
    for i in range(petals):
        a = angle + i * TAU / petals
        circle(ctx, cx + r * 0.55 * math.cos(a), cy + r * 0.55 * math.sin(a), r * 0.45)


def along(ctx, start, end):
    """Turns the frame so x runs from start to end; returns the length."""
    ctx.translate(*start)
    ctx.rotate(math.atan2(end[1] - start[1], end[0] - start[0]))
    return math.hypot(end[0] - start[0], end[1] - start[1])


def smooth_closed(ctx, points, tension=0.5):
    """A closed smooth curve through the points (Catmull-Rom as Beziers)."""
    n = len(points)
    ctx.move_to(*points[0])
    for i in range(n):
        p0, p1, p2, p3 = points[i - 1], points[i], points[(i + 1) % n], points[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(*c1, *c2, *p2)
    ctx.close_path()


def smooth_open(ctx, points, tension=0.5, move=True):
    n = len(points)
    if move:
        ctx.move_to(*points[0])
    for i in range(n - 1):
        p0 = points[max(i - 1, 0)]
        p1, p2 = points[i], points[i + 1]
        p3 = points[min(i + 2, n - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        ctx.curve_to(*c1, *c2, *p2)


# --- paint ---------------------------------------------------------------

def vertical_gradient(ctx, top_colour, bottom_colour, alpha=1.0):
    """A top-to-bottom gradient over the current path's extents (y up frame)."""
    x0, y0, x1, y1 = ctx.fill_extents()
    grad = cairo.LinearGradient(0, max(y0, y1), 0, min(y0, y1))
    grad.add_color_stop_rgba(0, *top_colour, alpha)
    grad.add_color_stop_rgba(1, *bottom_colour, alpha)
    return grad


def fill(ctx, colour, alpha=1.0, preserve=False):
    ctx.set_source_rgba(*colour, alpha)
    ctx.fill_preserve() if preserve else ctx.fill()


def shape(ctx, colour, line=3.0, outline=None, light=0.35, dark=0.08, alpha=1.0, stroke=True):
    """Fills the current path with a soft top-light gradient and a rounded outline."""
    ctx.set_source(vertical_gradient(ctx, lighter(colour, light), darker(colour, dark), alpha))
    if stroke and line > 0:
        ctx.fill_preserve()
        ctx.set_line_width(line)
        ctx.set_source_rgba(*(outline or outline_of(colour)), alpha)
        ctx.stroke()
    else:
        ctx.fill()


def radial_shape(ctx, colour, cx, cy, r, line=3.0, outline=None, alpha=1.0, stroke=True):
    grad = cairo.RadialGradient(cx - r * 0.3, cy + r * 0.35, r * 0.05, cx, cy, r * 1.15)
    grad.add_color_stop_rgba(0, *lighter(colour, 0.55), alpha)
    grad.add_color_stop_rgba(1, *darker(colour, 0.06), alpha)
    ctx.set_source(grad)
    if stroke and line > 0:
        ctx.fill_preserve()
        ctx.set_line_width(line)
        ctx.set_source_rgba(*(outline or outline_of(colour)), alpha)
        ctx.stroke()
    else:
        ctx.fill()


def stroke(ctx, colour, width, alpha=1.0):
    ctx.set_source_rgba(*colour, alpha)
    ctx.set_line_width(width)
    ctx.stroke()


def gloss(ctx, cx, cy, rx, ry, alpha=0.55, angle=0.0):
    """A soft white highlight."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    grad = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    grad.add_color_stop_rgba(0, 1, 1, 1, alpha)
    grad.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(grad)
    ctx.arc(0, 0, 1, 0, TAU)
    ctx.fill()
    ctx.restore()


def soft_spot(ctx, cx, cy, rx, ry, colour, alpha=0.6):
    """A blurred coloured spot (blush, shadow)."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    grad = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    grad.add_color_stop_rgba(0, *colour, alpha)
    grad.add_color_stop_rgba(0.55, *colour, alpha * 0.7)
    grad.add_color_stop_rgba(1, *colour, 0)
    ctx.set_source(grad)
    ctx.arc(0, 0, 1, 0, TAU)
    ctx.fill()
    ctx.restore()


# --- text ----------------------------------------------------------------

def _font(ctx, size, bold=True):
    ctx.select_font_face(FONT_FAMILY, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    options = cairo.FontOptions()
    options.set_antialias(cairo.ANTIALIAS_GRAY)
    options.set_hint_style(cairo.HINT_STYLE_NONE)
    options.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(options)
    ctx.set_font_size(size)


def text_path(ctx, text, x, y, size, bold=True, align=0.5):
    """Adds the text's outline centred vertically on y, aligned on x (0 left .. 1 right)."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1, -1)
    _font(ctx, size, bold)
    ext = ctx.text_extents(text)
    ctx.move_to(-ext.x_bearing - ext.width * align, -ext.y_bearing - ext.height / 2)
    ctx.text_path(text)
    ctx.restore()


def label(ctx, text, x, y, size, colour, outline=None, line=0.0, bold=True, align=0.5):
    text_path(ctx, text, x, y, size, bold, align)
    if outline is not None and line > 0:
        ctx.set_source_rgb(*outline)
        ctx.set_line_width(line)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*colour)
    ctx.fill()
