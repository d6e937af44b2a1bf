"""Loading screen, title screen, the toolbar and the buttons every scene shares."""

from __future__ import annotations

import math
import random

import cairo

from . import draw as d
from . import face_makeup as m
from . import girl as g
from . import figure, wardrobe
from . import overlay, picture
from .backdrop import backdrop, scatter, soft_light, sparkles

PINK = d.rgb("#ff7eb6")
BERRY = d.rgb("#c2407e")
GREEN = d.rgb("#4cc26e")
ORANGE = d.rgb("#ff9a2e")
BLUE = d.rgb("#4fa8ec")
GREY = d.rgb("#a3adb8")
PURPLE = d.rgb("#9a74e0")
TEAL = d.rgb("#33b8aa")
CORAL = d.rgb("#f47a52")


# --- backgrounds -------------------------------------------------------------

# A scene's background carries on past its edges into the bars of a screen of
# another shape, from the colours of this band along each edge: the room's
# wall, floor or sky, and no object that would smear across a bar.
EDGE_BAND = 40


def sparkle_field(ctx, w, h, seed, count=40, colour=(1, 1, 1), alpha=0.7, hearts=True, inset=0):
    rnd = random.Random(seed)
    for i in range(count):
        x, y = rnd.uniform(-w / 2 + inset, w / 2 - inset), rnd.uniform(-h / 2 + inset, h / 2 - inset)
        sparkles(ctx, rnd, x, y, rnd.uniform(5, 14), colour, alpha, hearts)


def bokeh(ctx, w, h, seed, colours, count=14, inset=0):
    """Soft spots of light; with an inset, each keeps inside the picture that far
    from its edges."""
    rnd = random.Random(seed)
    for i in range(count):
        x, y = rnd.uniform(-w / 2, w / 2), rnd.uniform(-h / 2, h / 2)
        r = rnd.uniform(40, 130)
        if inset:
            x = max(-w / 2 + inset + 30, min(w / 2 - inset - 30, x))
            y = max(-h / 2 + inset + 30, min(h / 2 - inset - 30, y))
            r = min(r, w / 2 - inset - abs(x), h / 2 - inset - abs(y))
        col = colours[i % len(colours)]
        d.soft_spot(ctx, x, y, r, r, col, rnd.uniform(0.18, 0.35))


MAIN_LIGHTS = [d.rgb("#ffffff"), d.rgb("#ff9acb"), d.rgb("#ffd27a"), d.rgb("#c9a8ff")]
HILLS = ((d.rgb("#ffb3d1"), -330), (d.rgb("#ff9cc6"), -400))


def main_sky(ctx, w, h, reach):
    x0, y0, x1, y1 = reach
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    grad = cairo.LinearGradient(0, h / 2, 0, -h / 2)
    grad.add_color_stop_rgb(0, *d.rgb("#ffc1dc"))
    grad.add_color_stop_rgb(0.55, *d.rgb("#ffd9e6"))
    grad.add_color_stop_rgb(1, *d.rgb("#ffe9d2"))
    ctx.set_source(grad)
    ctx.fill()


def hills(ctx, w, h, reach=None):
    """Soft rolling hills along the bottom; with `reach` (x0, y0, x1, y1) they
    roll on to either side, each curve leaving the picture's edge as it meets
    it, and down to the canvas's bottom."""
    for k, (col, y) in enumerate(HILLS):
        bottom = -h / 2 if reach is None else reach[1] - 20
        if reach is None:
            ctx.move_to(-w / 2, bottom)
            ctx.line_to(-w / 2, y)
        else:
            # Into the picture's first curve with its own slope there.
            left = reach[0] - 20
            ctx.move_to(left, bottom)
            ctx.line_to(left, y + 40 - 20 * k)
            ctx.curve_to(left + 240, y - 70 + 30 * k, -w / 2 - 0.6 * w / 4, y - 0.6 * (70 - 40 * k), -w / 2, y)
        ctx.curve_to(-w / 4, y + 70 - 40 * k, w / 5, y - 50 + 30 * k, w / 2, y + 40)
        if reach is not None:
            right = reach[2] + 20
            ctx.curve_to(w / 2 + 0.6 * 0.3 * w, y + 40 + 0.6 * (90 - 30 * k), right - 320, y + 120 - 40 * k,
                         right, y - 10 + 30 * k)
            ctx.line_to(right, bottom)
        else:
            ctx.line_to(w / 2, bottom)
        ctx.close_path()
        d.fill(ctx, col, 0.7)


@picture
def main_background(ctx, w, h):
    main_sky(ctx, w, h, (-w / 2, -h / 2, w / 2, h / 2))
    bokeh(ctx, w, h, "mainbg", MAIN_LIGHTS, inset=EDGE_BAND)
    hills(ctx, w, h)
    sparkle_field(ctx, w, h, "mainbg-stars", 46, inset=EDGE_BAND + 16)


@backdrop
def main_backdrop(ctx, w, h, reach):
    main_sky(ctx, w, h, reach)
    scatter("mainbg-lights", 14, reach, w, h, (40, 130), lambda rnd, x, y, r: soft_light(ctx, rnd, x, y, r, MAIN_LIGHTS))
    hills(ctx, w, h, reach)
    scatter("mainbg-stars", 46, reach, w, h, (5, 14), lambda rnd, x, y, r: sparkles(ctx, rnd, x, y, r))


@picture
def spin_ring(ctx, w, h):
    r = min(w, h) / 2
    rays = 20
    for i in range(rays):
        a0 = i * math.tau / rays
        a1 = a0 + math.tau / rays * 0.5
        ctx.move_to(0, 0)
        ctx.arc(0, 0, r, a0, a1)
        ctx.close_path()
    grad = cairo.RadialGradient(0, 0, r * 0.1, 0, 0, r)
    grad.add_color_stop_rgba(0, 1, 1, 1, 0.85)
    grad.add_color_stop_rgba(0.6, 1, 0.93, 0.97, 0.45)
    grad.add_color_stop_rgba(1, 1, 0.9, 0.96, 0.0)
    ctx.set_source(grad)
    ctx.fill()
    d.circle(ctx, 0, 0, r * 0.62)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.set_line_width(10)
    ctx.stroke()
    for i in range(12):
        a = i * math.tau / 12
        d.star(ctx, r * 0.62 * math.cos(a), r * 0.62 * math.sin(a), 16, 7, 5, a)
        d.fill(ctx, d.rgb("#ffe27a") if i % 2 else (1, 1, 1), 0.95)


def title_figure(ctx):
    figure.figure(ctx, dress_n=1, hair_n=1, lashes_n=2, lips_n=2, shadow_n=5, earrings_n=4,
                  worn=(lambda c: wardrobe.shoes(c, 1), lambda c: wardrobe.bag(c, 1)))


def drawn_box(painter, margin=200):
    """The design box (x0, y0, x1, y1) a drawing inks, measured on the pixels
    of the design screen with `margin` units round it."""
    import numpy as np
    w, h = 768 + 2 * margin, 1024 + 2 * margin
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    d.setup(ctx)
    d.design_frame(ctx, w, h, 384, 512)
    painter(ctx)
    surface.flush()
    alpha = np.ndarray((h, w, 4), np.uint8, surface.get_data(), strides=(surface.get_stride(), 4, 1))[..., 3]
    ys, xs = np.nonzero(alpha)
    left, top = 384 - w / 2, 512 + h / 2
    return left + xs.min(), top - ys.max() - 1, left + xs.max() + 1, top - ys.min()


@picture
def title_character(ctx, w, h):
    # The dress-up figure, in shoes and with her bag, fitted into the picture
    # with a clear margin all round: no edge of the picture cuts her.
    x0, y0, x1, y1 = drawn_box(title_figure)
    k = min((h - 8) / (y1 - y0), (w - 8) / (x1 - x0))
    ctx.scale(k, k)
    ctx.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
    title_figure(ctx)


@picture
def title_text(ctx, w, h):
    text = "Glimmer"
    size = h * 0.62
    colours = ["#ff4f9a", "#ff8a3d", "#ffc83a", "#4cc26e", "#3fa9f5", "#9a74e0", "#ff4f9a"]
    # Measure the word to lay the letters out.
    ctx.save()
    ctx.scale(1, -1)
    d._font(ctx, size, True)
    widths = [ctx.text_extents(ch).x_advance for ch in text]
    ctx.restore()
    total = sum(widths)
    scale = min(1.0, (w - 40) / total)
    x = -total * scale / 2
    for i, ch in enumerate(text):
        cx = x + widths[i] * scale / 2
        cy = 8 + 10 * math.sin(i * 1.1)
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(0.08 * math.sin(i * 2.0))
        d.text_path(ctx, ch, 0, 0, size * scale)
        ctx.set_line_width(16 * scale)
        ctx.set_source_rgb(1, 1, 1)
        ctx.stroke_preserve()
        ctx.set_line_width(7 * scale)
        ctx.set_source_rgb(*d.rgb("#7a2a5a"))
        ctx.stroke_preserve()
        col = d.rgb(colours[i])
        ctx.set_source(d.vertical_gradient(ctx, d.lighter(col, 0.35), d.darker(col, 0.08)))
        ctx.fill()
        ctx.restore()
        x += widths[i] * scale
    d.twinkle(ctx, -w / 2 + 26, h / 2 - 30, 18)
    d.fill(ctx, d.rgb("#ffe27a"))
    d.twinkle(ctx, w / 2 - 24, -h / 2 + 34, 14)
    d.fill(ctx, (1, 1, 1))
    d.twinkle(ctx, w / 2 - 50, h / 2 - 22, 10)
    d.fill(ctx, d.rgb("#ffe27a"))


# --- buttons -----------------------------------------------------------------

def round_button(ctx, w, h, colour):
    r = min(w, h) / 2 - 3
    d.circle(ctx, 0, -2, r)
    d.fill(ctx, d.darker(colour, 0.35), 0.5)
    d.circle(ctx, 0, 1, r - 1)
    d.radial_shape(ctx, colour, 0, 1, r - 1, line=3.5, outline=(1, 1, 1))
    d.gloss(ctx, -r * 0.25, r * 0.45, r * 0.5, r * 0.22, 0.55)
    return r


def pill_button(ctx, w, h, colour):
    d.centred_rect(ctx, 0, -3, w - 6, h - 8, (h - 8) / 2)
    d.fill(ctx, d.darker(colour, 0.35), 0.5)
    d.centred_rect(ctx, 0, 1, w - 8, h - 10, (h - 10) / 2)
    ctx.set_source(d.vertical_gradient(ctx, d.lighter(colour, 0.35), d.darker(colour, 0.1)))
    ctx.fill_preserve()
    d.stroke(ctx, (1, 1, 1), 4)
    d.gloss(ctx, -w * 0.1, h * 0.22, w * 0.33, h * 0.12, 0.6)


def icon_fill(ctx, colour=(1, 1, 1), line=None, lw=0):
    if line:
        ctx.set_source_rgb(*line)
        ctx.set_line_width(lw)
        ctx.stroke_preserve()
    ctx.set_source_rgb(*colour)
    ctx.fill()


@picture
def play_button(ctx, w, h):
    pill_button(ctx, w, h, GREEN)
    tri = h * 0.24
    cx = -w * 0.31
    ctx.move_to(cx - tri * 0.6, tri)
    ctx.line_to(cx + tri * 0.95, 0)
    ctx.line_to(cx - tri * 0.6, -tri)
    ctx.close_path()
    icon_fill(ctx, line=(1, 1, 1), lw=6)
    d.label(ctx, "PLAY", w * 0.13, 0, h * 0.34, (1, 1, 1), d.darker(GREEN, 0.4), 5)


@picture
def more_button(ctx, w, h):
    r = round_button(ctx, w, h, ORANGE)
    for i, (x, y) in enumerate(((-1, 1), (1, 1), (-1, -1), (1, -1))):
        d.centred_rect(ctx, x * r * 0.22, y * r * 0.22 + r * 0.12, r * 0.34, r * 0.34, r * 0.1)
        d.fill(ctx, (1, 1, 1) if i != 3 else d.rgb("#ffe27a"))
    d.label(ctx, "MORE", 0, -r * 0.55, r * 0.3, (1, 1, 1), d.darker(ORANGE, 0.4), 3)


def speaker(ctx, r, on):
    s = r * 0.5
    ctx.move_to(-s * 0.9, s * 0.35)
    ctx.line_to(-s * 0.4, s * 0.35)
    ctx.line_to(s * 0.15, s * 0.85)
    ctx.line_to(s * 0.15, -s * 0.85)
    ctx.line_to(-s * 0.4, -s * 0.35)
    ctx.line_to(-s * 0.9, -s * 0.35)
    ctx.close_path()
    icon_fill(ctx, line=(1, 1, 1), lw=3)
    if on:
        for k in (0.45, 0.8):
            ctx.arc(s * 0.2, 0, s * k + s * 0.2, -0.8, 0.8)
            ctx.new_sub_path()
        d.stroke(ctx, (1, 1, 1), r * 0.11)
    else:
        for a, b in (((s * 0.45, s * 0.35), (s * 1.05, -s * 0.35)), ((s * 0.45, -s * 0.35), (s * 1.05, s * 0.35))):
            ctx.move_to(*a)
            ctx.line_to(*b)
        d.stroke(ctx, (1, 1, 1), r * 0.12)


@picture
def sound_on(ctx, w, h):
    speaker(ctx, round_button(ctx, w, h, BLUE), True)


@picture
def sound_off(ctx, w, h):
    speaker(ctx, round_button(ctx, w, h, GREY), False)


def note(ctx, r, slash):
    s = r * 0.55
    d.ellipse(ctx, -s * 0.35, -s * 0.55, s * 0.3, s * 0.22, -0.4)
    d.ellipse(ctx, s * 0.55, -s * 0.35, s * 0.3, s * 0.22, -0.4)
    icon_fill(ctx)
    ctx.move_to(-s * 0.08, -s * 0.55)
    ctx.line_to(-s * 0.08, s * 0.7)
    ctx.line_to(s * 0.82, s * 0.9)
    ctx.line_to(s * 0.82, -s * 0.35)
    d.stroke(ctx, (1, 1, 1), r * 0.11)
    ctx.move_to(-s * 0.08, s * 0.45)
    ctx.line_to(s * 0.82, s * 0.65)
    d.stroke(ctx, (1, 1, 1), r * 0.14)
    if slash:
        ctx.move_to(-s * 0.95, s * 0.95)
        ctx.line_to(s * 0.95, -s * 0.95)
        d.stroke(ctx, d.rgb("#e8505b"), r * 0.16)


@picture
def music_on(ctx, w, h):
    note(ctx, round_button(ctx, w, h, BLUE), False)


@picture
def music_off(ctx, w, h):
    note(ctx, round_button(ctx, w, h, GREY), True)


@picture
def menu_button(ctx, w, h):
    r = round_button(ctx, w, h, PURPLE)
    for y in (-0.3, 0, 0.3):
        ctx.move_to(-r * 0.38, y * r)
        ctx.line_to(r * 0.38, y * r)
    d.stroke(ctx, (1, 1, 1), r * 0.15)


@picture
def reset_button(ctx, w, h):
    r = round_button(ctx, w, h, CORAL)
    ctx.arc(0, 0, r * 0.4, 0.9, 2 * math.pi - 0.2)
    d.stroke(ctx, (1, 1, 1), r * 0.14)
    a = 0.9
    x, y = r * 0.4 * math.cos(a), r * 0.4 * math.sin(a)
    ctx.move_to(x + r * 0.24, y + r * 0.02)
    ctx.line_to(x - r * 0.04, y + r * 0.3)
    ctx.line_to(x - r * 0.1, y - r * 0.08)
    ctx.close_path()
    icon_fill(ctx, line=(1, 1, 1), lw=3)


@picture
def home_button(ctx, w, h):
    r = round_button(ctx, w, h, TEAL)
    s = r * 0.5
    ctx.move_to(-s * 1.05, s * 0.05)
    ctx.line_to(0, s * 0.95)
    ctx.line_to(s * 1.05, s * 0.05)
    d.stroke(ctx, (1, 1, 1), r * 0.13)
    d.rounded_rect(ctx, -s * 0.7, -s * 0.85, s * 1.4, s * 1.05, s * 0.12)
    icon_fill(ctx)
    d.rounded_rect(ctx, -s * 0.2, -s * 0.85, s * 0.4, s * 0.6, s * 0.1)
    icon_fill(ctx, TEAL)


def arrow(ctx, r, direction):
    """A chunky arrow; direction (dx, dy)."""
    dx, dy = direction
    ctx.save()
    ctx.rotate(math.atan2(dy, dx))
    s = r * 0.5
    ctx.move_to(-s * 0.8, s * 0.3)
    ctx.line_to(s * 0.05, s * 0.3)
    ctx.line_to(s * 0.05, s * 0.75)
    ctx.line_to(s * 0.9, 0)
    ctx.line_to(s * 0.05, -s * 0.75)
    ctx.line_to(s * 0.05, -s * 0.3)
    ctx.line_to(-s * 0.8, -s * 0.3)
    ctx.close_path()
    ctx.restore()
    icon_fill(ctx, line=(1, 1, 1), lw=r * 0.12)


@picture
def forward_arrow(ctx, w, h):
    arrow(ctx, round_button(ctx, w, h, GREEN), (1, 0))


@picture
def back_arrow(ctx, w, h):
    arrow(ctx, round_button(ctx, w, h, GREEN), (-1, 0))


# The drawer arrows look alike; each box is as tall as its drawers' cards
# leave room for, the arrow drawn this tall in its middle.
CHEVRON_HEIGHT = 66


def chevron_button(ctx, w, h, up):
    h = min(h, CHEVRON_HEIGHT)
    d.centred_rect(ctx, 0, -2, w - 6, h - 6, h * 0.35)
    d.fill(ctx, d.darker(BLUE, 0.35), 0.5)
    d.centred_rect(ctx, 0, 1, w - 7, h - 7, h * 0.35)
    ctx.set_source(d.vertical_gradient(ctx, d.lighter(BLUE, 0.35), d.darker(BLUE, 0.08)))
    ctx.fill_preserve()
    d.stroke(ctx, (1, 1, 1), 3)
    k = 1 if up else -1
    ctx.move_to(-w * 0.22, -k * h * 0.14 + 1)
    ctx.line_to(0, k * h * 0.18 + 1)
    ctx.line_to(w * 0.22, -k * h * 0.14 + 1)
    d.stroke(ctx, (1, 1, 1), h * 0.16)


@picture
def up_button(ctx, w, h):
    chevron_button(ctx, w, h, True)


@picture
def down_button(ctx, w, h):
    chevron_button(ctx, w, h, False)


# --- loading screen ------------------------------------------------------------

LOADING_CENTRE = (384, 512)


def loading_card(ctx):
    x0, y0 = LOADING_CENTRE
    # The card itself, in design coordinates (picture 600 x 720 centred on the screen).
    d.centred_rect(ctx, x0, y0, 560, 680, 48)
    d.fill(ctx, d.darker(PINK, 0.3), 0.35)
    d.centred_rect(ctx, x0, y0 + 4, 556, 676, 46)
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#fff6fa"), d.rgb("#ffe3ef")))
    ctx.fill_preserve()
    d.stroke(ctx, PINK, 8)
    ctx.save()
    d.centred_rect(ctx, x0, y0 + 4, 548, 668, 42)
    ctx.clip()
    # Sunny disc behind her head.
    d.soft_spot(ctx, x0, 760, 220, 150, d.rgb("#ffd1e6"), 0.9)
    for i in range(16):
        a = i * math.tau / 16
        ctx.move_to(x0, 760)
        ctx.arc(x0, 760, 260, a, a + math.tau / 32)
        ctx.close_path()
    d.fill(ctx, (1, 1, 1), 0.45)
    # Her head, the dress-up face drawn larger.
    ctx.save()
    k = 1.1
    ctx.translate(x0, 756)
    ctx.scale(k, k)
    ctx.translate(-g.DRESS.cx, -806)
    g.neck(ctx, g.DRESS, 690, 13)
    ctx.move_to(g.DRESS.cx - 70, 655)
    ctx.curve_to(g.DRESS.cx - 60, 700, g.DRESS.cx + 60, 700, g.DRESS.cx + 70, 655)
    ctx.close_path()
    d.shape(ctx, d.rgb("#ff8cc6"), 2)
    g.face_skin(ctx, g.DRESS)
    g.natural_flush(ctx, g.DRESS)
    g.nose(ctx, g.DRESS)
    g.smile(ctx, g.DRESS)
    g.open_eyes(ctx, g.DRESS)
    m.lashes(ctx, g.DRESS, 2, closed=False)
    m.brows(ctx, g.DRESS, 1)
    m.lips(ctx, g.DRESS, 2)
    g.hair(ctx, g.DRESS, 1)
    ctx.restore()
    # Berry panel holding the word, the number and the bar.
    d.rounded_rect(ctx, x0 - 250, 395, 500, 262, 34)
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#e0559a"), d.rgb("#b83a7c")))
    ctx.fill_preserve()
    d.stroke(ctx, (1, 1, 1), 5)
    # A row of little treats below: heart, flower, star, heart.
    for i, x in enumerate((190, 310, 458, 578)):
        if i % 3 == 0:
            d.heart(ctx, x, 290, 70)
            d.shape(ctx, d.rgb("#ff6fa8"), 4)
        elif i == 1:
            d.flower(ctx, x, 285, 46, 5, 0.3)
            d.shape(ctx, d.rgb("#ffb35a"), 4)
            d.circle(ctx, x, 285, 12)
            d.fill(ctx, d.rgb("#fff1a8"))
        else:
            d.star(ctx, x, 285, 42, 19)
            d.shape(ctx, d.rgb("#ffd23f"), 4)
    ctx.restore()
    sparkle_field_design(ctx)
    d.label(ctx, "Loading", 555, 615, 46, (1, 1, 1), d.darker(BERRY, 0.35), 6, align=1.0)


def icon_head(ctx, small=False):
    """Her head as the loading card shows it, in design coordinates. A small
    icon draws her eyes plainly: no outline round them and no lashes, which
    at a few pixels close into rings that read as a pair of glasses."""
    f = g.DRESS
    g.face_skin(ctx, f)
    g.natural_flush(ctx, f)
    g.nose(ctx, f)
    g.smile(ctx, f)
    if small:
        # Mostly iris, little white: dark round eyes, not rings.
        g.eye_whites(ctx, f)
        g.irises(ctx, f, outline=False, size=1.25)
        for side in (-1, 1):
            g.upper_lid(ctx, f, side)
            d.stroke(ctx, g.LASH, 3.4 * f.unit + 0.8)
    else:
        g.open_eyes(ctx, f)
        m.lashes(ctx, f, 2, closed=False)
    m.brows(ctx, f, 1)
    m.lips(ctx, f, 2)
    g.hair(ctx, f, 1)


# A maskable icon may be cut to any shape holding the centred circle of this
# share of its size; the head stays inside it, a little margin to spare.
ICON_SAFE = 0.8
# The sizes of the home-screen icons, each listed in the web manifest.
ICON_SIZES = (48, 72, 96, 144, 192, 512)
# Under this size the icon draws her eyes plainly (see icon_head).
SMALL_ICON = 100
# The medallion behind her head, in the icon's size: smaller than the safe
# circle, so a round mask keeps a ring of the game's pink round it.
MEDALLION = 0.33


def app_icon(size: int) -> bytes:
    """PNG bytes of the home-screen icon: the game's pink to every edge, her
    head in the middle on a medallion ringed with pink."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    d.setup(ctx)
    d.picture_frame(ctx, size, size)
    grad = cairo.RadialGradient(0, size * 0.1, 0, 0, 0, size * 0.75)
    grad.add_color_stop_rgb(0, *d.lighter(PINK, 0.3))
    grad.add_color_stop_rgb(1, *PINK)
    ctx.rectangle(-size / 2, -size / 2, size, size)
    ctx.set_source(grad)
    ctx.fill()
    # A medallion behind her face (hair and ears inside it), her long hair cut
    # by its rim; the pink shows all round it inside the safe circle.
    r = MEDALLION * size
    d.circle(ctx, 0, 0, r)
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#fff6fa"), d.rgb("#ffd1e6")))
    ctx.fill()
    f = g.DRESS
    cy = (f.chin_y + f.top_y) / 2 + 4
    k = r * 0.86 / max(f.half_w * 1.22, (f.top_y - f.chin_y) * 0.58)
    ctx.save()
    d.circle(ctx, 0, 0, r)
    ctx.clip()
    ctx.scale(k, k)
    ctx.translate(-f.cx, -cy)
    g.neck(ctx, f, 600, 13)
    icon_head(ctx, small=size < SMALL_ICON)
    ctx.restore()
    d.circle(ctx, 0, 0, r)
    d.stroke(ctx, (1, 1, 1), max(1.5, size * 0.022))
    surface.flush()
    from ..pictures import png_bytes
    return png_bytes(surface)


def sparkle_field_design(ctx):
    for x, y, r in ((150, 300, 14), (620, 330, 12), (200, 200, 9), (560, 220, 16), (384, 250, 10),
                    (140, 820, 12), (630, 800, 14), (600, 900, 9), (170, 920, 10)):
        d.twinkle(ctx, x, y, r)
        d.fill(ctx, d.rgb("#ffe27a"), 0.95)


@picture
def loading_dot(ctx, w, h):
    r = min(w, h) / 2 - 1
    d.circle(ctx, 0, 0, r)
    d.radial_shape(ctx, d.rgb("#ffe27a"), 0, 0, r, line=1.5, outline=(1, 1, 1))


@picture
def bar_frame(ctx, w, h):
    d.centred_rect(ctx, 0, 0, w - 2, h - 2, (h - 2) / 2)
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#7a2256"), d.rgb("#9c336e")))
    ctx.fill_preserve()
    d.stroke(ctx, (1, 1, 1), 4)
    d.centred_rect(ctx, 0, 0, w - 16, h - 16, (h - 16) / 2)
    d.fill(ctx, d.rgb("#5e1a43"))


@picture
def bar_fill(ctx, w, h):
    d.centred_rect(ctx, 0, 0, w, h, h / 2)
    path = ctx.copy_path()
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#ffb6d9"), d.rgb("#ff4f9a")))
    ctx.fill()
    ctx.save()
    ctx.append_path(path)
    ctx.clip()
    for x in range(-w // 2 - 40, w // 2 + 40, 28):
        ctx.move_to(x, -h / 2)
        ctx.line_to(x + 14, -h / 2)
        ctx.line_to(x + 14 + h, h / 2)
        ctx.line_to(x + h, h / 2)
        ctx.close_path()
    d.fill(ctx, (1, 1, 1), 0.25)
    d.gloss(ctx, 0, h * 0.22, w * 0.48, h * 0.16, 0.6)
    ctx.restore()


DRAWINGS = {
    "mainbg.png": main_background,
    "mainbg_backdrop.png": main_backdrop,
    "loading_portrait.png": overlay(384, 512, loading_card),
    "Loadinddot.png": loading_dot,
    "Loadindbar_1.png": bar_frame,
    "Loadindbar_2.png": bar_fill,
    "round_ms.png": spin_ring,
    "ms_char.png": title_character,
    "btn_play.png": play_button,
    "text.png": title_text,
    "more_btn.png": more_button,
    "main_Sound_On.png": sound_on,
    "main_Sound_Off.png": sound_off,
    "menu.png": menu_button,
    "reset.png": reset_button,
    "music_on.png": music_on,
    "music_off.png": music_off,
    "home.png": home_button,
    "Prew_btn.png": forward_arrow,
    "next_btn.png": back_arrow,
    "up_btn.png": up_button,
    "down_btn.png": down_button,
}
