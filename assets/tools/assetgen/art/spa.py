"""The spa room: the girl's close-up face with everything that lies on it, the
desk and the treatment tools."""

from __future__ import annotations

import math
import random

import cairo

from . import draw as d
from . import face_makeup as m
from . import girl as g
from . import overlay, picture
from .backdrop import backdrop, repeat_from, scatter, soft_light
from .shell import EDGE_BAND, bokeh

F = g.SPA
TOWEL = d.rgb("#ff9cbf")
TOWEL_EDGE_Y = 676  # where the towel meets the forehead, at the axis


# --- room -----------------------------------------------------------------------

LIGHTS = [d.rgb("#ffffff"), d.rgb("#bfe7ff"), d.rgb("#ffc2e0")]


def wall(ctx, w, h, reach):
    """The tiled wall over reach (x0, y0, x1, y1), the tiles in step with the
    design area's."""
    x0, y0, x1, y1 = reach
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    grad = cairo.LinearGradient(0, h / 2, 0, -h / 2)
    grad.add_color_stop_rgb(0, *d.rgb("#d9c6f5"))
    grad.add_color_stop_rgb(1, *d.rgb("#ffd9ea"))
    ctx.set_source(grad)
    ctx.fill()
    # Soft tiles.
    for y in repeat_from(-h // 2, 64, y0, y1):
        for x in repeat_from(-w // 2, 64, x0, x1):
            d.rounded_rect(ctx, x + 3, y + 3, 58, 58, 10)
    d.fill(ctx, (1, 1, 1), 0.16)


def bubble(ctx, x, y, r):
    d.circle(ctx, x, y, r)
    d.stroke(ctx, (1, 1, 1), 2.5, 0.7)
    d.gloss(ctx, x - r * 0.3, y + r * 0.3, r * 0.35, r * 0.25, 0.8)


@picture
def room(ctx, w, h):
    wall(ctx, w, h, (-w / 2, -h / 2, w / 2, h / 2))
    bokeh(ctx, w, h, "spa", LIGHTS, 10, inset=EDGE_BAND)
    # A shelf at the top left with bottles, a plant at the top right: both
    # clear of the edges, which the bars of a wider or taller screen carry on.
    ctx.save()
    ctx.translate(-w / 2, -h / 2)
    d.rounded_rect(ctx, 44, 880, 160, 14, 6)
    d.shape(ctx, d.rgb("#d9a36b"), 2.5)
    for i, (x, bw, bh, col) in enumerate(((64, 28, 60, "#7fd1ff"), (104, 34, 44, "#ff9cc6"), (150, 26, 70, "#b6e38f"))):
        d.rounded_rect(ctx, x, 894, bw, bh, 9)
        d.shape(ctx, d.rgb(col), 2.5, light=0.45)
        d.rounded_rect(ctx, x + bw * 0.25, 894 + bh, bw * 0.5, 12, 3)
        d.shape(ctx, d.rgb("#ffffff"), 2)
    # Plant, its pot clear above the scene's back button at (630, 800).
    px, py = 660, 890
    for a in (-0.7, -0.35, 0, 0.35, 0.7):
        ctx.save()
        ctx.translate(px, py + 22)
        ctx.rotate(a)
        d.ellipse(ctx, 0, 36, 11, 34)
        d.shape(ctx, d.rgb("#6cc46a"), 2.5)
        ctx.restore()
    d.rounded_rect(ctx, px - 30, py - 36, 60, 58, 12)
    d.shape(ctx, d.rgb("#ff9a6b"), 3)
    ctx.restore()
    # Bubbles.
    rnd = random.Random("spa-bubbles")
    for i in range(22):
        x, y, r = rnd.uniform(-w / 2, w / 2), rnd.uniform(-h / 2, h / 2), rnd.uniform(6, 20)
        x = max(-w / 2 + EDGE_BAND + r, min(w / 2 - EDGE_BAND - r, x))
        y = max(-h / 2 + EDGE_BAND + r, min(h / 2 - EDGE_BAND - r, y))
        bubble(ctx, x, y, r)
    desk_in_room(ctx, SPA_DESK_CENTRE)


@backdrop
def room_backdrop(ctx, w, h, reach):
    wall(ctx, w, h, reach)
    above_desk = desk_top(SPA_DESK_CENTRE)
    scatter("spa-lights", 10, reach, w, h, (40, 130), lambda rnd, x, y, r: soft_light(ctx, rnd, x, y, r, LIGHTS),
            below=above_desk)
    scatter("spa-bubbles", 22, reach, w, h, (6, 20), lambda rnd, x, y, r: bubble(ctx, x, y, r), below=above_desk)
    desk_in_room(ctx, SPA_DESK_CENTRE, reach)


# --- the girl ------------------------------------------------------------------------

def robe(ctx):
    cx = F.cx
    # Down past the screen's bottom edge, so no edge of it shows.
    ctx.move_to(cx - 260, -20)
    ctx.line_to(cx - 260, 150)
    ctx.curve_to(cx - 250, 230, cx - 170, 262, cx - 70, 262)
    ctx.line_to(cx, 170)
    ctx.line_to(cx + 70, 262)
    ctx.curve_to(cx + 170, 262, cx + 250, 230, cx + 260, 150)
    ctx.line_to(cx + 260, -20)
    ctx.close_path()
    d.shape(ctx, d.rgb("#fff4f8"), 4)
    for side in (-1, 1):
        ctx.move_to(cx + side * 70, 262)
        ctx.line_to(cx, 170)
        d.stroke(ctx, d.rgb("#ff9cbf"), 12)


def towel_wrap(ctx):
    cx = F.cx
    col = TOWEL
    # Wrapped over the top of the head, edges at the temples.
    ctx.move_to(cx - 205, 610)
    ctx.curve_to(cx - 250, 760, cx - 150, 880, cx, 862)
    ctx.curve_to(cx + 150, 880, cx + 250, 760, cx + 205, 610)
    ctx.curve_to(cx + 150, 650, cx + 80, TOWEL_EDGE_Y, cx, TOWEL_EDGE_Y)
    ctx.curve_to(cx - 80, TOWEL_EDGE_Y, cx - 150, 650, cx - 205, 610)
    ctx.close_path()
    d.shape(ctx, col, 4.5, light=0.4)
    # Folds and a twist on top.
    for k in (0.25, 0.5, 0.75):
        ctx.move_to(cx - 200 + 400 * k - 40, 700 + 40 * math.sin(k * math.pi))
        ctx.curve_to(cx - 200 + 400 * k, 760, cx - 200 + 400 * k + 30, 800, cx - 200 + 400 * k + 10, 840)
    d.stroke(ctx, d.darker(col, 0.2), 3, 0.6)
    ctx.move_to(cx - 200, 640)
    ctx.curve_to(cx - 100, 700, cx + 100, 700, cx + 200, 640)
    d.stroke(ctx, (1, 1, 1), 7, 0.7)
    d.ellipse(ctx, cx + 60, 842, 70, 30, 0.2)
    d.shape(ctx, col, 4, light=0.5)
    d.gloss(ctx, cx - 80, 800, 60, 20, 0.5, 0.3)


def face_picture(ctx):
    g.neck(ctx, F, 0, 60)
    robe(ctx)
    g.face_skin(ctx, F)
    g.natural_flush(ctx, F)
    g.nose(ctx, F)
    g.smile(ctx, F)


def open_eyes(ctx):
    g.open_eyes(ctx, F)
    m.lashes(ctx, F, 1, closed=False)


def closed_eyes(ctx):
    g.closed_eyes(ctx, F)


def spa_brows(ctx):
    m.brows(ctx, F, 1)


def clip_below_towel(ctx):
    """Clips to everything under the towel's edge."""
    ctx.move_to(F.cx - 300, 0)
    ctx.line_to(F.cx + 300, 0)
    ctx.line_to(F.cx + 300, 612)
    ctx.curve_to(F.cx + 150, 655, F.cx + 80, TOWEL_EDGE_Y - 4, F.cx, TOWEL_EDGE_Y - 4)
    ctx.curve_to(F.cx - 80, TOWEL_EDGE_Y - 4, F.cx - 150, 655, F.cx - 300, 612)
    ctx.close_path()
    ctx.clip()


def _mask(ctx, colour, texture, alpha=0.95):
    """A mask over the face below the towel, the mouth left free."""
    ctx.save()
    clip_below_towel(ctx)
    ctx.push_group()
    g.face_path(ctx, F)
    ctx.set_source(d.vertical_gradient(ctx, d.lighter(colour, 0.25), colour))
    ctx.fill()
    ctx.save()
    g.face_path(ctx, F)
    ctx.clip()
    texture(ctx)
    ctx.restore()
    # The smile stays free, and only the smile: the mask lies on the skin
    # right up to her lips, with no patch of bare skin round them.
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    ctx.set_source_rgb(0, 0, 0)
    g.smile_path(ctx, F)
    for side in (-1, 1):
        g.smile_corner_path(ctx, F, side)
    ctx.set_line_width(4.2 * F.unit + 1.4)
    ctx.stroke()
    ctx.set_operator(cairo.OPERATOR_OVER)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def _bubbles(ctx):
    rnd = random.Random("lather")
    for i in range(70):
        x, y = rnd.uniform(190, 580), rnd.uniform(280, 700)
        r = rnd.uniform(8, 26)
        d.circle(ctx, x, y, r)
        d.fill(ctx, (1, 1, 1), 0.9, preserve=True)
        d.stroke(ctx, d.rgb("#bfe3ff"), 2.2, 0.9)
        d.gloss(ctx, x - r * 0.3, y + r * 0.3, r * 0.3, r * 0.22, 0.9)


def _grains(ctx):
    rnd = random.Random("scrub")
    for i in range(420):
        x, y = rnd.uniform(190, 580), rnd.uniform(280, 700)
        d.circle(ctx, x, y, rnd.uniform(1.5, 3.6))
        d.fill(ctx, d.rgb("#8a5a34") if i % 3 else (1, 1, 1), 0.6)


def _swirls(colour):
    def run(ctx):
        rnd = random.Random("mask" + str(colour))
        for i in range(26):
            x, y = rnd.uniform(200, 570), rnd.uniform(290, 690)
            ctx.arc(x, y, rnd.uniform(10, 24), rnd.uniform(0, 3), rnd.uniform(3.5, 6))
            d.stroke(ctx, d.lighter(colour, 0.5), 4, 0.6)
            ctx.new_path()
    return run


def _cucumber(ctx):
    _swirls(d.rgb("#8fd99a"))(ctx)
    for x, y in ((270, 420), (500, 430), (384, 330), (330, 640), (440, 640)):
        d.circle(ctx, x, y, 6)
        d.fill(ctx, (1, 1, 1), 0.5)


def soap_mask(ctx):
    _mask(ctx, d.rgb("#f4fbff"), _bubbles, 0.97)


def scrub_mask(ctx):
    _mask(ctx, d.rgb("#d9b98a"), _grains)


def pink_mask(ctx):
    _mask(ctx, d.rgb("#ff9cc4"), _swirls(d.rgb("#ff9cc4")))


def green_mask(ctx):
    _mask(ctx, d.rgb("#9ee0a4"), _cucumber)


def dirt(ctx):
    ctx.save()
    clip_below_towel(ctx)
    g.face_path(ctx, F)
    ctx.clip()
    ctx.rectangle(206, 330, 356, 432)
    ctx.clip()
    rnd = random.Random("dirt")
    for i in range(18):
        x, y = rnd.uniform(250, 520), rnd.uniform(380, 660)
        if abs(y - F.eye_y) < F.eye_ry + 6 and abs(abs(x - F.cx) - F.eye_dx) < F.eye_rx + 4:
            continue
        if abs(y - F.mouth_y) < 30 and abs(x - F.cx) < 60:
            continue
        r = rnd.uniform(26, 44)
        d.soft_spot(ctx, x, y, r, r * rnd.uniform(0.6, 0.9), d.rgb("#b08a62"), rnd.uniform(0.3, 0.45))
    for i in range(40):
        x, y = rnd.uniform(240, 530), rnd.uniform(360, 670)
        d.circle(ctx, x, y, rnd.uniform(1.2, 2.4))
        d.fill(ctx, d.rgb("#8a6a4a"), 0.45)
    ctx.restore()


@picture
def pimple(ctx, w, h):
    r = min(w, h) / 2 - 2
    d.soft_spot(ctx, 0, 0, r + 1, r + 1, d.rgb("#ff8a8a"), 0.6)
    d.circle(ctx, 0, 0, r * 0.62)
    d.radial_shape(ctx, d.rgb("#ef5a5a"), 0, 0, r * 0.62, line=1.2)
    d.gloss(ctx, -r * 0.2, r * 0.22, r * 0.22, r * 0.16, 0.9)


@picture
def drop(ctx, w, h):
    r = w / 2 - 2
    cy = -h / 2 + r + 2
    ctx.move_to(0, h / 2 - 1)
    ctx.curve_to(r * 0.4, h / 2 - r * 1.2, r, cy + r * 0.9, r, cy)
    ctx.arc_negative(0, cy, r, 0, math.pi)
    ctx.curve_to(-r, cy + r * 0.9, -r * 0.4, h / 2 - r * 1.2, 0, h / 2 - 1)
    ctx.close_path()
    d.shape(ctx, d.rgb("#7fd0ff"), 1.5, light=0.5, alpha=0.9)
    d.gloss(ctx, -r * 0.35, cy + r * 0.3, r * 0.25, r * 0.4, 0.95)


def _hair_strand(n):
    bends = {1: (0.5, -0.4), 2: (-0.5, 0.3), 3: (0.2, 0.6), 4: (-0.6, -0.2)}

    @picture
    def run(ctx, w, h):
        a, b = bends[n]
        ctx.move_to(-w * 0.1, -h / 2 + 3)
        ctx.curve_to(w * a, -h * 0.1, w * b, h * 0.2, w * 0.1 * (1 if n % 2 else -1), h / 2 - 3)
        d.stroke(ctx, d.rgb("#4a2c1c"), 2.6)
    return run


# --- desk and tools ------------------------------------------------------------

# Where the scenes put the desk, and its size (the same picture in both).
DESK_SIZE = (768, 200)
SPA_DESK_CENTRE = (383, 54)


FLOOR = d.rgb("#f3c4da")


def desk_drawing(ctx, w, h, reach=None):
    """The counter; with `reach` (x0, y0, x1, y1 in its frame) it runs on to
    either side and down past its picture to a plinth on the floor."""
    top = h / 2 - 64
    # Run on, its rounded ends lie past the canvas.
    left, right = (-w / 2 - 10, w / 2 + 10) if reach is None else (reach[0] - 30, reach[2] + 30)
    bottom = -h / 2 - 20 if reach is None else -h / 2 - 48
    if reach is not None:
        floor(ctx, reach, bottom)
    # The front of the counter.
    d.rounded_rect(ctx, left, bottom, right - left, top - bottom, 0)
    front = cairo.LinearGradient(0, top, 0, -h / 2 - 20)
    front.add_color_stop_rgb(0, *d.rgb("#f7b8d2"))
    front.add_color_stop_rgb(1, *d.rgb("#e48bb3"))
    ctx.set_source(front)
    ctx.fill()
    # Run on, the doors reach further down, so that their lower edges lie
    # clear below the picture's.
    door_bottom = -h / 2 + 10 if reach is None else -h / 2 - 20
    for x in range(-w // 2 + 48, w // 2, 128) if reach is None else repeat_from(-w // 2 + 48, 128, left, right):
        d.rounded_rect(ctx, x, door_bottom, 96, top - 14 - door_bottom, 14)
        d.stroke(ctx, (1, 1, 1), 3, 0.45)
    # Its top, a light wooden board.
    d.rounded_rect(ctx, left, top - 8, right - left, 72, 18)
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#ffe9cf"), d.rgb("#f0c89a")))
    ctx.fill_preserve()
    d.stroke(ctx, d.rgb("#c98a5a"), 4)
    ctx.move_to(-w / 2 if reach is None else left, top + 2)
    ctx.line_to(w / 2 if reach is None else right, top + 2)
    d.stroke(ctx, d.rgb("#d9a36b"), 3, 0.6)


def floor(ctx, reach, plinth_top):
    """Under the counter, which stands on a plinth: a floor of big pale tiles."""
    x0, y0, x1, _ = reach
    ctx.rectangle(x0, y0, x1 - x0, plinth_top - y0)
    grad = cairo.LinearGradient(0, plinth_top, 0, plinth_top - 300)
    grad.add_color_stop_rgb(0, *d.darker(FLOOR, 0.06))
    grad.add_color_stop_rgb(1, *d.lighter(FLOOR, 0.25))
    ctx.set_source(grad)
    ctx.fill()
    y = plinth_top - 22 - 80
    while y > y0:
        ctx.move_to(x0, y)
        ctx.line_to(x1, y)
        y -= 96
    for x in repeat_from(0, 128, x0, x1):
        ctx.move_to(x, plinth_top - 22)
        ctx.line_to(x, y0)
    d.stroke(ctx, (1, 1, 1), 3, 0.35)
    ctx.rectangle(x0, plinth_top - 22, x1 - x0, 22)
    d.fill(ctx, d.rgb("#d77aa4"))


def desk_top(centre):
    """The height of the desk's board in the room's frame."""
    return centre[1] - 512 + DESK_SIZE[1] / 2


desk = picture(desk_drawing)


def desk_in_room(ctx, centre, reach=None):
    """The desk where its scene puts it, painted into the room picture (in its
    frame: origin at the screen's centre, y up) under the desk's own picture:
    the room's bottom edge is then the desk's, which the bars carry on. With
    `reach` (in the room's frame), the counter the backdrop runs on."""
    ctx.save()
    dx, dy = centre[0] - 384, centre[1] - 512
    ctx.translate(dx, dy)
    local = None if reach is None else (reach[0] - dx, reach[1] - dy, reach[2] - dx, reach[3] - dy)
    desk_drawing(ctx, *DESK_SIZE, local)
    ctx.restore()


def dish(ctx, w, h, colour):
    d.ellipse(ctx, 0, -h * 0.12, w / 2 - 4, h * 0.32)
    d.shape(ctx, d.darker(colour, 0.08), 3)
    d.ellipse(ctx, 0, 0, w / 2 - 4, h * 0.36)
    d.shape(ctx, colour, 3, light=0.5)
    d.ellipse(ctx, 0, 2, w / 2 - 22, h * 0.22)
    d.fill(ctx, d.darker(colour, 0.1), 0.5)


@picture
def soap_plate(ctx, w, h):
    dish(ctx, w, h, d.rgb("#a8dcff"))


@picture
def soap(ctx, w, h):
    # A bar this tall in the middle of its box; the clear margin round it is a
    # fingertip's target.
    h = min(h, 60)
    d.centred_rect(ctx, 0, -2, w - 10, h - 14, 20)
    d.shape(ctx, d.rgb("#ff8fbf"), 3.5, light=0.5)
    d.heart(ctx, 0, 0, h * 0.42)
    d.fill(ctx, (1, 1, 1), 0.55)
    for x, y, r in ((-w * 0.32, h * 0.3, 9), (-w * 0.18, h * 0.38, 6), (w * 0.34, h * 0.3, 7)):
        d.circle(ctx, x, y, r)
        d.fill(ctx, (1, 1, 1), 0.9, preserve=True)
        d.stroke(ctx, d.rgb("#9fd6ff"), 1.8)


def shower_head(ctx, w, h):
    # Handle from the lower right up to the head at the upper left.
    ctx.move_to(w * 0.36, -h * 0.44)
    ctx.curve_to(w * 0.2, -h * 0.1, w * 0.02, h * 0.08, -w * 0.14, h * 0.16)
    d.stroke(ctx, d.rgb("#7a8a96"), 20)
    ctx.move_to(w * 0.36, -h * 0.44)
    ctx.curve_to(w * 0.2, -h * 0.1, w * 0.02, h * 0.08, -w * 0.14, h * 0.16)
    d.stroke(ctx, d.rgb("#dfe8ee"), 14)
    d.circle(ctx, w * 0.3, -h * 0.34, 7)
    d.shape(ctx, d.rgb("#4fa8ec"), 2)
    # Round head facing down.
    d.ellipse(ctx, -w * 0.2, h * 0.2, w * 0.3, h * 0.2, -0.15)
    d.shape(ctx, d.rgb("#cfdbe4"), 3.5, light=0.5)
    d.ellipse(ctx, -w * 0.2, h * 0.08, w * 0.27, h * 0.09, -0.15)
    d.shape(ctx, d.rgb("#4fa8ec"), 2.5, light=0.3)
    for i in range(5):
        d.circle(ctx, -w * 0.38 + i * w * 0.09, h * 0.08 + (2 - abs(i - 2)) * 1.5 + i * 1.3, 2.4)
        d.fill(ctx, (1, 1, 1))


@picture
def shower(ctx, w, h):
    shower_head(ctx, w, h)


def folded_towel(ctx, w, h, colour):
    for i in range(3):
        y = -h * 0.28 + i * h * 0.2
        d.centred_rect(ctx, 0, y, w - 10 - i * 6, h * 0.32, 14)
        d.shape(ctx, colour if i % 2 == 0 else d.lighter(colour, 0.3), 3, light=0.4)
    ctx.move_to(-w * 0.4, h * 0.2)
    ctx.line_to(w * 0.4, h * 0.2)
    d.stroke(ctx, (1, 1, 1), 4, 0.8)


@picture
def desk_towel(ctx, w, h):
    # The folded towel this tall, a clear margin above and below for the finger.
    folded_towel(ctx, w, min(h, 80), TOWEL)


@picture
def big_towel(ctx, w, h):
    ctx.move_to(-w / 2 + 8, h / 2 - 10)
    ctx.curve_to(-w * 0.1, h / 2 - 2, w * 0.1, h / 2 - 18, w / 2 - 8, h / 2 - 8)
    ctx.curve_to(w / 2 - 2, 0, w / 2 - 14, -h * 0.3, w / 2 - 10, -h / 2 + 16)
    ctx.curve_to(w * 0.1, -h / 2 + 6, -w * 0.1, -h / 2 + 20, -w / 2 + 10, -h / 2 + 10)
    ctx.curve_to(-w / 2 + 16, -h * 0.2, -w / 2 + 2, h * 0.2, -w / 2 + 8, h / 2 - 10)
    ctx.close_path()
    path = ctx.copy_path()
    d.shape(ctx, TOWEL, 4, light=0.35)
    ctx.save()
    ctx.append_path(path)
    ctx.clip()
    for y in (-h * 0.28, -h * 0.2):
        ctx.rectangle(-w, y, 2 * w, 7)
    d.fill(ctx, (1, 1, 1), 0.85)
    for x in range(-w // 2 + 20, w // 2, 36):
        d.heart(ctx, x, h * 0.15 + (x % 3) * 6, 14)
    d.fill(ctx, (1, 1, 1), 0.5)
    ctx.restore()


@picture
def scrub_plate(ctx, w, h):
    d.centred_rect(ctx, 0, -4, w - 6, h - 24, 18)
    d.shape(ctx, d.rgb("#d9a36b"), 3, light=0.3)
    d.centred_rect(ctx, 0, 0, w - 26, h - 40, 12)
    d.fill(ctx, d.rgb("#f3d4a8"))


@picture
def scrubber(ctx, w, h):
    # A round bristle pad with a short handle to the right, this tall in the
    # middle of a box a fingertip finds.
    h = min(h, 60)
    d.centred_rect(ctx, w * 0.22, 0, w * 0.5, h * 0.3, h * 0.15)
    d.shape(ctx, d.rgb("#ffb35a"), 3)
    d.ellipse(ctx, -w * 0.16, 0, w * 0.3, h * 0.42)
    d.shape(ctx, d.rgb("#ff7eb6"), 3, light=0.45)
    for i in range(-3, 4):
        for j in (-1, 0, 1):
            d.circle(ctx, -w * 0.16 + i * w * 0.07, j * h * 0.2 + (i % 2) * 3, 2.6)
    d.fill(ctx, (1, 1, 1), 0.85)


@picture
def scrub_jar(ctx, w, h):
    d.centred_rect(ctx, 0, -h * 0.1, w - 14, h * 0.65, 10)
    d.shape(ctx, d.rgb("#ffe2b8"), 3)
    d.centred_rect(ctx, 0, h * 0.3, w - 8, h * 0.3, 8)
    d.shape(ctx, d.rgb("#c58a5a"), 3, light=0.3)
    d.label(ctx, "SCRUB", 0, -h * 0.1, h * 0.3, d.rgb("#a0603a"))


def bowl(ctx, w, h, cream, deco):
    d.ellipse(ctx, 0, h * 0.1, w / 2 - 6, h * 0.2)
    d.shape(ctx, cream, 2.5, light=0.4)
    ctx.move_to(-w / 2 + 6, h * 0.1)
    ctx.curve_to(-w / 2 + 10, -h * 0.45, w / 2 - 10, -h * 0.45, w / 2 - 6, h * 0.1)
    ctx.curve_to(w * 0.25, -h * 0.02, -w * 0.25, -h * 0.02, -w / 2 + 6, h * 0.1)
    ctx.close_path()
    d.shape(ctx, deco, 3, light=0.45)
    d.gloss(ctx, -w * 0.2, -h * 0.15, w * 0.1, h * 0.05, 0.7)


@picture
def pink_bowl(ctx, w, h):
    bowl(ctx, w, h, d.rgb("#ff9cc4"), d.rgb("#ffffff"))
    d.heart(ctx, 0, -h * 0.22, h * 0.22)
    d.fill(ctx, d.rgb("#ff7eb6"))


@picture
def green_bowl(ctx, w, h):
    bowl(ctx, w, h, d.rgb("#9ee0a4"), d.rgb("#ffffff"))
    d.circle(ctx, w * 0.22, h * 0.22, h * 0.16)
    d.shape(ctx, d.rgb("#5dbb5a"), 2)
    d.circle(ctx, w * 0.22, h * 0.22, h * 0.1)
    d.fill(ctx, d.rgb("#d8f5c0"))


def mask_brush(ctx, w, h, tip):
    d.centred_rect(ctx, 0, -h * 0.2, w * 0.32, h * 0.55, w * 0.16)
    d.shape(ctx, d.rgb("#d9a36b"), 2.5, light=0.35)
    d.centred_rect(ctx, 0, h * 0.1, w * 0.44, h * 0.12, 3)
    d.shape(ctx, d.rgb("#cfdbe4"), 2.5)
    ctx.move_to(-w * 0.22, h * 0.16)
    ctx.curve_to(-w * 0.3, h * 0.35, -w * 0.12, h * 0.47, 0, h * 0.47)
    ctx.curve_to(w * 0.12, h * 0.47, w * 0.3, h * 0.35, w * 0.22, h * 0.16)
    ctx.close_path()
    d.shape(ctx, tip, 2.5, light=0.35)


@picture
def pink_brush(ctx, w, h):
    mask_brush(ctx, w, h, d.rgb("#ff8fbf"))


@picture
def green_brush(ctx, w, h):
    mask_brush(ctx, w, h, d.rgb("#7ad488"))


@picture
def cucumber(ctx, w, h):
    h = min(h, 78)  # the slice; the clear margin round it is the finger's target
    d.ellipse(ctx, 0, 0, w / 2 - 3, h / 2 - 3)
    d.shape(ctx, d.rgb("#3f9a45"), 3, light=0.2)
    d.ellipse(ctx, 0, 0, w / 2 - 9, h / 2 - 8)
    d.fill(ctx, d.rgb("#c8eea0"))
    d.ellipse(ctx, 0, 0, w / 2 - 20, h / 2 - 16)
    d.fill(ctx, d.rgb("#e6f8c8"))
    for i in range(8):
        a = i * math.tau / 8
        d.ellipse(ctx, (w / 2 - 24) * math.cos(a), (h / 2 - 18) * math.sin(a), 3, 2, a)
    d.fill(ctx, d.rgb("#9ccf6a"))


def tweezers(open_):
    """Two broad steel blades joined at the back, pink grips, fine tips."""
    @picture
    def run(ctx, w, h):
        tip = (-60, 29)
        end = (56, -28)
        ctx.save()
        length = d.along(ctx, end, tip)
        spread = 0.02 if open_ else 0.0
        steel, grip = d.rgb("#b8c4d8"), d.rgb("#ff6fa8")
        for side in (-1, 1):
            ctx.save()
            ctx.rotate(side * spread)
            # A blade: wide at the joint, narrowing to a point.
            ctx.move_to(-4, side * 1.5)
            ctx.line_to(-4, side * 15)
            ctx.curve_to(length * 0.4, side * 16, length * 0.78, side * 10, length - 1, side * 1.5)
            ctx.line_to(length - 1.5, side * 0.3)
            ctx.line_to(-4, side * 0.5)
            ctx.close_path()
            d.shape(ctx, steel, 3.2, outline=d.rgb("#4a5670"), light=0.5)
            d.centred_rect(ctx, length * 0.42, side * 8.5, length * 0.36, 10, 5)
            d.shape(ctx, grip, 2.2, outline=d.darker(grip, 0.35), light=0.4)
            ctx.move_to(length * 0.1, side * 12.5)
            ctx.line_to(length * 0.8, side * 8)
            d.stroke(ctx, (1, 1, 1), 1.6, 0.7)
            ctx.restore()
        d.circle(ctx, 0, 0, 10)
        d.shape(ctx, d.rgb("#8d9ab8"), 2.6, outline=d.rgb("#4a5670"))
        ctx.restore()
        # A little spark at the tips says where they pinch.
        d.twinkle(ctx, tip[0] + 6, tip[1] - 3, 5)
        d.fill(ctx, (1, 1, 1), 0.95)
    return run


@picture
def cream_tube(ctx, w, h):
    ctx.move_to(-w * 0.42, h * 0.2)
    ctx.line_to(w * 0.2, h * 0.16)
    ctx.line_to(w * 0.2, -h * 0.16)
    ctx.line_to(-w * 0.42, -h * 0.2)
    ctx.close_path()
    d.shape(ctx, d.rgb("#e9d6ff"), 3, light=0.4)
    d.centred_rect(ctx, w * 0.3, 0, w * 0.2, h * 0.3, 5)
    d.shape(ctx, d.rgb("#9a74e0"), 3)
    d.heart(ctx, -w * 0.12, 0, h * 0.2)
    d.fill(ctx, d.rgb("#ff7eb6"))


@picture
def pimple_brush(ctx, w, h):
    """A chunky brush: striped handle, gold band, a round fluffy head of cream."""
    tip = (-58, -25)
    end = (60, 28)
    ctx.save()
    length = d.along(ctx, end, tip)
    handle = d.rgb("#9a6fe8")
    ctx.move_to(0, -7)
    ctx.curve_to(-6, -7, -6, 7, 0, 7)
    ctx.line_to(length * 0.62, 9)
    ctx.line_to(length * 0.62, -9)
    ctx.close_path()
    d.shape(ctx, handle, 3, light=0.45)
    for k in (0.16, 0.3, 0.44):
        ctx.move_to(length * k, -7.5)
        ctx.line_to(length * k + 6, 7.5)
        d.stroke(ctx, d.rgb("#ffd6f0"), 3.2, 0.9)
    d.centred_rect(ctx, length * 0.67, 0, 14, 20, 3)
    d.shape(ctx, d.rgb("#ffc940"), 2.4, light=0.5)
    # The round brush head with a dab of pink cream.
    head_x = length * 0.84
    d.ellipse(ctx, head_x, 0, length * 0.15, 14)
    d.shape(ctx, d.rgb("#fff6fb"), 2.6, outline=d.rgb("#c46aa8"))
    for a in (-0.6, 0.0, 0.6):
        ctx.move_to(head_x - length * 0.1, a * 12)
        ctx.line_to(head_x + length * 0.1, a * 9)
        d.stroke(ctx, d.rgb("#f0c6e0"), 1.6, 0.9)
    d.ellipse(ctx, length - 6, 0, 7, 9)
    d.shape(ctx, d.rgb("#ff8fc0"), 2, light=0.5)
    ctx.restore()


@picture
def invisible_zone(ctx, w, h):
    d.ellipse(ctx, 0, 0, w / 2, h / 2)
    d.fill(ctx, d.rgb("#ffc2e0"), 0.3)


DRAWINGS = {
    "bg_spa.png": room,
    "bg_spa_backdrop.png": room_backdrop,
    "face_1.png": overlay(384, 512, face_picture),
    "eyes_openn.png": overlay(385, 512, open_eyes),
    "close eyes.png": overlay(385, 512, closed_eyes),
    "towel_head.png": overlay(384, 512, towel_wrap),
    "datyface.png": overlay(384, 545, dirt),
    "eyebrow_Spa.png": overlay(382, 594, spa_brows),
    "soapmask.png": overlay(380, 524, soap_mask),
    "2_mask.png": overlay(380, 524, scrub_mask),
    "3_mask.png": overlay(380, 524, pink_mask),
    "pp_mask.png": overlay(380, 524, green_mask),
    "dot.png": invisible_zone,
    "Hide_dot1.png": invisible_zone,
    "pimpale_single.png": pimple,
    "Drops.png": drop,
    "eye mask.png": cucumber,
    "desk.png": desk,
    "plate_1..png": soap_plate,
    "soap_1.png": soap,
    "shower_3.png": shower,
    "towel_4.png": desk_towel,
    "towel.png": big_towel,
    "tool_2_.png": scrub_plate,
    "face scrube_.png": scrubber,
    "clumber tool.png": scrub_jar,
    "pinkmask_tools_.png": pink_bowl,
    "1_brush_2.png": pink_brush,
    "face mask_.png": green_bowl,
    "1_brush.png": green_brush,
    "eyebrowremover_1.png": tweezers(True),
    "eyebrowremover_2.png": tweezers(False),
    "pimple remover_2.png": cream_tube,
    "pimple remover_brush.png": pimple_brush,
}
DRAWINGS.update({f"cut_brow_{n}.png": _hair_strand(n) for n in range(1, 5)})
