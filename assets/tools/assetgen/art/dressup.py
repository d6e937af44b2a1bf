"""The dress-up room: the figure with the carried-over face, everything she
can wear, the drawer thumbnails, the category icons and the room."""

from __future__ import annotations

import math

import cairo

from . import common as c
from . import draw as d
from . import figure as fig
from . import overlay, picture
from .makeup import card, drawer_panel
from .shell import bokeh, round_button, sparkle_field

F = c.DRESS
AX = fig.AXIS


@picture
def room(ctx, w, h):
    ctx.rectangle(-w / 2, -h / 2, w, h)
    grad = cairo.LinearGradient(0, h / 2, 0, -h / 2)
    grad.add_color_stop_rgb(0, *d.rgb("#e6d2ff"))
    grad.add_color_stop_rgb(0.7, *d.rgb("#ffd9ec"))
    grad.add_color_stop_rgb(1, *d.rgb("#ffc9de"))
    ctx.set_source(grad)
    ctx.fill()
    for x in range(-w // 2, w // 2, 56):
        ctx.rectangle(x, -h / 2 + 170, 26, h)
    d.fill(ctx, (1, 1, 1), 0.15)
    bokeh(ctx, w, h, "dressup", [d.rgb("#ffffff"), d.rgb("#ffb3d9")], 8)
    # Floor and a round stage under the figure.
    ctx.rectangle(-w / 2, -h / 2, w, 190)
    ctx.set_source(d.vertical_gradient(ctx, d.rgb("#f7b8d2"), d.rgb("#e892b9")))
    ctx.fill()
    d.ellipse(ctx, AX - 384, -h / 2 + 60, 200, 46)
    d.shape(ctx, d.rgb("#fff0f6"), 5, light=0.3)
    # Curtains at the top corners and a garland of flags.
    for side in (-1, 1):
        ctx.move_to(side * w / 2, h / 2)
        ctx.line_to(side * (w / 2 - 170), h / 2)
        ctx.curve_to(side * (w / 2 - 120), h / 2 - 200, side * (w / 2 - 40), h / 2 - 340, side * w / 2, h / 2 - 380)
        ctx.close_path()
        d.shape(ctx, d.rgb("#d05a98"), 4, light=0.3)
    ctx.move_to(-w / 2, h / 2 - 60)
    ctx.curve_to(-w / 4, h / 2 - 150, w / 4, h / 2 - 150, w / 2, h / 2 - 60)
    d.stroke(ctx, d.rgb("#ffffff"), 3)
    cols = ["#ff6fa8", "#ffd23f", "#7fd0ff", "#9ee0a4", "#b79af0"]
    for i in range(11):
        t = (i + 0.5) / 11
        x = -w / 2 + w * t
        y = h / 2 - 60 - 90 * 4 * t * (1 - t) * 0.9
        ctx.move_to(x - 16, y)
        ctx.line_to(x + 16, y)
        ctx.line_to(x, y - 34)
        ctx.close_path()
        d.shape(ctx, d.rgb(cols[i % 5]), 2.5)
    sparkle_field(ctx, w, h, "dressup-stars", 20, alpha=0.6)


def body_picture(ctx):
    fig.body(ctx, whites=True)


def eyes(n):
    def run(ctx):
        c.irises(ctx, F)
        c.lashes(ctx, F, n, closed=False)
    return run


def _eye_box():
    return (F.cx - 50, F.eye_y - 9, F.cx + 50, F.eye_y + 9)


# --- worn pieces --------------------------------------------------------------

NECKLACES = [
    ("#f2c14e", "heart"), ("#fff5fa", "pearls"), ("#ff6fa8", "beads"), ("#7fd0ff", "drop"),
    ("#f2c14e", "star"), ("#b79af0", "choker"), ("#9ee0a4", "flower"), ("#e8e8f0", "moon"),
    ("#ff8a3d", "beads"), ("#d0342c", "cherry"),
]


def necklace(ctx, n, cx=AX, top=724, low=700, half=26):
    colour, kind = NECKLACES[n - 1]
    col = d.rgb(colour)
    gold = d.rgb("#e0a82e")

    def chain_point(t):
        x = cx - half + 2 * half * t
        y = top - (top - low) * math.sin(math.pi * t)
        return x, y
    if kind in ("pearls", "beads"):
        for i in range(13):
            x, y = chain_point(i / 12)
            d.circle(ctx, x, y, 3.2 if kind == "pearls" else 3.6)
            ccol = col if kind == "pearls" else d.rgb(["#ff6fa8", "#ffd23f", "#7fd0ff"][i % 3]) if n == 3 else col
            d.radial_shape(ctx, ccol, x, y, 3.4, line=0.8)
        return
    if kind == "choker":
        ctx.move_to(cx - half * 0.55, top - 6)
        ctx.curve_to(cx - half * 0.3, top - 12, cx + half * 0.3, top - 12, cx + half * 0.55, top - 6)
        d.stroke(ctx, d.darker(col, 0.3), 6)
        ctx.move_to(cx - half * 0.55, top - 6)
        ctx.curve_to(cx - half * 0.3, top - 12, cx + half * 0.3, top - 12, cx + half * 0.55, top - 6)
        d.stroke(ctx, col, 3.5)
        d.circle(ctx, cx, top - 14, 4)
        d.shape(ctx, d.rgb("#ffffff"), 1)
        return
    ctx.move_to(*chain_point(0))
    for i in range(1, 21):
        ctx.line_to(*chain_point(i / 20))
    d.stroke(ctx, gold, 1.8)
    x, y = cx, low - 6
    if kind == "heart":
        d.heart(ctx, x, y, 14)
    elif kind == "drop":
        ctx.move_to(x, y + 7)
        ctx.curve_to(x + 7, y, x + 6, y - 8, x, y - 8)
        ctx.curve_to(x - 6, y - 8, x - 7, y, x, y + 7)
        ctx.close_path()
    elif kind == "star":
        d.star(ctx, x, y, 8, 3.5)
    elif kind == "flower":
        d.flower(ctx, x, y, 8)
    elif kind == "moon":
        ctx.new_sub_path()
        ctx.arc(x, y, 7, 0, math.tau)
        ctx.new_sub_path()
        ctx.arc_negative(x + 3.5, y + 2, 5.5, math.tau, 0)
        ctx.set_fill_rule(1)  # even-odd: a crescent
    elif kind == "cherry":
        d.circle(ctx, x - 4, y - 2, 4.5)
        d.circle(ctx, x + 4, y - 3, 4.5)
    d.shape(ctx, col, 1.3, light=0.45)
    ctx.set_fill_rule(0)
    if kind == "flower":
        d.circle(ctx, x, y, 3)
        d.fill(ctx, d.rgb("#ffd23f"))


BRACELETS = [
    ("#ff6fa8", "beads"), ("#f2c14e", "cuff"), ("#fff5fa", "pearls"), ("#7fd0ff", "band"),
    ("#9ee0a4", "charm"), ("#b79af0", "beads"), ("#ff8a3d", "cuff"), ("#e8e8f0", "charm"),
    ("#d0342c", "band"), ("#3ccfcf", "pearls"),
]


def bracelet_at(ctx, x, y, angle, n, scale=1.0):
    colour, kind = BRACELETS[n - 1]
    col = d.rgb(colour)
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.scale(scale, scale)
    if kind in ("beads", "pearls"):
        for i in range(7):
            bx = -10 + i * 20 / 6
            by = -3 + 1.5 * math.sin(i)
            d.circle(ctx, bx, by, 3.3)
            bcol = d.rgb(["#ff6fa8", "#ffd23f", "#7fd0ff", "#9ee0a4"][i % 4]) if (kind == "beads" and n == 1) else col
            d.radial_shape(ctx, bcol, bx, by, 3.3, line=0.8)
    else:
        d.centred_rect(ctx, 0, -2, 24, 9 if kind == "cuff" else 6, 3)
        d.shape(ctx, col, 1.5, light=0.5)
        if kind == "cuff":
            d.circle(ctx, 0, -2, 2.6)
            d.fill(ctx, d.rgb("#ff5fa2"))
        if kind == "charm":
            d.heart(ctx, 4, -10, 8)
            d.shape(ctx, d.rgb("#ff6fa8") if n == 5 else d.rgb("#7fd0ff"), 1)
    ctx.restore()


def bracelets(ctx, n):
    for side in (-1, 1):
        # Along the forearm, which leans outwards.
        bracelet_at(ctx, AX + side * (fig.WRIST_DX - 1), fig.WRIST_Y + 2, side * -0.25, n)


GLASSES = [
    ("#ff5fa2", "round", False), ("#3a2a3a", "cat", True), ("#7fd0ff", "heart", False),
    ("#f2c14e", "star", True), ("#9a74e0", "square", False), ("#ff8a3d", "round", True),
    ("#3ccfcf", "cat", False), ("#d0342c", "heart", True), ("#e8e8f0", "aviator", True),
    ("#9ee0a4", "square", True),
]


def lens_path(ctx, x, y, r, kind, side):
    if kind == "round":
        d.circle(ctx, x, y, r)
    elif kind == "square":
        d.centred_rect(ctx, x, y, r * 2.1, r * 1.7, r * 0.4)
    elif kind == "heart":
        d.heart(ctx, x, y, r * 2.2)
    elif kind == "star":
        d.star(ctx, x, y, r * 1.25, r * 0.62)
    elif kind == "cat":
        ctx.move_to(x - r, y + r * 0.3)
        ctx.curve_to(x - r * 0.4, y + r * 0.7, x + r * 0.6, y + r * 0.9, x + side * r * 1.2 if side > 0 else x + r, y + r * 0.9)
        ctx.curve_to(x + r * 1.1, y - r * 0.6, x + r * 0.2, y - r, x - r * 0.2, y - r * 0.8)
        ctx.curve_to(x - r * 0.9, y - r * 0.6, x - r * 1.1, y, x - r, y + r * 0.3)
        ctx.close_path()
    else:  # aviator
        ctx.move_to(x - r, y + r * 0.6)
        ctx.line_to(x + r, y + r * 0.6)
        ctx.curve_to(x + r * 1.1, y - r * 0.4, x + r * 0.4, y - r * 1.1, x, y - r * 1.0)
        ctx.curve_to(x - r * 0.8, y - r * 0.9, x - r * 1.1, y - r * 0.2, x - r, y + r * 0.6)
        ctx.close_path()


def glasses(ctx, n, cx=AX, y=F.eye_y, dx=F.eye_dx, r=14.5, lw=2.6):
    colour, kind, sun = GLASSES[n - 1]
    col = d.rgb(colour)
    for side in (-1, 1):
        x = cx + side * dx
        ctx.save()
        if kind == "cat" and side < 0:
            ctx.translate(2 * x, 0)
            ctx.scale(-1, 1)
        lens_path(ctx, x, y, r, kind, 1)
        if sun:
            ctx.set_source(d.vertical_gradient(ctx, d.rgb("#5a4a6a"), d.rgb("#2a2030"), 0.8))
            ctx.fill_preserve()
        else:
            ctx.set_source_rgba(0.85, 0.95, 1, 0.3)
            ctx.fill_preserve()
        ctx.restore()
        d.stroke(ctx, col, lw)
        ctx.save()
        if kind == "cat" and side < 0:
            ctx.translate(2 * x, 0)
            ctx.scale(-1, 1)
        lens_path(ctx, x, y, r, kind, 1)
        ctx.restore()
        d.stroke(ctx, d.darker(col, 0.35), lw * 0.35)
        d.gloss(ctx, x - r * 0.35, y + r * 0.35, r * 0.35, r * 0.2, 0.7, -0.4)
        ctx.move_to(x + side * r * 1.02, y + r * 0.3)
        ctx.line_to(cx + side * (dx + r * 2.3), y + r * 0.45)
        d.stroke(ctx, col, lw)
    ctx.move_to(cx - dx + r * 0.95, y + r * 0.2)
    ctx.curve_to(cx - 4, y + r * 0.6, cx + 4, y + r * 0.6, cx + dx - r * 0.95, y + r * 0.2)
    d.stroke(ctx, col, lw)


BAGS = [
    ("#ff6fa8", "heart"), ("#7fd0ff", "tote"), ("#ffd23f", "round"), ("#9a74e0", "clutch"),
    ("#ff8a3d", "tote"), ("#3ccfcf", "round"), ("#d0342c", "heart"), ("#9ee0a4", "clutch"),
    ("#e8c8f0", "star"), ("#c58a5a", "tote"),
]


def bag(ctx, n, x=AX + 140, y=575, s=1.0):
    colour, kind = BAGS[n - 1]
    col = d.rgb(colour)
    # The handle hangs over her forearm.
    ctx.move_to(x - 34 * s, y + 14 * s)
    ctx.curve_to(x - 62 * s, y + 70 * s, x - 8 * s, y + 84 * s, x + 10 * s, y + 16 * s)
    d.stroke(ctx, d.darker(col, 0.3), 6 * s)
    ctx.move_to(x - 34 * s, y + 14 * s)
    ctx.curve_to(x - 62 * s, y + 70 * s, x - 8 * s, y + 84 * s, x + 10 * s, y + 16 * s)
    d.stroke(ctx, col, 3 * s)
    if kind == "heart":
        d.heart(ctx, x - 4 * s, y - 4 * s, 84 * s)
    elif kind == "round":
        d.circle(ctx, x - 4 * s, y - 8 * s, 34 * s)
    elif kind == "clutch":
        d.centred_rect(ctx, x - 4 * s, y - 4 * s, 86 * s, 46 * s, 12 * s)
    elif kind == "star":
        d.star(ctx, x - 4 * s, y - 8 * s, 42 * s, 22 * s)
    else:
        ctx.move_to(x - 40 * s, y + 18 * s)
        ctx.line_to(x + 32 * s, y + 18 * s)
        ctx.line_to(x + 38 * s, y - 40 * s)
        ctx.line_to(x - 46 * s, y - 40 * s)
        ctx.close_path()
    d.shape(ctx, col, 2.6 * s, light=0.4)
    if kind == "clutch":
        ctx.move_to(x - 46 * s, y + 14 * s)
        ctx.line_to(x - 4 * s, y - 8 * s)
        ctx.line_to(x + 38 * s, y + 14 * s)
        d.stroke(ctx, d.darker(col, 0.3), 2.2 * s)
        d.circle(ctx, x - 4 * s, y - 8 * s, 5 * s)
        d.shape(ctx, d.rgb("#ffd23f"), 1.5 * s)
    elif kind == "tote":
        d.centred_rect(ctx, x - 4 * s, y - 10 * s, 44 * s, 12 * s, 4 * s)
        d.fill(ctx, (1, 1, 1), 0.7)
    else:
        d.circle(ctx, x - 4 * s, y - 4 * s, 6 * s)
        d.shape(ctx, d.rgb("#ffd23f"), 1.5 * s)
    d.gloss(ctx, x - 16 * s, y + 2 * s, 10 * s, 6 * s, 0.6)


SHOES = [
    ("#ff6fa8", "flat"), ("#7fd0ff", "sneaker"), ("#ffd23f", "sandal"), ("#9a74e0", "boot"),
    ("#d0342c", "heel"), ("#3ccfcf", "sneaker"), ("#fff5fa", "flat"), ("#ff8a3d", "boot"),
    ("#c58a5a", "sandal"),
]


def shoe(ctx, x, y, side, n, s=1.0):
    colour, kind = SHOES[n - 1]
    col = d.rgb(colour)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(side * s, s)
    if kind == "boot":
        d.rounded_rect(ctx, -14, 0, 24, 36, 7)
        d.shape(ctx, col, 2.2, light=0.35)
    if kind == "heel":
        ctx.move_to(-14, -2)
        ctx.line_to(-16, -12)
        d.stroke(ctx, d.darker(col, 0.3), 4)
    d.ellipse(ctx, 6, 4, 25, 12, 0.05)
    d.shape(ctx, col, 2.2, light=0.4)
    if kind == "sneaker":
        ctx.move_to(-20, -2)
        ctx.line_to(30, -2)
        d.stroke(ctx, (1, 1, 1), 4)
        for i in range(3):
            ctx.move_to(2 + i * 6, 14)
            ctx.line_to(8 + i * 6, 8)
        d.stroke(ctx, (1, 1, 1), 2)
    elif kind == "flat":
        for k in (-1, 1):
            ctx.move_to(18, 10)
            ctx.line_to(18 + 7, 10 + k * 5)
            ctx.line_to(18 + 7, 10 - k * 5)
        d.fill(ctx, d.rgb("#ffffff") if n == 1 else d.rgb("#ff6fa8"))
    elif kind == "sandal":
        ctx.move_to(-10, 16)
        ctx.line_to(-10, 0)
        ctx.move_to(10, 16)
        ctx.line_to(10, 0)
        d.stroke(ctx, d.darker(col, 0.25), 3)
        d.flower(ctx, 18, 10, 6)
        d.fill(ctx, (1, 1, 1))
    elif kind == "heel":
        d.heart(ctx, 16, 10, 9)
        d.fill(ctx, (1, 1, 1), 0.85)
    elif kind == "boot":
        d.circle(ctx, -2, 28, 4)
        d.fill(ctx, d.rgb("#ffd23f"))
    d.gloss(ctx, 6, 10, 10, 4, 0.6)
    ctx.restore()


def shoes(ctx, n):
    for side in (-1, 1):
        shoe(ctx, AX + side * fig.LEG_DX + side * 6, fig.FOOT_Y, side, n)


# --- thumbnails -------------------------------------------------------------

def fitted(ctx, w, h, box, painter, margin=8):
    x0, y0, x1, y1 = box
    k = min((w - margin * 2) / (x1 - x0), (h - margin * 2) / (y1 - y0))
    ctx.save()
    ctx.scale(k, k)
    ctx.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
    painter(ctx)
    ctx.restore()


def thumb(box, painter):
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        fitted(ctx, w, h, box, painter)
    return run


DRESS_BOX = (AX - 150, 95, AX + 150, 660)


@picture
def dress_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#ff6fa8"))
    fitted(ctx, w, h, (AX - 160, 80, AX + 160, 680), lambda x: fig.dress(x, 1), 16)


@picture
def necklace_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#f0b43c"))
    fitted(ctx, w, h, (AX - 32, 684, AX + 32, 730), lambda x: necklace(x, 1), 14)


@picture
def bracelet_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#3fc79a"))
    fitted(ctx, w, h, (-16, -16, 16, 14), lambda x: bracelet_at(x, 0, 0, 0, 1), 16)


@picture
def glasses_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#5f8ee0"))
    fitted(ctx, w, h, (AX - 66, F.eye_y - 20, AX + 66, F.eye_y + 20), lambda x: glasses(x, 1), 12)


@picture
def bag_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#e0605a"))
    fitted(ctx, w, h, (AX + 90, 520, AX + 190, 660), lambda x: bag(x, 1), 16)


@picture
def shoe_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#9a6ad0"))
    fitted(ctx, w, h, (-24, -12, 36, 22), lambda x: shoe(x, 0, 0, 1, 1), 14)


DRAWINGS = {
    "bg of dressup section.png": room,
    "body_DU.png": overlay(380, 450, body_picture),
    # Its box is a sliver at the waist; the whites are part of the body until it grows.
    "Du_eyeswhite.png": overlay(379, 449, lambda ctx: c.eye_whites(ctx, F), needs=_eye_box()),
    "desk dressup objects.png": drawer_panel,
    "dress_icon.png": dress_icon,
    "neackless_icon.png": necklace_icon,
    "bracelet_icon.png": bracelet_icon,
    "gogals_icon.png": glasses_icon,
    "bag_icon.png": bag_icon,
    "shoo_icon.png": shoe_icon,
}


def _bind(fn, n):
    return lambda ctx: fn(ctx, n)


for _n in range(1, 11):
    DRAWINGS[f"Du_hair_{_n}.png"] = overlay(331, 755, _bind(lambda ctx, n: c.hair(ctx, F, n), _n))
    DRAWINGS[f"Du_shadow_{_n}.png"] = overlay(352, 809, _bind(lambda ctx, n: c.shadow(ctx, F, n, False), _n))
    DRAWINGS[f"Du_Earings_{_n}.png"] = overlay(353, 758, _bind(lambda ctx, n: c.earrings(ctx, F, n), _n))
    DRAWINGS[f"big_dress_{_n}.png"] = overlay(350, 375, _bind(fig.dress, _n))
    DRAWINGS[f"small_dress_{_n}.png"] = thumb(DRESS_BOX, _bind(fig.dress, _n))
    DRAWINGS[f"big_neackless_{_n}.png"] = overlay(353, 708, _bind(necklace, _n))
    DRAWINGS[f"small_neackless_{_n}.png"] = thumb((AX - 30, 688, AX + 30, 728), _bind(necklace, _n))
    DRAWINGS[f"big_bracelet_{_n}.png"] = overlay(351, 510, _bind(bracelets, _n))
    DRAWINGS[f"small_bracelet_{_n}.png"] = thumb((-16, -16, 16, 12), _bind(lambda ctx, n: bracelet_at(ctx, 0, 0, 0, n), _n))
    DRAWINGS[f"big_gogals_{_n}.png"] = overlay(350, 802, _bind(glasses, _n))
    DRAWINGS[f"small_gogals_{_n}.png"] = thumb((AX - 66, F.eye_y - 24, AX + 66, F.eye_y + 24), _bind(glasses, _n))
    DRAWINGS[f"big_bags_{_n}.png"] = overlay(493, 596, _bind(bag, _n))
    DRAWINGS[f"small_bag_{_n}.png"] = thumb((AX + 90, 520, AX + 190, 665), _bind(bag, _n))
for _n in range(1, 10):
    DRAWINGS[f"Du_Eyes_{_n}.png"] = overlay(353, 804, eyes(_n))
    DRAWINGS[f"big_shoo_{_n}.png"] = overlay(347, 56, _bind(shoes, _n))
    DRAWINGS[f"small_shoo_{_n}.png"] = thumb((-30, -16, 40, 40), _bind(lambda ctx, n: shoe(ctx, 0, 0, 1, n), _n))
for _n in range(1, 7):
    DRAWINGS[f"Du_EyeLiner_{_n}.png"] = overlay(352, 805, _bind(lambda ctx, n: c.liner(ctx, F, n, False), _n))
for _n in range(1, 5):
    DRAWINGS[f"Du_EyeBrow_{_n}.png"] = overlay(352, 821, _bind(lambda ctx, n: c.brows(ctx, F, n), _n))
for _n in range(1, 17):
    DRAWINGS[f"Du_lips_{_n}.png"] = overlay(353, 761, _bind(lambda ctx, n: c.lips(ctx, F, n), _n))
