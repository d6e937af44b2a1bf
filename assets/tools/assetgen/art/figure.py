"""The girl's full figure in the dress-up room (design coordinates): her body,
drawn to a young child's proportions (a big head, about a quarter of her
height, on a short neck), and the dresses cut to it. She stands with her weight
on her left leg, the right knee eased in and its foot turned out. The title screen shows the same figure.

Her pose is fixed by where the room puts what she wears: the bracelet on her
left wrist at the bracelet's place, her right arm bent so that the hand holds
the bag's handle where the bag hangs, her feet inside the shoes' box.
"""

from __future__ import annotations

import math
from typing import NamedTuple

import cairo

from . import draw as d
from . import face_makeup as m
from . import girl as g

F = g.DRESS
AXIS = F.cx

# --- the skeleton --------------------------------------------------------------
NECK_BASE_Y, NECK_W = 686, 14
SHOULDER_Y, SHOULDER_W = 668, 48
ARMPIT_Y = 636
WAIST_Y, WAIST_W = 560, 31
HIP_Y = 470
# The torso's half-width down its sides, from the armpit to the hips.
TORSO_SIDE = [(ARMPIT_Y, 39), (612, 37), (WAIST_Y, WAIST_W), (505, 43), (HIP_Y, 46), (455, 44)]
KNEE_Y, ANKLE_Y, SOLE_Y = 272, 80, 32
# Each leg's axis from the axis of the body: hip, knee, ankle. The left leg
# takes her weight; the right one relaxes, knee in and foot out.
LEG_DX = (24, 25, 27)
RELAXED_LEG_DX = (23, 18, 33)


def leg_dx(side):
    return LEG_DX if side < 0 else RELAXED_LEG_DX
# Below this every pixel of a foot lies inside its shoe, whatever the shoe.
FOOT_TOP_Y = 58


class Arm(NamedTuple):
    shoulder: tuple[float, float]
    elbow: tuple[float, float]
    wrist: tuple[float, float]


# The left arm hangs, the bracelet at its wrist; the right one is bent, the
# hand up by the shoulder holding the bag.
LEFT_ARM = Arm((AXIS - 43, 664), (AXIS - 64, 588), (AXIS - 100, 514))
RIGHT_ARM = Arm((AXIS + 43, 664), (AXIS + 88, 592), (AXIS + 122, 640))
# Where the right fist closes round the handle.
GRIP = (AXIS + 130, 652)


def torso_half_width(y: float) -> float:
    """Half-width of the torso at height y, between the armpits and the hips."""
    for (y0, w0), (y1, w1) in zip(TORSO_SIDE, TORSO_SIDE[1:]):
        if y1 <= y <= y0:
            t = (y0 - y) / (y0 - y1)
            return w0 + (w1 - w0) * (0.5 - 0.5 * math.cos(math.pi * t))
    return TORSO_SIDE[0][1] if y > TORSO_SIDE[0][0] else TORSO_SIDE[-1][1]


def _limb(ctx, points, widths):
    """A soft limb through points with a half-width at each."""
    left, right = [], []
    for i, ((x, y), w) in enumerate(zip(points, widths)):
        j0, j1 = max(i - 1, 0), min(i + 1, len(points) - 1)
        dx, dy = points[j1][0] - points[j0][0], points[j1][1] - points[j0][1]
        n = math.hypot(dx, dy) or 1
        nx, ny = -dy / n, dx / n
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    d.smooth_open(ctx, left)
    ctx.line_to(*right[-1])
    d.smooth_open(ctx, right[::-1], move=False)
    ctx.close_path()


def _skin_pieces(ctx, pieces, line=2.4, shade=None):
    """Skin shapes joined into one: every outline first, then every fill, so
    the joints (shoulder, elbow, wrist, ankle) show no seam. `shade` is the
    (top, bottom) height range of one light-to-shade gradient over them all,
    so pieces that meet are the same tone where they meet."""
    for piece in pieces:
        piece(ctx)
        d.stroke(ctx, g.SKIN_LINE, 2 * line)
    for piece in pieces:
        piece(ctx)
        if shade is None:
            ctx.set_source(d.vertical_gradient(ctx, d.lighter(g.SKIN, 0.15), g.SKIN_SHADE))
        else:
            grad = cairo.LinearGradient(0, shade[0], 0, shade[1])
            grad.add_color_stop_rgb(0, *d.lighter(g.SKIN, 0.15))
            grad.add_color_stop_rgb(1, *g.SKIN_SHADE)
            ctx.set_source(grad)
        ctx.fill()


def _between(a, b, t):
    return a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t


# --- legs and feet -------------------------------------------------------------

def _leg_points(side):
    hip, knee, ankle = (AXIS + side * dx for dx in leg_dx(side))
    # A child's leg: a full thigh narrowing to the knee, a rounded calf below
    # it, a slim ankle.
    def shin(t):  # from the knee (0) to the ankle (1), the axis easing across
        return knee + (ankle - knee) * (0.5 - 0.5 * math.cos(math.pi * t))
    return ([(hip, HIP_Y + 6), (hip, 400), ((hip + knee) / 2, 330), (knee, KNEE_Y), (shin(0.14), 246),
             (shin(0.38), 200), (shin(0.66), 150), (shin(0.88), 112), (ankle, ANKLE_Y)],
            [25, 22.5, 17.5, 13.5, 14.5, 16, 12.5, 9.5, 8.5])


# A foot seen from the front, toes turned a little out: (outward, up) from the ankle's axis.
FOOT_OUTLINE = [(-8.5, 84), (8.5, 84), (10.5, 64), (16, 50), (17, 39), (9, 33), (-4, 32),
                (-11, 36), (-12, 48), (-10, 64)]


def foot_points(side, grow=0.0):
    """The foot's outline in design units; `grow` pushes it out (a shoe round it)."""
    x0 = AXIS + side * leg_dx(side)[2]
    cx, cy = 2.5, 50
    pts = []
    for ox, y in FOOT_OUTLINE:
        dx, dy = ox - cx, y - cy
        n = math.hypot(dx, dy) or 1
        pts.append((x0 + side * (ox + grow * dx / n), y + grow * dy / n))
    return pts


def _leg(side):
    def run(ctx):
        _limb(ctx, *_leg_points(side))
    return run


def _foot(side):
    def run(ctx):
        d.smooth_closed(ctx, foot_points(side), 0.6)
    return run


def legs(ctx):
    for side in (-1, 1):
        _skin_pieces(ctx, [_leg(side), _foot(side)])
        knee = AXIS + side * leg_dx(side)[1]
        # The knee: a soft cap and the crease below it.
        ctx.move_to(knee - 6, KNEE_Y - 4)
        ctx.curve_to(knee - 3, KNEE_Y - 8, knee + 3, KNEE_Y - 8, knee + 6, KNEE_Y - 4)
        d.stroke(ctx, g.SKIN_LINE, 1.6, 0.6)
        d.gloss(ctx, knee - side * 2, KNEE_Y + 6, 6, 8, 0.35)
        toe = AXIS + side * (leg_dx(side)[2] + 9)
        ctx.move_to(toe - side * 9, 38)
        ctx.curve_to(toe - side * 4, 35, toe + side * 2, 36, toe + side * 5, 40)
        d.stroke(ctx, g.SKIN_LINE, 1.4, 0.5)


# --- arms and hands ------------------------------------------------------------

def _arm_pieces(arm: Arm):
    def upper(ctx):
        _limb(ctx, [arm.shoulder, _between(arm.shoulder, arm.elbow, 0.5), arm.elbow], [16.5, 13.5, 11])

    def lower(ctx):
        _limb(ctx, [arm.elbow, _between(arm.elbow, arm.wrist, 0.4), arm.wrist], [11, 11.5, 8.5])

    def elbow(ctx):
        d.circle(ctx, *arm.elbow, 11)

    def shoulder(ctx):
        # The round top of the arm, where it meets the body.
        d.circle(ctx, arm.shoulder[0], arm.shoulder[1] - 1, 16.5)

    return [shoulder, upper, elbow, lower]


def _open_hand(arm: Arm):
    """A relaxed hand hanging from the wrist: palm, three fingers, a thumb."""
    def run(ctx):
        ctx.save()
        length = d.along(ctx, arm.wrist, _between(arm.elbow, arm.wrist, 1.32))
        ctx.move_to(-2, 7.5)
        ctx.curve_to(6, 10, 12, 10.5, length - 6, 9)
        ctx.curve_to(length + 1, 8, length + 2, -8, length - 5, -8.5)
        ctx.curve_to(12, -9.5, 6, -9, -2, -7.5)
        ctx.close_path()
        ctx.restore()
    return run


def _thumb(arm: Arm):
    def run(ctx):
        ctx.save()
        d.along(ctx, arm.wrist, _between(arm.elbow, arm.wrist, 1.32))
        d.ellipse(ctx, 9, -9.5, 8, 4.5, -0.35)
        ctx.restore()
    return run


def _finger_lines(ctx, arm: Arm):
    ctx.save()
    length = d.along(ctx, arm.wrist, _between(arm.elbow, arm.wrist, 1.32))
    for y in (-3.2, 2.6):
        ctx.move_to(length - 11, y)
        ctx.line_to(length - 1.5, y * 0.9)
    d.stroke(ctx, g.SKIN_LINE, 1.3, 0.75)
    ctx.restore()


def _fist(ctx):
    d.ellipse(ctx, GRIP[0], GRIP[1] - 1, 11, 12.5, 0.5)


def fingers_round_handle(ctx):
    """The fingers of the right fist, closed over the bag's handle: drawn on
    top of the handle so the hand holds it."""
    x, y = GRIP
    for i in range(3):
        fx, fy = x + 5 - i * 3.5, y + 6 - i * 5.5
        d.ellipse(ctx, fx, fy, 7.5, 3.6, 0.55)
        d.fill(ctx, g.SKIN, preserve=True)
        d.stroke(ctx, g.SKIN_LINE, 1.5)


def arms(ctx):
    """Both arms, the torso and the neck as one skin: the arms join the body
    at round shoulders with no seam."""
    _skin_pieces(ctx, [_torso_path, _neck_path, *_arm_pieces(LEFT_ARM), _open_hand(LEFT_ARM),
                       *_arm_pieces(RIGHT_ARM), _fist], shade=(NECK_BASE_Y, HIP_Y))
    _skin_pieces(ctx, [_thumb(LEFT_ARM)], line=1.8)
    _finger_lines(ctx, LEFT_ARM)
    # Knuckles and the thumb over them.
    x, y = GRIP
    for i in range(3):
        ctx.move_to(x + 8 - i * 3.5, y - 2 - i * 5)
        ctx.line_to(x + 11 - i * 3.5, y + 1 - i * 5)
    d.stroke(ctx, g.SKIN_LINE, 1.3, 0.7)
    d.ellipse(ctx, x - 6, y + 5, 7, 4, 0.9)
    d.fill(ctx, g.SKIN, preserve=True)
    d.stroke(ctx, g.SKIN_LINE, 1.5)


# --- torso and head --------------------------------------------------------------

def _side_points(side, top=ARMPIT_Y, bottom=TORSO_SIDE[-1][0], steps=12):
    return [(AXIS + side * torso_half_width(top - (top - bottom) * i / steps), top - (top - bottom) * i / steps)
            for i in range(steps + 1)]


def _torso_path(ctx):
    right, left = _side_points(1), _side_points(-1)
    # The neck runs into a gentle slope that rises over the round tops of the arms.
    top = SHOULDER_Y + 11
    ctx.move_to(AXIS - NECK_W, NECK_BASE_Y + 2)
    ctx.curve_to(AXIS - NECK_W - 4, NECK_BASE_Y - 3, AXIS - 30, top + 1, AXIS - 43, top)
    ctx.curve_to(AXIS - SHOULDER_W - 4, top - 1, AXIS - SHOULDER_W - 6, SHOULDER_Y - 4, AXIS - SHOULDER_W, SHOULDER_Y - 12)
    ctx.curve_to(AXIS - SHOULDER_W + 2, 650, AXIS - 41, 646, *left[0])
    d.smooth_open(ctx, left, move=False)
    ctx.curve_to(AXIS - 30, 450, AXIS + 30, 450, *right[-1])
    d.smooth_open(ctx, right[::-1], move=False)
    ctx.curve_to(AXIS + 41, 646, AXIS + SHOULDER_W - 2, 650, AXIS + SHOULDER_W, SHOULDER_Y - 12)
    ctx.curve_to(AXIS + SHOULDER_W + 6, SHOULDER_Y - 4, AXIS + SHOULDER_W + 4, top - 1, AXIS + 43, top)
    ctx.curve_to(AXIS + 30, top + 1, AXIS + NECK_W + 4, NECK_BASE_Y - 3, AXIS + NECK_W, NECK_BASE_Y + 2)
    ctx.close_path()


def leotard(ctx):
    """A plain light leotard under every dress."""
    top = 636
    ctx.move_to(AXIS - torso_half_width(top), top)
    ctx.curve_to(AXIS - 14, top - 12, AXIS + 14, top - 12, AXIS + torso_half_width(top), top)
    d.smooth_open(ctx, _side_points(1, top, 462), move=False)
    ctx.curve_to(AXIS + 24, 452, AXIS - 24, 452, AXIS - torso_half_width(462), 462)
    d.smooth_open(ctx, _side_points(-1, top, 462)[::-1], move=False)
    ctx.close_path()
    d.shape(ctx, d.rgb("#ffe3ee"), 2.0)


def _neck_path(ctx):
    ctx.move_to(AXIS - NECK_W, F.chin_y + 10)
    ctx.line_to(AXIS - NECK_W - 1, NECK_BASE_Y - 6)
    ctx.line_to(AXIS + NECK_W + 1, NECK_BASE_Y - 6)
    ctx.line_to(AXIS + NECK_W, F.chin_y + 10)
    ctx.close_path()


def chin_shade(ctx):
    """The soft shade her chin casts on her neck."""
    d.soft_spot(ctx, AXIS, F.chin_y - 2, NECK_W + 2, 9, g.SKIN_SHADE, 0.9)


def silhouette(ctx):
    """Her neck, shoulders, arms and torso as one filled shape, in whatever
    source and operator are set (the hair falling behind them is cut by it)."""
    ctx.save()
    ctx.set_line_width(4.8)
    for piece in [_torso_path, _neck_path, *_arm_pieces(LEFT_ARM), _open_hand(LEFT_ARM),
                  *_arm_pieces(RIGHT_ARM), _fist]:
        piece(ctx)
        ctx.fill_preserve()
        ctx.stroke()
    ctx.restore()


def body(ctx):
    """The bare figure: no makeup of her own, blush included, since the face
    pictures laid over it are what the child chose."""
    legs(ctx)
    arms(ctx)
    leotard(ctx)
    chin_shade(ctx)
    g.face_skin(ctx, F)
    g.nose(ctx, F)
    g.smile(ctx, F)
    g.eye_whites(ctx, F)


# --- dresses -------------------------------------------------------------------

class Dress(NamedTuple):
    kind: str      # gown, aline, tutu or mermaid
    colour: str
    hem_y: float
    hem_w: float   # half-width at the hem
    pattern: str


DRESSES = {
    1: Dress("gown", "#ff8cc6", 110, 146, "ruffle"),
    2: Dress("aline", "#7ec8ff", 330, 110, "dots"),
    3: Dress("aline", "#ffd95a", 230, 124, "flowers"),
    4: Dress("tutu", "#c7a4ff", 380, 128, "sparkle"),
    5: Dress("mermaid", "#6fe0b8", 100, 140, "scales"),
    6: Dress("aline", "#ff5a5a", 320, 116, "bow"),
    7: Dress("aline", "#ff9f6b", 300, 112, "stripes"),
    8: Dress("gown", "#8d6bff", 110, 146, "stars"),
    9: Dress("aline", "#3ccfcf", 280, 118, "hearts"),
    10: Dress("gown", "#fff3e0", 104, 146, "gold"),
}
# The bodice's top edge, just under the arms: every dress is cut there.
BODICE_TOP_Y = ARMPIT_Y - 2


def _skirt_width(y, hem_y, hem_w, kind):
    t = max(0.0, min(1.0, (WAIST_Y - y) / (WAIST_Y - hem_y)))
    if kind == "mermaid":
        return WAIST_W + 18 + (hem_w - WAIST_W - 18) * (t ** 3.2)
    if kind == "tutu":
        return WAIST_W + (hem_w - WAIST_W) * (t ** 0.45)
    return WAIST_W + (hem_w - WAIST_W) * (t ** 0.85)


def _dress_path(ctx, kind, hem_y, hem_w):
    steps = 14
    ys = [WAIST_Y - (WAIST_Y - hem_y) * i / steps for i in range(steps + 1)]
    skirt_right = [(AXIS + _skirt_width(y, hem_y, hem_w, kind) + 1.5, y) for y in ys]
    skirt_left = [(AXIS - x + AXIS, y) for x, y in skirt_right]
    bodice_right = [(x + 1.5, y) for x, y in _side_points(1, BODICE_TOP_Y, WAIST_Y, 6)]
    bodice_left = [(x - 1.5, y) for x, y in _side_points(-1, BODICE_TOP_Y, WAIST_Y, 6)]
    # A sweetheart neckline from one armpit to the other, the sides down the torso.
    ctx.move_to(*bodice_left[0])
    ctx.curve_to(AXIS - 30, BODICE_TOP_Y + 8, AXIS - 10, BODICE_TOP_Y + 6, AXIS, BODICE_TOP_Y - 4)
    ctx.curve_to(AXIS + 10, BODICE_TOP_Y + 6, AXIS + 30, BODICE_TOP_Y + 8, *bodice_right[0])
    for p in bodice_right[1:] + skirt_right[1:]:
        ctx.line_to(*p)
    # Hem: a soft wave.
    n = 8
    for i in range(n):
        x1 = AXIS + hem_w - 2 * hem_w * (i + 1) / n
        x0 = AXIS + hem_w - 2 * hem_w * i / n
        ctx.curve_to(x0 - hem_w / n * 0.3, hem_y - 10, x1 + hem_w / n * 0.3, hem_y - 10, x1, hem_y)
    for p in skirt_left[-2::-1] + bodice_left[-2:0:-1]:
        ctx.line_to(*p)
    ctx.close_path()


def _puff_sleeve(ctx, arm: Arm, col):
    """A puff round the top of the arm, from the bodice's edge to the arm's
    outer side, so it sits on her and joins the dress."""
    side = 1 if arm.shoulder[0] > AXIS else -1
    y = BODICE_TOP_Y - 6
    (sx, sy), (ex, ey) = arm.shoulder, arm.elbow
    arm_x = sx + (ex - sx) * (sy - y) / (sy - ey)
    inner, outer = AXIS + side * (torso_half_width(y) - 2), arm_x + side * 14
    d.ellipse(ctx, (inner + outer) / 2, y, abs(outer - inner) / 2 + 2, 10, side * -0.35)
    d.shape(ctx, col, 2.2, light=0.45)


def dress(ctx, n):
    kind, colour, hem_y, hem_w, pattern = DRESSES[n]
    col = d.rgb(colour)
    _dress_path(ctx, kind, hem_y, hem_w)
    ctx.set_source(d.vertical_gradient(ctx, d.lighter(col, 0.35), d.darker(col, 0.1)))
    ctx.fill_preserve()
    path = ctx.copy_path()
    ctx.save()
    ctx.clip()
    _pattern(ctx, pattern, col, hem_y, hem_w)
    # Soft folds of the skirt.
    for k in (-0.55, -0.2, 0.2, 0.55):
        ctx.move_to(AXIS + k * 30, WAIST_Y - 20)
        ctx.curve_to(AXIS + k * 60, (WAIST_Y + hem_y) / 2, AXIS + k * hem_w, hem_y + 40, AXIS + k * hem_w * 1.1, hem_y)
    d.stroke(ctx, d.darker(col, 0.2), 2.0, 0.35)
    d.gloss(ctx, AXIS - 16, 612, 12, 20, 0.5)
    ctx.restore()
    ctx.new_path()
    ctx.append_path(path)
    d.stroke(ctx, d.outline_of(col), 2.6)
    # Waistband.
    ctx.move_to(AXIS - WAIST_W - 2.5, WAIST_Y + 4)
    ctx.curve_to(AXIS - 10, WAIST_Y - 2, AXIS + 10, WAIST_Y - 2, AXIS + WAIST_W + 2.5, WAIST_Y + 4)
    band = d.rgb("#ffd84a") if pattern == "gold" else d.darker(col, 0.25)
    d.stroke(ctx, band, 6)
    if pattern == "bow":
        for side in (-1, 1):
            ctx.move_to(AXIS, WAIST_Y)
            ctx.curve_to(AXIS + side * 14, WAIST_Y + 16, AXIS + side * 26, WAIST_Y + 10, AXIS + side * 24, WAIST_Y)
            ctx.curve_to(AXIS + side * 26, WAIST_Y - 10, AXIS + side * 14, WAIST_Y - 14, AXIS, WAIST_Y)
            ctx.close_path()
            d.shape(ctx, d.rgb("#ffffff"), 1.8)
        d.circle(ctx, AXIS, WAIST_Y, 5)
        d.shape(ctx, d.rgb("#ffffff"), 1.8)
    if kind == "gown" or pattern in ("ruffle", "gold"):
        for arm in (LEFT_ARM, RIGHT_ARM):
            _puff_sleeve(ctx, arm, col)


def _pattern(ctx, pattern, col, hem_y, hem_w):
    light = d.lighter(col, 0.6)
    if pattern == "dots":
        for y in range(int(hem_y), 650, 26):
            for x in range(int(AXIS - 150), int(AXIS + 150), 26):
                d.circle(ctx, x + (13 if (y // 26) % 2 else 0), y, 4.5)
        d.fill(ctx, (1, 1, 1), 0.85)
    elif pattern == "stripes":
        for y in range(int(hem_y) - 10, 660, 28):
            ctx.rectangle(AXIS - 160, y, 320, 12)
        d.fill(ctx, (1, 1, 1), 0.6)
    elif pattern == "flowers":
        for i, (x, y) in enumerate(((-60, 300), (40, 260), (-10, 380), (70, 420), (-80, 450), (0, 500), (20, 600), (-40, 250))):
            d.flower(ctx, AXIS + x, y, 12, 5, i)
            d.fill(ctx, (1, 1, 1), 0.9)
            d.circle(ctx, AXIS + x, y, 4)
            d.fill(ctx, d.rgb("#ff8a3d"))
    elif pattern == "stars":
        for x, y in ((-80, 200), (60, 170), (-20, 300), (90, 320), (-100, 360), (30, 440), (-40, 520), (0, 610), (110, 230), (-120, 140)):
            d.star(ctx, AXIS + x, y, 10, 4.2)
            d.fill(ctx, d.rgb("#ffe27a"), 0.95)
    elif pattern == "hearts":
        for x, y in ((-70, 320), (50, 300), (-10, 400), (80, 380), (-60, 470), (20, 520), (0, 610)):
            d.heart(ctx, AXIS + x, y, 18)
            d.fill(ctx, d.rgb("#ffffff"), 0.85)
    elif pattern == "scales":
        for y in range(int(hem_y), 560, 18):
            for x in range(int(AXIS - 150), int(AXIS + 150), 20):
                ctx.arc(x + (10 if (y // 18) % 2 else 0), y, 10, math.pi, 2 * math.pi)
                ctx.new_sub_path()
        d.stroke(ctx, light, 1.6, 0.8)
    elif pattern == "ruffle":
        for y0 in (hem_y + 40, hem_y + 130, hem_y + 220):
            w = _skirt_width(y0, hem_y, hem_w, "gown")
            ctx.move_to(AXIS - w, y0)
            for i in range(10):
                x0 = AXIS - w + 2 * w * i / 10
                ctx.curve_to(x0, y0 - 12, x0 + w / 5, y0 - 12, x0 + w / 5, y0)
            d.stroke(ctx, light, 3, 0.9)
    elif pattern == "sparkle":
        for x, y in ((-70, 420), (40, 450), (-20, 500), (90, 410), (-100, 470), (10, 400), (60, 520), (-50, 620), (20, 600)):
            d.twinkle(ctx, AXIS + x, y, 8)
            d.fill(ctx, (1, 1, 1), 0.9)
        for y0 in (hem_y + 25, hem_y + 70, hem_y + 115):
            w = _skirt_width(y0, hem_y, hem_w, "tutu")
            ctx.move_to(AXIS - w, y0)
            ctx.line_to(AXIS + w, y0)
            d.stroke(ctx, light, 2.5, 0.8)
    elif pattern == "gold":
        for x, y in ((-90, 160), (60, 200), (-30, 260), (100, 300), (-110, 330), (20, 380), (-50, 450), (50, 500), (0, 600)):
            d.twinkle(ctx, AXIS + x, y, 9)
            d.fill(ctx, d.rgb("#ffd84a"), 0.95)
        ctx.move_to(AXIS - hem_w, hem_y + 18)
        ctx.line_to(AXIS + hem_w, hem_y + 18)
        d.stroke(ctx, d.rgb("#ffd84a"), 6)


def figure(ctx, dress_n=1, hair_n=1, lashes_n=2, lips_n=2, shadow_n=0, earrings_n=0, brows_n=1,
           worn=()):
    """The whole dressed girl (title screen); `worn` are drawings of the pieces
    she wears over the dress, in order."""
    body(ctx)
    dress(ctx, dress_n)
    if shadow_n:
        m.shadow(ctx, F, shadow_n, False)
    g.irises(ctx, F)
    m.lashes(ctx, F, lashes_n, False)
    m.brows(ctx, F, brows_n)
    m.lips(ctx, F, lips_n)
    g.natural_flush(ctx, F)
    g.hair(ctx, F, hair_n, body=silhouette)
    if earrings_n:
        m.earrings(ctx, F, earrings_n)
    for piece in worn:
        piece(ctx)
