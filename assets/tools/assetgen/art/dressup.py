"""The dress-up room: the figure with the carried-over face, everything she
can wear, the drawer thumbnails, the category icons and the room."""

from __future__ import annotations

import cairo

from . import draw as d
from . import face_makeup as m
from . import figure as fig
from . import girl as g
from . import overlay, picture
from .wardrobe import bag, bracelet_at, bracelet_ring, bracelets, glasses, necklace, shoe, shoes
from .makeup import card, drawer_panel, fitted, ink_box
from .backdrop import backdrop, bezier, repeat_from, scatter, soft_light, sparkles
from .shell import EDGE_BAND, bokeh, round_button, sparkle_field

F = g.DRESS
AX = fig.AXIS


LIGHTS = [d.rgb("#ffffff"), d.rgb("#ffb3d9")]
CURTAIN = d.rgb("#d05a98")
FLAGS = ["#ff6fa8", "#ffd23f", "#7fd0ff", "#9ee0a4", "#b79af0"]
FLOOR_TOP = 190  # above the picture's bottom edge


def wall(ctx, w, h, reach):
    """The wall and its stripes over reach (x0, y0, x1, y1), in step with the
    design area's."""
    x0, y0, x1, y1 = reach
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    grad = cairo.LinearGradient(0, h / 2, 0, -h / 2)
    grad.add_color_stop_rgb(0, *d.rgb("#e6d2ff"))
    grad.add_color_stop_rgb(0.7, *d.rgb("#ffd9ec"))
    grad.add_color_stop_rgb(1, *d.rgb("#ffc9de"))
    ctx.set_source(grad)
    ctx.fill()
    for x in repeat_from(-w // 2, 56, x0, x1):
        ctx.rectangle(x, -h / 2 + 170, 26, max(h, y1 + h / 2 - 170))
    d.fill(ctx, (1, 1, 1), 0.15)


def floor(ctx, w, h, reach):
    x0, y0, x1, _ = reach
    ctx.rectangle(x0, y0, x1 - x0, -h / 2 + FLOOR_TOP - y0)
    grad = cairo.LinearGradient(0, -h / 2 + FLOOR_TOP, 0, -h / 2)
    grad.add_color_stop_rgb(0, *d.rgb("#f7b8d2"))
    grad.add_color_stop_rgb(1, *d.rgb("#e892b9"))
    ctx.set_source(grad)
    ctx.fill()


def curtain_fill(ctx, w, h):
    """The curtains' soft top light, the same however far their cloth runs."""
    grad = cairo.LinearGradient(0, h / 2 + 10, 0, h / 2 - 386)
    grad.add_color_stop_rgb(0, *d.lighter(CURTAIN, 0.3))
    grad.add_color_stop_rgb(1, *d.darker(CURTAIN, 0.08))
    ctx.set_source(grad)
    ctx.fill_preserve()
    d.stroke(ctx, d.outline_of(CURTAIN), 4)


def curtains_beyond(ctx, w, h, reach):
    """The curtains as the picture shows them at its top corners, run on: up
    to a valance over the top and, beside the picture, swept aside and down
    to the floor, with folds clear of the picture."""
    x0, y0, x1, y1 = reach
    for side in (-1, 1):
        far = (x1 if side > 0 else -x0) + 20
        hem = -h / 2 + FLOOR_TOP - 14
        # Above the picture the inner edge leans on as the picture's curve
        # leaves its top edge, up under the valance.
        ctx.move_to(side * far, y1 + 20)
        ctx.line_to(side * (w / 2 - 215), y1 + 20)
        ctx.line_to(side * (w / 2 - 215), h / 2 + 170)
        ctx.curve_to(side * (w / 2 - 215), h / 2 + 110, side * (w / 2 - 183), h / 2 + 52, side * (w / 2 - 170), h / 2)
        ctx.curve_to(side * (w / 2 - 120), h / 2 - 200, side * (w / 2 - 40), h / 2 - 340, side * w / 2, h / 2 - 380)
        ctx.curve_to(side * (w / 2 + 40), h / 2 - 420, side * (w / 2 + 120), -h / 2 + 420, side * (w / 2 + 150), hem)
        ctx.line_to(side * far, hem)
        ctx.close_path()
        ctx.save()
        curtain_fill(ctx, w, h)
        ctx.restore()
        # Folds: beside the picture down the swept cloth, above it in the top bar.
        for k, dx in enumerate((70, 150, 240, 340, 450)):
            ctx.move_to(side * (w / 2 + dx), y1)
            ctx.curve_to(side * (w / 2 + dx), h / 2 - 300, side * (w / 2 + dx + 90), -h / 2 + 400,
                         side * (w / 2 + dx + 120), hem + 10)
        d.stroke(ctx, d.darker(CURTAIN, 0.25), 6, 0.35)
        # Over the picture the folds fade out before they reach its edge.
        for dx in (-130, -70):
            ctx.move_to(side * (w / 2 + dx), y1)
            ctx.line_to(side * (w / 2 + dx), h / 2 + 30)
        fade = cairo.LinearGradient(0, h / 2 + 200, 0, h / 2 + 30)
        fade.add_color_stop_rgba(0, *d.darker(CURTAIN, 0.25), 0.35)
        fade.add_color_stop_rgba(1, *d.darker(CURTAIN, 0.25), 0)
        ctx.set_source(fade)
        ctx.set_line_width(6)
        ctx.stroke()
    # The valance the curtains hang from, over the top bar.
    bottom = h / 2 + 150
    ctx.move_to(x0 - 20, y1 + 20)
    ctx.line_to(x0 - 20, bottom)
    for x in repeat_from(-w / 2, 96, x0 - 20, x1 + 20):
        ctx.curve_to(x + 20, bottom - 40, x + 76, bottom - 40, x + 96, bottom)
    ctx.line_to(x1 + 120, y1 + 20)
    ctx.close_path()
    d.shape(ctx, d.darker(CURTAIN, 0.1), 4, light=0.25)


def flag(ctx, x, y, colour):
    ctx.move_to(x - 16, y)
    ctx.line_to(x + 16, y)
    ctx.line_to(x, y - 34)
    ctx.close_path()
    d.shape(ctx, d.rgb(colour), 2.5)


def garland_beyond(ctx, w, h):
    """The string of flags leaves the picture's sides rising, as it meets
    them, to a pin, and hangs on in swags from pin to pin."""
    for side in (-1, 1):
        start = (side * w / 2, h / 2 - 60)
        pin = (side * (w / 2 + 230), h / 2 - 20)
        ctx.move_to(*start)
        ctx.curve_to(side * (w / 2 + 96), h / 2 - 15, side * (w / 2 + 180), h / 2 - 20, *pin)
        swags = []
        for n in range(2):
            a = (pin[0] + side * 620 * n, pin[1])
            b = (a[0] + side * 620, pin[1])
            c1, c2 = (a[0] + side * 155, pin[1] - 120), (a[0] + side * 465, pin[1] - 120)
            ctx.curve_to(*c1, *c2, *b)
            swags.append((a, c1, c2, b))
        d.stroke(ctx, d.rgb("#ffffff"), 3)
        i = 0
        for swag in swags:
            for j in range(7):
                x, y = bezier(*swag, 0.12 + 0.76 * j / 6)
                flag(ctx, x, y, FLAGS[i % 5])
                i += 1
            d.circle(ctx, *swag[0], 7)
            d.shape(ctx, d.rgb("#ffd23f"), 2)


@picture
def room(ctx, w, h):
    reach = (-w / 2, -h / 2, w / 2, h / 2)
    wall(ctx, w, h, reach)
    bokeh(ctx, w, h, "dressup", LIGHTS, 8, inset=EDGE_BAND)
    # Floor and a round stage under the figure.
    floor(ctx, w, h, reach)
    # A pool of light on the floor where she stands, fading out well above
    # the picture's bottom edge.
    d.soft_spot(ctx, AX - 384, -h / 2 + 86, 210, 42, d.rgb("#fff6fa"), 0.9)
    # Curtains at the top corners and a garland of flags.
    # Their outline runs past the picture's edges: the edges show the cloth
    # itself, which the bars of a wider or taller screen carry on.
    for side in (-1, 1):
        ctx.move_to(side * (w / 2 + 10), h / 2 + 10)
        ctx.line_to(side * (w / 2 - 170), h / 2 + 10)
        ctx.line_to(side * (w / 2 - 170), h / 2)
        ctx.curve_to(side * (w / 2 - 120), h / 2 - 200, side * (w / 2 - 40), h / 2 - 340, side * w / 2, h / 2 - 380)
        ctx.line_to(side * (w / 2 + 10), h / 2 - 386)
        ctx.close_path()
        d.shape(ctx, CURTAIN, 4, light=0.3)
    ctx.move_to(-w / 2, h / 2 - 60)
    ctx.curve_to(-w / 4, h / 2 - 150, w / 4, h / 2 - 150, w / 2, h / 2 - 60)
    d.stroke(ctx, d.rgb("#ffffff"), 3)
    for i in range(11):
        t = 0.09 + 0.82 * i / 10
        x = -w / 2 + w * t
        y = h / 2 - 60 - 90 * 4 * t * (1 - t) * 0.9
        flag(ctx, x, y, FLAGS[i % 5])
    sparkle_field(ctx, w, h, "dressup-stars", 20, alpha=0.6, inset=EDGE_BAND + 16)


@backdrop
def room_backdrop(ctx, w, h, reach):
    wall(ctx, w, h, reach)
    above_floor = -h / 2 + FLOOR_TOP
    scatter("dressup-lights", 8, reach, w, h, (40, 130), lambda rnd, x, y, r: soft_light(ctx, rnd, x, y, r, LIGHTS),
            below=above_floor)
    floor(ctx, w, h, reach)
    curtains_beyond(ctx, w, h, reach)
    garland_beyond(ctx, w, h)
    scatter("dressup-stars", 20, reach, w, h, (5, 14), lambda rnd, x, y, r: sparkles(ctx, rnd, x, y, r, alpha=0.6),
            below=above_floor)


def eyes(n):
    def run(ctx):
        g.irises(ctx, F)
        m.lashes(ctx, F, n, closed=False)
    return run


def _eye_box():
    return (F.cx - 50, F.eye_y - 9, F.cx + 50, F.eye_y + 9)


# --- thumbnails -------------------------------------------------------------

def thumb(painter, margin=8):
    """The item as large as its card holds it: each fitted to its own box, so
    a short dress or a small charm fills the card like a long gown."""
    @picture
    def run(ctx, w, h):
        card(ctx, w, h)
        fitted(ctx, w, h, ink_box(painter), painter, margin)
    return run


DRESS_BOX = (AX - 150, 95, AX + 150, 660)
BAG_BOX = (fig.GRIP[0] - 50, 536, fig.GRIP[0] + 66, 662)
# The pair, as she wears them.
SHOE_BOX = (AX - 52, 22, AX + 52, 88)
BRACELET_BOX = (-16, -16, 16, 14)


def shoe_pair(ctx, n):
    """The pair side by side, heel to heel as on a shop shelf."""
    for side in (-1, 1):
        ctx.save()
        ctx.translate(-side * (fig.leg_dx(side)[2] - 15), 0)
        shoe(ctx, side, n)
        ctx.restore()


@picture
def dress_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#ff6fa8"))
    fitted(ctx, w, h, (AX - 160, 80, AX + 160, 680), lambda x: fig.dress(x, 1), 16)


@picture
def necklace_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#f0b43c"))
    fitted(ctx, w, h, (AX - 28, 636, AX + 28, 694), lambda x: necklace(x, 1), 14)


@picture
def bracelet_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#3fc79a"))
    fitted(ctx, w, h, BRACELET_BOX, lambda x: bracelet_at(x, 0, 0, 0, 1), 16)


@picture
def glasses_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#5f8ee0"))
    fitted(ctx, w, h, (AX - 100, F.eye_y - 30, AX + 100, F.eye_y + 30), lambda x: glasses(x, 1, lw=9), 12)


@picture
def bag_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#e0605a"))
    fitted(ctx, w, h, BAG_BOX, lambda x: bag(x, 1, held=False), 16)


@picture
def shoe_icon(ctx, w, h):
    round_button(ctx, w, h, d.rgb("#9a6ad0"))
    fitted(ctx, w, h, SHOE_BOX, lambda x: shoes(x, 1), 12)


DRAWINGS = {
    "bg of dressup section_backdrop.png": room_backdrop,
    "bg of dressup section.png": room,
    "body_DU.png": overlay(380, 450, fig.body),
    # Its box is a sliver at the waist; the whites are part of the body until it grows.
    "Du_eyeswhite.png": overlay(379, 449, lambda ctx: g.eye_whites(ctx, F), needs=_eye_box()),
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
    DRAWINGS[f"Du_hair_{_n}.png"] = overlay(331, 755, _bind(lambda ctx, n: g.hair(ctx, F, n, body=fig.silhouette), _n))
    DRAWINGS[f"Du_shadow_{_n}.png"] = overlay(352, 809, _bind(lambda ctx, n: m.shadow(ctx, F, n, False), _n))
    DRAWINGS[f"Du_Earings_{_n}.png"] = overlay(353, 758, _bind(lambda ctx, n: m.earrings(ctx, F, n), _n))
    DRAWINGS[f"big_dress_{_n}.png"] = overlay(350, 375, _bind(fig.dress, _n))
    DRAWINGS[f"small_dress_{_n}.png"] = thumb(_bind(fig.dress, _n))
    DRAWINGS[f"big_neackless_{_n}.png"] = overlay(353, 708, _bind(necklace, _n))
    DRAWINGS[f"small_neackless_{_n}.png"] = thumb(_bind(lambda ctx, n: necklace(ctx, n, charm=2.4), _n), margin=7)
    DRAWINGS[f"big_bracelet_{_n}.png"] = overlay(351, 510, _bind(bracelets, _n))
    DRAWINGS[f"small_bracelet_{_n}.png"] = thumb(_bind(bracelet_ring, _n))
    DRAWINGS[f"big_gogals_{_n}.png"] = overlay(350, 802, _bind(glasses, _n))
    DRAWINGS[f"small_gogals_{_n}.png"] = thumb(_bind(lambda ctx, n: glasses(ctx, n, lw=9), _n))
    DRAWINGS[f"big_bags_{_n}.png"] = overlay(493, 596, _bind(bag, _n))
    DRAWINGS[f"small_bag_{_n}.png"] = thumb(_bind(lambda ctx, n: bag(ctx, n, held=False), _n))
for _n in range(1, 10):
    DRAWINGS[f"Du_Eyes_{_n}.png"] = overlay(353, 804, eyes(_n))
    DRAWINGS[f"big_shoo_{_n}.png"] = overlay(347, 56, _bind(shoes, _n))
    DRAWINGS[f"small_shoo_{_n}.png"] = thumb(_bind(shoe_pair, _n))
for _n in range(1, 7):
    DRAWINGS[f"Du_EyeLiner_{_n}.png"] = overlay(352, 805, _bind(lambda ctx, n: m.liner(ctx, F, n, False), _n))
for _n in range(1, 5):
    DRAWINGS[f"Du_EyeBrow_{_n}.png"] = overlay(352, 821, _bind(lambda ctx, n: m.brows(ctx, F, n), _n))
for _n in range(1, 17):
    DRAWINGS[f"Du_lips_{_n}.png"] = overlay(353, 761, _bind(lambda ctx, n: m.lips(ctx, F, n), _n))
