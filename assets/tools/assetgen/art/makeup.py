"""The makeup table: the girl's close-up with closed eyes, every makeup item on
her face and in the drawer, the desk tools and the drawer panel."""

from __future__ import annotations

import math

import cairo

from . import draw as d
from . import face_makeup as m
from . import girl as g
from . import spa
from . import overlay, picture
from .backdrop import backdrop, repeat_from, scatter, soft_light, sparkles
from .shell import EDGE_BAND, bokeh, sparkle_field

F = g.MAKEUP
MAKEUP_DESK_CENTRE = (384, 82)


# The mirror in the room picture's own frame (centre at the screen's centre):
# centre x, y, width, height of its frame.
MIRROR = (0, 60, 560, 820)


def mirror_glass(ctx):
    mx, my, mw, mh = MIRROR
    d.centred_rect(ctx, mx, my, mw - 44, mh - 44, 72)


def mirror_shine(ctx):
    """Two bands of light across the glass, cut by the frame."""
    mx, my, mw, mh = MIRROR
    ctx.save()
    mirror_glass(ctx)
    ctx.clip()
    for k in (-0.2, 0.05):
        ctx.move_to(-mw * 0.35 + k * mw, my + mh * 0.35)
        ctx.line_to(-mw * 0.1 + k * mw, my + mh * 0.42)
        ctx.line_to(-mw * 0.35 + k * mw + 40, my - mh * 0.1)
        ctx.line_to(-mw * 0.45 + k * mw + 40, my - mh * 0.16)
        ctx.close_path()
    d.fill(ctx, (1, 1, 1), 0.35)
    ctx.restore()


LIGHTS = [d.rgb("#ffffff"), d.rgb("#ffc2e0")]


def wall(ctx, w, h, reach):
    """The striped wallpaper over reach (x0, y0, x1, y1), the stripes in step
    with the design area's."""
    x0, y0, x1, y1 = reach
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    grad = cairo.LinearGradient(0, h / 2, 0, -h / 2)
    grad.add_color_stop_rgb(0, *d.rgb("#ffd0e4"))
    grad.add_color_stop_rgb(1, *d.rgb("#ffe8d8"))
    ctx.set_source(grad)
    ctx.fill()
    # Wallpaper stripes.
    for x in repeat_from(-w // 2, 48, x0, x1):
        ctx.rectangle(x, y0, 22, y1 - y0)
    d.fill(ctx, (1, 1, 1), 0.18)


@picture
def room(ctx, w, h):
    wall(ctx, w, h, (-w / 2, -h / 2, w / 2, h / 2))
    # The vanity mirror with its ring of bulbs behind the girl.
    mx, my, mw, mh = MIRROR
    d.centred_rect(ctx, mx, my, mw, mh, 90)
    d.shape(ctx, d.rgb("#f3c26b"), 6, light=0.4)
    mirror_glass(ctx)
    grad = cairo.LinearGradient(-mw / 2, mh / 2, mw / 2, -mh / 2)
    grad.add_color_stop_rgb(0, *d.rgb("#e8f6ff"))
    grad.add_color_stop_rgb(0.5, *d.rgb("#c9e6ff"))
    grad.add_color_stop_rgb(1, *d.rgb("#e8d8ff"))
    ctx.set_source(grad)
    ctx.fill()
    mirror_shine(ctx)
    for i in range(14):
        t = i / 14 * math.tau
        x = mx + (mw / 2 - 11) * math.cos(t) * 1.0
        y = my + (mh / 2 - 11) * math.sin(t)
        x = max(-mw / 2 + 11, min(mw / 2 - 11, x * 1.2))
        y = max(my - mh / 2 + 11, min(my + mh / 2 - 11, (y - my) * 1.2 + my))
        d.circle(ctx, x, y, 13)
        d.radial_shape(ctx, d.rgb("#fff4c2"), x, y, 13, line=2.5, outline=d.rgb("#e0a82e"))
    bokeh(ctx, w, h, "makeup", LIGHTS, 8, inset=EDGE_BAND)
    sparkle_field(ctx, w, h, "makeup-stars", 18, alpha=0.6, inset=EDGE_BAND + 16)
    spa.desk_in_room(ctx, MAKEUP_DESK_CENTRE)


@backdrop
def room_backdrop(ctx, w, h, reach):
    wall(ctx, w, h, reach)
    above_desk = spa.desk_top(MAKEUP_DESK_CENTRE)
    scatter("makeup-lights", 8, reach, w, h, (40, 130), lambda rnd, x, y, r: soft_light(ctx, rnd, x, y, r, LIGHTS),
            below=above_desk)
    scatter("makeup-stars", 18, reach, w, h, (5, 14), lambda rnd, x, y, r: sparkles(ctx, rnd, x, y, r, alpha=0.6),
            below=above_desk)
    spa.desk_in_room(ctx, MAKEUP_DESK_CENTRE, reach)


def top(ctx):
    """Her top: a soft pink tee with a heart."""
    cx = F.cx
    ctx.move_to(cx - 220, -20)
    ctx.line_to(cx - 215, 160)
    ctx.curve_to(cx - 205, 225, cx - 150, 248, cx - 70, 252)
    ctx.curve_to(cx - 40, 215, cx + 40, 215, cx + 70, 252)
    ctx.curve_to(cx + 150, 248, cx + 205, 225, cx + 215, 160)
    ctx.line_to(cx + 220, -20)
    ctx.close_path()
    d.shape(ctx, d.rgb("#ff9cc6"), 4)
    d.heart(ctx, cx, 150, 60)
    d.fill(ctx, (1, 1, 1), 0.85)


def girl(ctx):
    g.neck(ctx, F, 0, 50)
    top(ctx)
    g.face_skin(ctx, F)
    g.nose(ctx, F)
    g.smile(ctx, F)
    g.closed_eyes(ctx, F, with_lashes=False)


def closed_eyes(ctx):
    g.closed_eyes(ctx, F, with_lashes=False)


def _eyes_box():
    return (F.cx - F.eye_dx - F.eye_rx, F.eye_y - 20, F.cx + F.eye_dx + F.eye_rx, F.eye_y + 10)


def lashes_big(n):
    return overlay(381, 535, lambda ctx: m.lashes(ctx, F, n, closed=True))


def liner_big(n):
    return overlay(381, 537, lambda ctx: m.liner(ctx, F, n, closed=True))


def brow_big(n):
    return overlay(381, 593, lambda ctx: m.brows(ctx, F, n))


def shadow_big(n):
    return overlay(380, 545, lambda ctx: m.shadow(ctx, F, n, closed=True))


def blush_big(n):
    return overlay(379, 451, lambda ctx: m.blush(ctx, F, n))


def lips_big(n):
    return overlay(379, 386, lambda ctx: m.lips(ctx, F, n))


def hair_big(n):
    return overlay(353, 495, lambda ctx: g.hair(ctx, F, n), needs=(150, 200, 610, 780))


def earrings_big(n):
    return overlay(381, 374, lambda ctx: m.earrings(ctx, F, n), needs=(F.cx - F.half_w, F.ear_y - 80, F.cx + F.half_w, F.ear_y - 20))


# --- thumbnails -------------------------------------------------------------

def card(ctx, w, h, colour=d.rgb("#ffffff")):
    d.centred_rect(ctx, 0, -2, w - 4, h - 6, 14)
    d.fill(ctx, d.rgb("#c2407e"), 0.3)
    d.centred_rect(ctx, 0, 1, w - 5, h - 6, 14)
    ctx.set_source(d.vertical_gradient(ctx, colour, d.mix(colour, d.rgb("#ffd6e8"), 0.6)))
    ctx.fill_preserve()
    d.stroke(ctx, d.rgb("#ff8fbf"), 2.5)


def fitted(ctx, w, h, box, painter, margin=8):
    x0, y0, x1, y1 = box
    k = min((w - margin * 2) / (x1 - x0), (h - margin * 2) / (y1 - y0))
    ctx.save()
    ctx.scale(k, k)
    ctx.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
    painter(ctx)
    ctx.restore()


def ink_box(painter):
    """The box (x0, y0, x1, y1) a drawing inks."""
    surface = cairo.RecordingSurface(cairo.CONTENT_COLOR_ALPHA, None)
    ctx = cairo.Context(surface)
    d.setup(ctx)
    painter(ctx)
    x, y, w, h = surface.ink_extents()
    return x, y, x + w, y + h


def eye_thumb(ctx, w, h, lash=0, liner=0, width=0.3, weight=1.2):
    # One eye in the middle of the card: both eyes drawn at the centre, their
    # lines and lashes twice the weight of the face's so they read at card size.
    e = g.face_at(0, -6, w * weight, eye_dx=0.0, eye_rx=w * width, eye_ry=w * width / 2)
    g.eye_whites(ctx, e)
    g.irises(ctx, e)
    if liner:
        m.liner(ctx, e, liner, closed=False)
    else:
        g.upper_lid(ctx, e, 1)
        d.stroke(ctx, g.LASH, 3)
    if lash:
        m.lashes(ctx, e, lash, closed=False, reach=1.0)


def lashes_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        # Long lashes shrink to stay on the card; short ones keep the eye's size.
        eye = lambda c: eye_thumb(c, w, h, lash=n, width=0.31, weight=1.1)
        x0, y0, x1, y1 = ink_box(eye)
        k = min(1.0, (w - 16) / (x1 - x0), (h - 16) / (y1 - y0))
        ctx.save()
        ctx.scale(k, k)
        eye(ctx)
        ctx.restore()
    return run


def liner_swatch(ctx, x, y, length, n):
    """A stroke of the liner as the pencil draws it, its flick at the right."""
    colour, width, wing = m.LINER_STYLES[n]
    col = d.rgb(colour)
    ctx.move_to(x - length / 2, y)
    ctx.curve_to(x - length / 4, y + 3, x + length / 4, y + 3, x + length / 2 - wing * 0.3, y)
    if wing:
        ctx.line_to(x + length / 2, y + wing * 0.4)
    d.stroke(ctx, col, width * 0.9 + 1.5)
    if n == 6:
        for k in (-0.3, 0.0, 0.3):
            d.twinkle(ctx, x + k * length, y + 1, 3.2)
            d.fill(ctx, d.rgb("#fff4c2"))


def liner_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        ctx.save()
        ctx.translate(0, 8)
        eye_thumb(ctx, w, h, liner=n)
        ctx.restore()
        liner_swatch(ctx, 0, -h * 0.3, w * 0.7, n)
    return run


def brow_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        # A single brow: the pair drawn one over the other at the centre.
        m.brows(ctx, g.face_at(0, 0, w * 1.2, eye_dx=0.0, brow_y=4, brow_len=w * 0.41), n)
        d.centred_rect(ctx, 0, -h * 0.3, w * 0.75, 10, 5)
        d.fill(ctx, d.rgb(m.BROW_STYLES[n].colour), 0.9)
    return run


def blush_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        r = min(w, h) * 0.38
        d.circle(ctx, 0, 0, r)
        d.shape(ctx, d.rgb("#f3c26b"), 2.5, light=0.5)
        d.circle(ctx, 0, 0, r - 6)
        d.fill(ctx, d.rgb("#fff6f0"))
        # The pressed powder in its colour, the shape it paints pressed into it.
        col = d.rgb(m.BLUSH_STYLES[n - 1].colour)
        d.circle(ctx, 0, 0, r - 6)
        ctx.set_source(d.vertical_gradient(ctx, d.lighter(col, 0.4), col))
        ctx.fill()
        ctx.save()
        d.circle(ctx, 0, 0, r - 6)
        ctx.clip()
        m.blush_spot(ctx, 0, 0, (r - 6) / 40 * 1.2, n)
        ctx.restore()
    return run


def lips_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        m.lips_at(ctx, 0, -1, w * 0.44, w * 0.26, n, 0.9)
    return run


def shadow_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        col = d.rgb(m.SHADOW_COLOURS[n - 1])
        r = min(w, h) * 0.42
        d.circle(ctx, 0, 2, r)
        d.shape(ctx, d.rgb("#cfd6df"), 2.5, light=0.5)
        d.circle(ctx, 0, 2, r - 5)
        if n == 8:
            grad = cairo.LinearGradient(-r, 0, r, 0)
            grad.add_color_stop_rgb(0, *col)
            grad.add_color_stop_rgb(1, *d.rgb(m.SHADOW_COLOURS[8]))
            ctx.set_source(grad)
            ctx.fill()
        else:
            d.radial_shape(ctx, col, 0, 2, r - 5, line=0)
        if n in (4, 9, 10):
            for x, y in ((-6, 8), (7, 4), (-2, -6)):
                d.twinkle(ctx, x, y, 4)
                d.fill(ctx, (1, 1, 1), 0.95)
    return run


def hair_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        f = g.DRESS
        k = min(w / 230.0, h / 300.0)
        ctx.save()
        ctx.rectangle(-w / 2 + 3, -h / 2 + 4, w - 6, h - 8)
        ctx.clip()
        ctx.scale(k, k)
        ctx.translate(-f.cx + 22, -780)
        g.neck(ctx, f, 690, 13)
        g.face_skin(ctx, f)
        g.natural_flush(ctx, f)
        g.open_eyes(ctx, f)
        m.lashes(ctx, f, 1, closed=False)
        g.smile(ctx, f)
        g.hair(ctx, f, n)
        ctx.restore()
    return run


def earrings_small(n):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        # The pair fitted inside the card, whatever the earring's width.
        pair = lambda c: [m.earring(c, side * 20, 30, 60, n) for side in (-1, 1)]
        fitted(ctx, w, h, ink_box(pair), pair, 9)
    return run


# --- tools -----------------------------------------------------------------------

# Where a painting tool paints, from the sprite's centre (the finger holds the
# centre; the scene paints 50 left of and 30 above it).
PAINT_SPOT = (-50.0, 30.0)


def pencil(ctx, w, h, colour, tip_colour):
    """A pencil lying on a slant, its point on the painting spot."""
    end = (w / 2 - 10, -h / 2 + 12)
    ctx.save()
    length = d.along(ctx, end, PAINT_SPOT)
    half = 10.0
    cone = 30.0
    # Body, the end cap at the back, then the sharpened wood and the lead.
    d.rounded_rect(ctx, 0, -half, length - cone + 2, 2 * half, 5)
    d.shape(ctx, colour, 2.5, light=0.4)
    d.rounded_rect(ctx, -2, -half, 14, 2 * half, 5)
    d.shape(ctx, d.rgb("#f3c26b"), 2.2, light=0.5)
    ctx.move_to(length - cone, half)
    ctx.line_to(length, 0)
    ctx.line_to(length - cone, -half)
    ctx.close_path()
    d.shape(ctx, d.rgb("#f5d6a8"), 2.2)
    ctx.move_to(length - 11, half * 0.38)
    ctx.line_to(length, 0)
    ctx.line_to(length - 11, -half * 0.38)
    ctx.close_path()
    d.fill(ctx, tip_colour)
    ctx.move_to(20, half * 0.45)
    ctx.line_to(length - cone - 6, half * 0.45)
    d.stroke(ctx, (1, 1, 1), 2.5, 0.6)
    ctx.restore()


@picture
def eyeliner_tool(ctx, w, h):
    pencil(ctx, w, h, d.rgb("#3b4fa8"), d.rgb("#1a1a2e"))


@picture
def eyebrow_tool(ctx, w, h):
    pencil(ctx, w, h, d.rgb("#a0683c"), d.rgb("#5a3620"))


@picture
def mascara_tool(ctx, w, h):
    # Tube standing on the right, wand with bristles on the left.
    d.centred_rect(ctx, w * 0.22, -h * 0.05, w * 0.28, h * 0.78, 12)
    d.shape(ctx, d.rgb("#ff6fa8"), 3, light=0.45)
    d.centred_rect(ctx, w * 0.22, h * 0.38, w * 0.3, h * 0.14, 5)
    d.shape(ctx, d.rgb("#3a2a3a"), 2.5)
    d.heart(ctx, w * 0.22, -h * 0.05, 16)
    d.fill(ctx, (1, 1, 1), 0.9)
    ctx.move_to(-w * 0.05, -h * 0.35)
    ctx.line_to(-w * 0.28, h * 0.3)
    d.stroke(ctx, d.rgb("#3a2a3a"), 5)
    ctx.save()
    ctx.translate(-w * 0.25, h * 0.2)
    ctx.rotate(-0.35)
    d.centred_rect(ctx, 0, 0, 12, 34, 6)
    d.fill(ctx, d.rgb("#1a1a24"))
    for y in range(-14, 16, 4):
        ctx.move_to(-10, y)
        ctx.line_to(10, y)
    d.stroke(ctx, d.rgb("#1a1a24"), 1.6)
    ctx.restore()


@picture
def blush_compact(ctx, w, h):
    r = min(w, h) / 2 - 4
    d.circle(ctx, 0, 0, r)
    d.shape(ctx, d.rgb("#f3c26b"), 3, light=0.5)
    d.circle(ctx, 0, 0, r - 7)
    d.radial_shape(ctx, d.rgb("#ff8fb1"), 0, 0, r - 7, line=0)
    d.heart(ctx, 0, 0, r * 0.7)
    d.fill(ctx, (1, 1, 1), 0.35)


@picture
def blush_brush(ctx, w, h):
    d.centred_rect(ctx, 0, -h * 0.22, w * 0.3, h * 0.52, w * 0.15)
    d.shape(ctx, d.rgb("#ff6fa8"), 2.5, light=0.45)
    d.centred_rect(ctx, 0, h * 0.05, w * 0.44, h * 0.1, 3)
    d.shape(ctx, d.rgb("#f3c26b"), 2.5)
    d.ellipse(ctx, 0, h * 0.27, w * 0.42, h * 0.2)
    d.shape(ctx, d.rgb("#ffd6e8"), 2.5, light=0.3)
    d.ellipse(ctx, 0, h * 0.36, w * 0.3, h * 0.1)
    d.fill(ctx, d.rgb("#ff8fb1"), 0.8)


# The lipstick paints this far above the finger, which holds the sprite's centre.
LIPSTICK_SPOT = (0.0, 54.0)


def lipstick(ctx, w, h, colour):
    """Case, collar and a slanted bullet whose point is the painting spot."""
    top = LIPSTICK_SPOT[1]
    d.centred_rect(ctx, 0, -h / 2 + 2 + 34, w * 0.8, 68, 6)
    d.shape(ctx, d.rgb("#f3c26b"), 2.5, light=0.5)
    d.centred_rect(ctx, 0, top - 38, w * 0.6, 14, 3)
    d.shape(ctx, d.rgb("#d9d9e6"), 2.2)
    half = w * 0.26
    ctx.move_to(-half, top - 31)
    ctx.line_to(-half, top - 16)
    ctx.curve_to(-half * 0.4, top - 6, LIPSTICK_SPOT[0] - 3, top - 1, LIPSTICK_SPOT[0], top - 1.2)
    ctx.curve_to(LIPSTICK_SPOT[0] + 4, top - 1.4, half, top - 6, half, top - 10)
    ctx.line_to(half, top - 31)
    ctx.close_path()
    d.shape(ctx, colour, 2.2, light=0.3)


@picture
def lipstick_tool(ctx, w, h):
    # One picture for every shade: the shade of the first lipstick, the one
    # painted until another is chosen.
    lipstick(ctx, w, h, d.rgb(m.LIP_STYLES[0].colour))


@picture
def lipstick_cap(ctx, w, h):
    d.centred_rect(ctx, 0, 0, w * 0.8, h * 0.8, 7)
    d.shape(ctx, d.rgb("#f3c26b"), 2.5, light=0.5)
    d.heart(ctx, 0, 0, w * 0.4)
    d.fill(ctx, d.rgb("#e0245e"))


@picture
def shadow_palette(ctx, w, h):
    d.centred_rect(ctx, 0, 0, w - 6, h - 8, 12)
    d.shape(ctx, d.rgb("#3a2a3a"), 3, light=0.3)
    cols = m.SHADOW_COLOURS[:6]
    for i, col in enumerate(cols):
        x = -w * 0.3 + (i % 3) * w * 0.3
        y = h * 0.16 - (i // 3) * h * 0.34
        d.circle(ctx, x, y, min(w, h) * 0.13)
        d.radial_shape(ctx, d.rgb(col), x, y, min(w, h) * 0.13, line=1.5, outline=(1, 1, 1))


@picture
def shadow_brush(ctx, w, h):
    """A slanted brush whose soft dark bristles end on the painting spot."""
    end = (w / 2 - 12, -h / 2 + 10)
    ctx.save()
    length = d.along(ctx, end, PAINT_SPOT)
    handle = length * 0.62
    d.rounded_rect(ctx, 0, -6, handle, 12, 6)
    d.shape(ctx, d.rgb("#9a74e0"), 2.5, light=0.45)
    d.circle(ctx, handle * 0.25, 0, 2.5)
    d.fill(ctx, (1, 1, 1), 0.8)
    d.rounded_rect(ctx, handle - 2, -7.5, 16, 15, 3)
    d.shape(ctx, d.rgb("#d9d9e6"), 2.2)
    # The bristles swell out of the ferrule and close to a soft point.
    base = handle + 13
    ctx.move_to(base, -7)
    ctx.curve_to(base + 10, -12, length - 10, -8, length, 0)
    ctx.curve_to(length - 10, 8, base + 10, 12, base, 7)
    ctx.close_path()
    d.shape(ctx, d.rgb("#3a2a3a"), 2.0, light=0.3)
    ctx.move_to(base + 4, 0)
    ctx.line_to(length - 6, 0)
    d.stroke(ctx, d.rgb("#b79af0"), 1.6, 0.7)
    ctx.restore()


@picture
def hair_tool(ctx, w, h):
    # A paddle hairbrush and a comb.
    ctx.save()
    ctx.rotate(0.5)
    d.centred_rect(ctx, 0, -h * 0.28, w * 0.14, h * 0.42, w * 0.07)
    d.shape(ctx, d.rgb("#ff6fa8"), 2.5)
    d.ellipse(ctx, 0, h * 0.15, w * 0.22, h * 0.28)
    d.shape(ctx, d.rgb("#ff6fa8"), 2.5, light=0.45)
    d.ellipse(ctx, 0, h * 0.15, w * 0.16, h * 0.21)
    d.fill(ctx, d.rgb("#ffe2ef"))
    for i in range(-2, 3):
        for j in range(-2, 3):
            d.circle(ctx, i * w * 0.05, h * 0.15 + j * h * 0.07, 2)
    d.fill(ctx, d.rgb("#c2407e"))
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.22, -h * 0.05)
    ctx.rotate(-0.4)
    d.centred_rect(ctx, 0, h * 0.2, w * 0.22, h * 0.12, 4)
    d.shape(ctx, d.rgb("#7fd0ff"), 2.2)
    for i in range(7):
        x = -w * 0.1 + i * w * 0.034
        ctx.move_to(x, h * 0.15)
        ctx.line_to(x, -h * 0.2)
    d.stroke(ctx, d.rgb("#4fa8ec"), 3.2)
    ctx.restore()


@picture
def earring_box(ctx, w, h):
    d.centred_rect(ctx, 0, -h * 0.15, w - 10, h * 0.55, 14)
    d.shape(ctx, d.rgb("#9a74e0"), 3, light=0.4)
    ctx.move_to(-w / 2 + 6, h * 0.05)
    ctx.curve_to(-w / 2 + 10, h * 0.48, w / 2 - 10, h * 0.48, w / 2 - 6, h * 0.05)
    ctx.close_path()
    d.shape(ctx, d.rgb("#b79af0"), 3, light=0.45)
    d.centred_rect(ctx, 0, -h * 0.2, w * 0.7, h * 0.28, 10)
    d.fill(ctx, d.rgb("#fff0f6"))
    for side in (-1, 1):
        m.earring(ctx, side * w * 0.16, -h * 0.08, h * 0.26, 2 if side < 0 else 5)


@picture
def marker(ctx, w, h):
    d.twinkle(ctx, 0, 0, min(w, h) / 2 - 1)
    d.fill(ctx, d.rgb("#ffe27a"))


@picture
def drawer_panel(ctx, w, h):
    d.centred_rect(ctx, 0, 0, w - 6, h - 6, 22)
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#fff3f8"), d.rgb("#ffd6e8")))
    ctx.fill_preserve()
    d.stroke(ctx, d.rgb("#ff8fbf"), 5)
    d.centred_rect(ctx, 0, 0, w - 22, h - 22, 16)
    d.stroke(ctx, (1, 1, 1), 3, 0.9)
    for y in range(-h // 2 + 60, h // 2 - 40, 100):
        d.heart(ctx, w / 2 - 16, y, 10)
        d.fill(ctx, d.rgb("#ffb3d1"), 0.8)


DRAWINGS = {
    "bg_makeup.png": room,
    "bg_makeup_backdrop.png": room_backdrop,
    "makeup_girl.png": overlay(384, 512, girl),
    "makeup_clsoeeyes.png": overlay(384, 512, closed_eyes, needs=_eyes_box()),
    "tool_eyelence.png": mascara_tool,
    "Mu_eyeliner_1.png": eyeliner_tool,
    "tool_eyebrow.png": eyebrow_tool,
    "blushExtra.png": blush_compact,
    "blush_tool.png": blush_brush,
    "2_lipstickicon.png": lipstick_cap,
    "2_lipstick.png": lipstick_tool,
    "Mu_Shadow_tool.png": shadow_palette,
    "Mu_shawow_brush.png": shadow_brush,
    "tool_hairicon.png": hair_tool,
    "earring-tool.png": earring_box,
    "Icon-Small.png": marker,
    "desk small objects.png": drawer_panel,
}
for _n in range(1, 10):
    DRAWINGS[f"lances_big_{_n}.png"] = lashes_big(_n)
    DRAWINGS[f"lances_small_{_n}.png"] = lashes_small(_n)
for _n in range(1, 7):
    DRAWINGS[f"eyeline_big_{_n}.png"] = liner_big(_n)
    DRAWINGS[f"eyeline_small_{_n}.png"] = liner_small(_n)
for _n in range(1, 5):
    DRAWINGS[f"eyebrow_big_{_n}.png"] = brow_big(_n)
    DRAWINGS[f"eyebrow_small_{_n}.png"] = brow_small(_n)
for _n in range(1, 11):
    DRAWINGS[f"blush_big_{_n}.png"] = blush_big(_n)
    DRAWINGS[f"blush_small_{_n}.png"] = blush_small(_n)
    DRAWINGS[f"shadow_big_{_n}.png"] = shadow_big(_n)
    DRAWINGS[f"shadow_small_{_n}.png"] = shadow_small(_n)
    DRAWINGS[f"hair_big_{_n}.png"] = hair_big(_n)
    DRAWINGS[f"hair_small_{_n}.png"] = hair_small(_n)
    DRAWINGS[f"earrings_big_{_n}.png"] = earrings_big(_n)
    DRAWINGS[f"earrings_small_{_n}.png"] = earrings_small(_n)
for _n in range(1, 17):
    DRAWINGS[f"lips_big_{_n}.png"] = lips_big(_n)
    DRAWINGS[f"lips_small_{_n}.png"] = lips_small(_n)
