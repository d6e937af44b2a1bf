"""What the girl wears in the dress-up room, drawn on her figure (design
coordinates): necklaces, bracelets, glasses, bags and shoes, each a named row
of its table and each cut to the pose of the figure."""

from __future__ import annotations

import math
from typing import NamedTuple

from . import draw as d
from . import face_makeup as m
from . import figure as fig
from . import girl as g

F = g.DRESS
AX = fig.AXIS


NECKLACES = [
    m.Tint("#f2c14e", "heart"), m.Tint("#fff5fa", "pearls"), m.Tint("#ff6fa8", "beads"), m.Tint("#7fd0ff", "drop"),
    m.Tint("#f2c14e", "star"), m.Tint("#b79af0", "choker"), m.Tint("#9ee0a4", "flower"), m.Tint("#e8e8f0", "moon"),
    m.Tint("#ff8a3d", "beads"), m.Tint("#d0342c", "cherry"),
]


# A worn necklace lies at her collarbone: its chain from the sides of her neck
# where it meets the shoulders, dipping onto her chest, the charm below it.
NECK_SIDE_Y = fig.NECK_BASE_Y + 2
COLLAR_Y = 662


def necklace(ctx, n, cx=AX, top=NECK_SIDE_Y, low=COLLAR_Y, half=fig.NECK_W + 9, charm=1.7):
    """Round the base of her neck: the chain from the sides of the neck to the
    collarbone, the charm on her chest, `charm` times its drawn size."""
    colour, kind = NECKLACES[n - 1]
    col = d.rgb(colour)
    gold = d.rgb("#e0a82e")

    def chain_point(t):
        x = cx - half + 2 * half * t
        y = top - (top - low) * math.sin(math.pi * t) ** 0.8
        return x, y
    if kind in ("pearls", "beads"):
        count = 15
        for i in range(count):
            x, y = chain_point(i / (count - 1))
            r = (2.4 if kind == "pearls" else 2.7) * math.sqrt(charm)
            d.circle(ctx, x, y, r)
            ccol = col if kind == "pearls" else d.rgb(["#ff6fa8", "#ffd23f", "#7fd0ff"][i % 3]) if n == 3 else col
            d.radial_shape(ctx, ccol, x, y, r, line=0.8)
        # The centre bead is a larger drop.
        x, y = chain_point(0.5)
        d.circle(ctx, x, y - 5 * math.sqrt(charm), 3.4 * math.sqrt(charm))
        d.radial_shape(ctx, d.lighter(col, 0.1) if kind == "pearls" else col, x, y - 5 * math.sqrt(charm),
                       3.4 * math.sqrt(charm), line=0.9)
        return
    if kind == "choker":
        # A velvet band round her neck, a gem hanging from it to the collarbone.
        y = top + 10
        ctx.move_to(cx - fig.NECK_W - 1, y + 2)
        ctx.curve_to(cx - 6, y - 4, cx + 6, y - 4, cx + fig.NECK_W + 1, y + 2)
        d.stroke(ctx, d.darker(col, 0.3), 7)
        ctx.move_to(cx - fig.NECK_W - 1, y + 2)
        ctx.curve_to(cx - 6, y - 4, cx + 6, y - 4, cx + fig.NECK_W + 1, y + 2)
        d.stroke(ctx, col, 4.5)
        ctx.move_to(cx, y - 2)
        ctx.line_to(cx, low + 8)
        d.stroke(ctx, gold, 1.8)
        d.star(ctx, cx, low + 2, 5.5 * charm, 2.4 * charm, 4)
        d.shape(ctx, d.rgb("#ffffff"), 1.2, light=0.2)
        return
    ctx.move_to(*chain_point(0))
    for i in range(1, 21):
        ctx.line_to(*chain_point(i / 20))
    d.stroke(ctx, d.darker(gold, 0.25), 3.2)
    ctx.move_to(*chain_point(0))
    for i in range(1, 21):
        ctx.line_to(*chain_point(i / 20))
    d.stroke(ctx, gold, 1.9)
    x, y = cx, low - 6 * charm
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(charm, charm)
    ctx.translate(-x, -y)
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
    d.gloss(ctx, x - 2, y + 2, 2.5, 2, 0.8)
    ctx.restore()


BRACELETS = [
    m.Tint("#ff6fa8", "beads"), m.Tint("#f2c14e", "cuff"), m.Tint("#fff5fa", "pearls"), m.Tint("#7fd0ff", "band"),
    m.Tint("#ffb020", "charm"), m.Tint("#b79af0", "beads"), m.Tint("#ff8a3d", "cuff"), m.Tint("#e8e8f0", "charm"),
    m.Tint("#d0342c", "band"), m.Tint("#3ccfcf", "pearls"),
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


def bracelet_ring(ctx, n, rx=16.0, ry=10.0):
    """The bracelet off the wrist, seen from above and in front: its whole ring."""
    colour, kind = BRACELETS[n - 1]
    col = d.rgb(colour)
    if kind in ("beads", "pearls"):
        count = 12
        # The far beads first, a little smaller, then the near ones over them.
        order = sorted(range(count), key=lambda i: math.sin(math.tau * i / count), reverse=True)
        for i in order:
            a = math.tau * i / count
            bx, by = rx * math.cos(a), ry * math.sin(a)
            r = 3.6 - 0.5 * math.sin(a)
            bcol = d.rgb(["#ff6fa8", "#ffd23f", "#7fd0ff", "#9ee0a4"][i % 4]) if (kind == "beads" and n == 1) else col
            d.circle(ctx, bx, by, r)
            d.radial_shape(ctx, bcol, bx, by, r, line=0.8)
        return
    band = 7.0 if kind == "cuff" else 4.5
    d.ellipse(ctx, 0, 0, rx, ry)
    d.stroke(ctx, d.darker(col, 0.3), band + 2.4)
    d.ellipse(ctx, 0, 0, rx, ry)
    d.stroke(ctx, col, band)
    d.ellipse(ctx, 0, ry * 0.08, rx * 0.82, ry * 0.7)
    d.stroke(ctx, d.lighter(col, 0.5), 1.2, 0.8)
    if kind == "cuff":
        d.circle(ctx, 0, -ry, 3.2)
        d.shape(ctx, d.rgb("#ff5fa2"), 1)
    if kind == "charm":
        ctx.move_to(0, -ry)
        ctx.line_to(0, -ry - 4)
        d.stroke(ctx, d.rgb("#e0a82e"), 1.2)
        d.heart(ctx, 0, -ry - 8, 9)
        d.shape(ctx, d.rgb("#ff6fa8") if n == 5 else d.rgb("#7fd0ff"), 1)


def bracelets(ctx, n):
    """On her left wrist (the right hand holds the bag), across the forearm."""
    arm = fig.LEFT_ARM
    (ex, ey), (wx, wy) = arm.elbow, arm.wrist
    x, y = ex + (wx - ex) * 0.9, ey + (wy - ey) * 0.9
    bracelet_at(ctx, x, y + 3, math.atan2(wy - ey, wx - ex) + math.pi / 2, n, 0.9)


class Glasses(NamedTuple):
    colour: str
    kind: str
    sun: bool  # dark lenses


GLASSES = [
    Glasses("#ff5fa2", "round", False), Glasses("#3a2a3a", "cat", True), Glasses("#7fd0ff", "heart", False),
    Glasses("#f2c14e", "star", True), Glasses("#9a74e0", "square", False), Glasses("#ff8a3d", "round", True),
    Glasses("#3ccfcf", "cat", False), Glasses("#d0342c", "heart", True), Glasses("#d4a03a", "aviator", False),
    Glasses("#5cc98a", "square", True),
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


def glasses(ctx, n, cx=AX, y=F.eye_y, dx=F.eye_dx, r=F.eye_rx * 1.05, lw=3.4):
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
        ctx.line_to(cx + side * (dx + r * 2.05), y + r * 0.45)
        d.stroke(ctx, col, lw)
    ctx.move_to(cx - dx + r * 0.95, y + r * 0.2)
    ctx.curve_to(cx - 4, y + r * 0.6, cx + 4, y + r * 0.6, cx + dx - r * 0.95, y + r * 0.2)
    d.stroke(ctx, col, lw)


BAGS = [
    m.Tint("#ff6fa8", "heart"), m.Tint("#7fd0ff", "tote"), m.Tint("#ffd23f", "round"), m.Tint("#9a74e0", "clutch"),
    m.Tint("#ff8a3d", "tote"), m.Tint("#3ccfcf", "round"), m.Tint("#d0342c", "heart"), m.Tint("#9ee0a4", "clutch"),
    m.Tint("#e8c8f0", "star"), m.Tint("#c58a5a", "tote"),
]


def bag(ctx, n, held=True):
    """The bag hanging from her right fist: the handle runs up through the
    hand, and the fingers close over it."""
    colour, kind = BAGS[n - 1]
    col = d.rgb(colour)
    gx, gy = fig.GRIP
    x, y = gx + 8, 588  # the middle of the bag
    left, right = (x - 26, y + 18), (x + 24, y + 18)
    for colour_, width in ((d.darker(col, 0.3), 6), (col, 3)):
        ctx.move_to(*left)
        ctx.curve_to(left[0] - 4, gy - 6, gx - 14, gy + 3, gx, gy + 3)
        ctx.curve_to(gx + 14, gy + 3, right[0] + 6, gy - 6, *right)
        d.stroke(ctx, colour_, width)
    if kind == "heart":
        d.heart(ctx, x, y, 84)
    elif kind == "round":
        d.circle(ctx, x, y - 4, 34)
    elif kind == "clutch":
        d.centred_rect(ctx, x, y, 86, 46, 12)
    elif kind == "star":
        d.star(ctx, x, y - 4, 42, 22)
    else:
        ctx.move_to(x - 36, y + 22)
        ctx.line_to(x + 36, y + 22)
        ctx.line_to(x + 42, y - 36)
        ctx.line_to(x - 42, y - 36)
        ctx.close_path()
    d.shape(ctx, col, 2.6, light=0.4)
    if kind == "clutch":
        ctx.move_to(x - 42, y + 18)
        ctx.line_to(x, y - 4)
        ctx.line_to(x + 42, y + 18)
        d.stroke(ctx, d.darker(col, 0.3), 2.2)
        d.circle(ctx, x, y - 4, 5)
        d.shape(ctx, d.rgb("#ffd23f"), 1.5)
    elif kind == "tote":
        d.centred_rect(ctx, x, y - 6, 44, 12, 4)
        d.fill(ctx, (1, 1, 1), 0.7)
    else:
        d.circle(ctx, x, y, 6)
        d.shape(ctx, d.rgb("#ffd23f"), 1.5)
    d.gloss(ctx, x - 12, y + 6, 10, 6, 0.6)
    if held:
        fig.fingers_round_handle(ctx)


SHOES = [
    m.Tint("#ff6fa8", "flat"), m.Tint("#7fd0ff", "sneaker"), m.Tint("#ffd23f", "sandal"), m.Tint("#9a74e0", "boot"),
    m.Tint("#d0342c", "heel"), m.Tint("#3ccfcf", "sneaker"), m.Tint("#fff5fa", "flat"), m.Tint("#ff8a3d", "boot"),
    m.Tint("#c58a5a", "sandal"),
]


def _shoe_outline(ctx, side, top):
    """Round the foot with room to spare, cut straight at `top`."""
    points = [(x, min(y, top)) for x, y in fig.foot_points(side, grow=3.5)]
    d.smooth_closed(ctx, points, 0.5)


def shoe(ctx, side, n):
    """One shoe on the figure's foot: the foot's own outline grown round it."""
    colour, kind = SHOES[n - 1]
    col = d.rgb(colour)
    x0 = AX + side * fig.leg_dx(side)[2]
    toe = x0 + side * 9
    if kind == "boot":
        d.rounded_rect(ctx, x0 - 12, 44, 24, 38, 7)
        d.shape(ctx, col, 2.2, light=0.35)
        d.circle(ctx, x0 - side * 4, 70, 3.5)
        d.fill(ctx, d.rgb("#ffd23f"))
    if kind == "heel":
        ctx.move_to(x0 - side * 6, 33)
        ctx.line_to(x0 - side * 7, 29.5)
        d.stroke(ctx, d.darker(col, 0.3), 5)
    top = {"boot": 62, "sneaker": 70, "sandal": 64}.get(kind, 60)
    _shoe_outline(ctx, side, top)
    d.shape(ctx, col, 2.2, light=0.4)
    # The opening at the top of the shoe and the sole under it.
    ctx.move_to(x0 - 11, top - 1)
    ctx.curve_to(x0 - 4, top - 5, x0 + 4, top - 5, x0 + 11, top - 1)
    d.stroke(ctx, d.darker(col, 0.35), 1.6, 0.8)
    ctx.move_to(x0 - side * 13, 34)
    ctx.curve_to(x0 - side * 4, 27.5, toe, 27.5, toe + side * 9, 33)
    d.stroke(ctx, d.darker(col, 0.3), 2.6)
    if kind == "sneaker":
        ctx.move_to(x0 - side * 14, 38)
        ctx.curve_to(x0, 33, toe, 33, toe + side * 10, 38)
        d.stroke(ctx, (1, 1, 1), 3.5)
        for i in range(3):
            ctx.move_to(x0 - 5 + side * i * 3, 64 - i * 6)
            ctx.line_to(x0 + 5 + side * i * 3, 62 - i * 6)
        d.stroke(ctx, (1, 1, 1), 2)
    elif kind == "flat":
        for k in (-1, 1):
            ctx.move_to(toe, 46)
            ctx.line_to(toe + 7, 46 + k * 5)
            ctx.line_to(toe + 7, 46 - k * 5)
        d.fill(ctx, d.rgb("#ffffff") if n == 1 else d.rgb("#ff6fa8"))
    elif kind == "sandal":
        for y in (58, 48):
            ctx.move_to(x0 - 12, y)
            ctx.line_to(x0 + 14 * side if side > 0 else x0 + 12, y - 3 * side)
        d.stroke(ctx, d.darker(col, 0.25), 3)
        d.flower(ctx, toe, 44, 6)
        d.fill(ctx, (1, 1, 1))
    elif kind == "heel":
        d.heart(ctx, toe, 46, 9)
        d.fill(ctx, (1, 1, 1), 0.85)
    d.gloss(ctx, toe - side * 3, 44, 7, 3.5, 0.6)


def shoes(ctx, n):
    for side in (-1, 1):
        shoe(ctx, side, n)
