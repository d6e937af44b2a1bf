"""The girl's character sheet: her palette, the proportions of her face, the
shape of her face, eyes, nose and smile, and her hair styles, all defined once.

The spa and makeup close-ups, the dress-up figure, the title screen and the
loading portrait each draw her through a `Face` made from the same sheet, so
she is the same girl at every size. A scene's pictures fix a few features in
place (the lips picture sits where the scene puts it); those few are pinned
by name where her faces are made, everything else follows the sheet.
"""

from __future__ import annotations

import math
from dataclasses import dataclass, replace
from typing import Callable, NamedTuple

import cairo

from . import draw as d

# --- palette ---------------------------------------------------------------
SKIN = d.rgb("#ffdcc6")
SKIN_SHADE = d.rgb("#f7bfa3")
SKIN_LINE = d.rgb("#c98468")
FLUSH = d.rgb("#ffb0b4")
MOUTH_DARK = d.rgb("#a8344c")
MOUTH_INSIDE = d.rgb("#ff8f9c")
IRIS = d.rgb("#8a5a34")
IRIS_LIGHT = d.rgb("#d9a15c")
PUPIL = d.rgb("#3a2218")
LASH = d.rgb("#3a2420")
WHITE = (1.0, 1.0, 1.0)
EYE_WHITE = d.rgb("#fffaf7")


# --- proportions -------------------------------------------------------------

@dataclass(frozen=True)
class Proportions:
    """Her face in half-widths of her head, measured from the line of her eyes:
    a child's round face, big eyes a little below its middle. These are the
    dress-up figure's proportions; the close-ups take them at their own size."""
    eye_dx: float = 0.443    # each eye's centre from the axis
    eye_rx: float = 0.33     # eye half-width
    eye_ry: float = 0.205    # eye half-height, open: big round eyes
    brow_up: float = 0.30
    brow_len: float = 0.28   # half-length of a brow
    nose_down: float = 0.30
    mouth_down: float = 0.614
    mouth_w: float = 0.26    # half-width of the lips
    chin_down: float = 1.023
    top_up: float = 1.273    # the top of the skull
    cheek_dx: float = 0.62
    cheek_down: float = 0.45
    ear_down: float = 0.15
    crown: float = 0.2       # how far the hair rises above the skull


SHEET = Proportions()


@dataclass(frozen=True)
class Face:
    """Where her features sit, in the frame the drawing uses (design units)."""
    cx: float
    eye_y: float
    eye_dx: float
    eye_rx: float
    eye_ry: float
    brow_y: float
    brow_len: float
    nose_y: float
    mouth_y: float
    mouth_w: float
    chin_y: float
    top_y: float
    half_w: float
    cheek_y: float
    cheek_dx: float
    ear_y: float
    crown: float

    @property
    def unit(self) -> float:
        """Line widths and small details scale with the face."""
        return self.half_w / 165.0

    def eye(self, side: int) -> tuple[float, float]:
        return self.cx + side * self.eye_dx, self.eye_y


def face_at(cx: float, eye_y: float, half_w: float, **pinned: float) -> Face:
    """Her face from the sheet, her eyes' line at eye_y, her head half_w wide."""
    p, s = SHEET, half_w
    face = Face(cx=cx, eye_y=eye_y, half_w=s, eye_dx=p.eye_dx * s, eye_rx=p.eye_rx * s,
                eye_ry=p.eye_ry * s, brow_y=eye_y + p.brow_up * s, brow_len=p.brow_len * s,
                nose_y=eye_y - p.nose_down * s, mouth_y=eye_y - p.mouth_down * s,
                mouth_w=p.mouth_w * s, chin_y=eye_y - p.chin_down * s, top_y=eye_y + p.top_up * s,
                cheek_y=eye_y - p.cheek_down * s, cheek_dx=p.cheek_dx * s,
                ear_y=eye_y - p.ear_down * s, crown=p.crown)
    return replace(face, **pinned)


# The spa close-up: the cucumber slices lie at x 290 and 475 (each covers its
# eye, and the two touch on the desk) and the stray brow hairs at y 584..615,
# so her eyes and brows sit there; the chin stays below the lowest pimple.
SPA = face_at(384, 526, 186, eye_dx=92, eye_rx=54, brow_y=596, chin_y=314, mouth_y=404)
# The makeup close-up, eyes closed: the lash, liner and shadow pictures lie on
# her lids at y 535..545, the blush at y 451; the lips picture stands at y 386
# and holds her lips in its upper part, where the sheet puts her mouth.
MAKEUP = face_at(381, 539, 196, brow_y=594, mouth_y=414)
# The dress-up figure: a big head (about a quarter of her height) round the
# line of her eyes; the face pictures' boxes are cut round these features.
# Her brows sit well above her big eyes: the longest lashes and the eyeshadow
# on the lid stay clear of them by a line of skin.
DRESS = face_at(353, 804, 88, mouth_y=750, chin_y=714, top_y=916, eye_dx=39, eye_rx=29, eye_ry=18, crown=0.1,
                brow_y=846)


# --- the bare face -----------------------------------------------------------

def face_path(ctx, f: Face):
    s, c = f.half_w, f.cx
    h = f.top_y - f.chin_y
    b = f.chin_y
    # A child's face: round all over, widest at the cheeks, the chin a soft
    # curve; the skull above the cheeks a little flatter than the jaw below.
    mid = b + 0.55 * h
    pts = []
    for k in range(40):
        t = -math.pi / 2 + k * math.tau / 40
        up = math.sin(t) > 0
        ry = (f.top_y - mid) if up else (mid - b)
        # Below the cheeks a squarer curve keeps the jaw chubby and the chin round.
        cos = math.cos(t)
        full = math.copysign(abs(cos) ** (0.9 if up else 0.72), cos)
        pts.append((c + s * full, mid + ry * math.sin(t)))
    d.smooth_closed(ctx, pts, 0.5)


def skin_fill(ctx, cx, cy, r):
    grad = cairo.RadialGradient(cx - r * 0.15, cy + r * 0.25, r * 0.1, cx, cy, r * 1.1)
    grad.add_color_stop_rgb(0, *d.lighter(SKIN, 0.3))
    grad.add_color_stop_rgb(0.7, *SKIN)
    grad.add_color_stop_rgb(1, *SKIN_SHADE)
    ctx.set_source(grad)


def ears(ctx, f: Face):
    u = f.unit
    for side in (-1, 1):
        x = f.cx + side * (f.half_w * 0.97)
        ear_path(ctx, f, side)
        skin_fill(ctx, x, f.ear_y, 40 * u)
        ctx.fill_preserve()
        d.stroke(ctx, SKIN_LINE, 3.2 * u)
        d.ellipse(ctx, x + side * 2 * u, f.ear_y, 9 * u, 20 * u, side * 0.25)
        d.fill(ctx, SKIN_SHADE)


def neck(ctx, f: Face, bottom: float, width: float):
    u = f.unit
    ctx.move_to(f.cx - width, f.chin_y + 40 * u)
    ctx.line_to(f.cx - width * 1.05, bottom)
    ctx.line_to(f.cx + width * 1.05, bottom)
    ctx.line_to(f.cx + width, f.chin_y + 40 * u)
    ctx.close_path()
    d.fill(ctx, SKIN_SHADE, preserve=True)
    d.stroke(ctx, SKIN_LINE, 3.2 * u)


def face_skin(ctx, f: Face):
    u = f.unit
    ears(ctx, f)
    face_path(ctx, f)
    skin_fill(ctx, f.cx, (f.chin_y + f.top_y) / 2, (f.top_y - f.chin_y) * 0.62)
    ctx.fill_preserve()
    d.stroke(ctx, SKIN_LINE, 3.6 * u)


def nose(ctx, f: Face):
    u = f.unit
    d.soft_spot(ctx, f.cx, f.nose_y - 2 * u, 14 * u, 9 * u, SKIN_SHADE, 0.9)
    ctx.move_to(f.cx - 7 * u, f.nose_y - 3 * u)
    ctx.curve_to(f.cx - 3 * u, f.nose_y - 8 * u, f.cx + 3 * u, f.nose_y - 8 * u, f.cx + 7 * u, f.nose_y - 3 * u)
    d.stroke(ctx, SKIN_LINE, 3.0 * u + 0.3, 0.7)
    d.gloss(ctx, f.cx + 1 * u, f.nose_y + 4 * u, 5 * u, 3.5 * u, 0.6)


def natural_flush(ctx, f: Face):
    """The faint warmth of a child's cheeks, where no blush is chosen."""
    for side in (-1, 1):
        d.soft_spot(ctx, f.cx + side * f.cheek_dx, f.cheek_y, 34 * f.unit, 22 * f.unit, FLUSH, 0.35)


def smile_path(ctx, f: Face):
    """The line of her closed smile, corner to corner, with the lift at each end."""
    u, w, y = f.unit, f.mouth_w * 0.72, f.mouth_y
    ctx.move_to(f.cx - w, y + 6 * u)
    ctx.curve_to(f.cx - w * 0.45, y - 9 * u, f.cx + w * 0.45, y - 9 * u, f.cx + w, y + 6 * u)


def smile_corner_path(ctx, f: Face, side: int):
    u, w, y = f.unit, f.mouth_w * 0.72, f.mouth_y
    ctx.move_to(f.cx + side * w * 0.92, y + 9 * u)
    ctx.curve_to(f.cx + side * w * 1.02, y + 7 * u, f.cx + side * w * 1.08, y + 4 * u, f.cx + side * w * 1.06, y + 1 * u)


def smile(ctx, f: Face):
    """A soft closed smile: an upturned line with rosy corners and a hint of
    the lower lip, the same on every face of hers."""
    u, w, y = f.unit, f.mouth_w * 0.72, f.mouth_y
    smile_path(ctx, f)
    d.stroke(ctx, MOUTH_DARK, 4.2 * u + 0.6)
    ctx.move_to(f.cx - w * 0.35, y - 10 * u)
    ctx.curve_to(f.cx - w * 0.15, y - 14 * u, f.cx + w * 0.15, y - 14 * u, f.cx + w * 0.35, y - 10 * u)
    d.stroke(ctx, d.mix(MOUTH_DARK, SKIN, 0.55), 3.0 * u + 0.3, 0.7)
    for side in (-1, 1):
        smile_corner_path(ctx, f, side)
        d.stroke(ctx, MOUTH_DARK, 2.6 * u + 0.3, 0.8)


def ear_path(ctx, f: Face, side: int):
    u = f.unit
    d.ellipse(ctx, f.cx + side * (f.half_w * 0.97), f.ear_y, 22 * u, 38 * u, side * 0.25)


# --- eyes ------------------------------------------------------------------------

def eye_path(ctx, f: Face, side: int):
    """An almond eye, a little fuller above."""
    x, y = f.eye(side)
    rx, ry = f.eye_rx, f.eye_ry
    ctx.move_to(x - rx, y)
    ctx.curve_to(x - rx * 0.8, y + ry * 1.38, x + rx * 0.8, y + ry * 1.38, x + rx, y)
    ctx.curve_to(x + rx * 0.85, y - ry * 1.36, x - rx * 0.85, y - ry * 1.36, x - rx, y)
    ctx.close_path()


def eye_whites(ctx, f: Face):
    for side in (-1, 1):
        eye_path(ctx, f, side)
        d.fill(ctx, EYE_WHITE)


def irises(ctx, f: Face, colour=IRIS, outline=True, size=1.0):
    u = f.unit
    for side in (-1, 1):
        x, y = f.eye(side)
        ctx.save()
        eye_path(ctx, f, side)
        ctx.clip()
        # The iris fills the eye's height and is cut by the lids, as in a
        # child's wide-open eye; two catch-lights make it shine.
        r = min(f.eye_rx * 0.74, f.eye_ry * 1.25) * size
        iy = y - f.eye_ry * 0.05
        grad = cairo.RadialGradient(x, iy - r * 0.5, r * 0.1, x, iy, r)
        grad.add_color_stop_rgb(0, *d.mix(colour, IRIS_LIGHT, 0.85))
        grad.add_color_stop_rgb(0.7, *colour)
        grad.add_color_stop_rgb(1, *d.darker(colour, 0.35))
        d.circle(ctx, x, iy, r)
        ctx.set_source(grad)
        ctx.fill()
        d.circle(ctx, x, iy, r * 0.52)
        d.fill(ctx, PUPIL)
        d.circle(ctx, x + side * r * 0.3, iy + r * 0.32, r * 0.34)
        d.fill(ctx, WHITE)
        d.circle(ctx, x - side * r * 0.32, iy - r * 0.36, r * 0.15)
        d.fill(ctx, WHITE, 0.9)
        ctx.restore()
        if outline:
            eye_path(ctx, f, side)
            d.stroke(ctx, LASH, 1.6 * u + 0.4, 0.35)


def upper_lid(ctx, f: Face, side: int):
    x, y = f.eye(side)
    rx, ry = f.eye_rx, f.eye_ry
    ctx.move_to(x - rx * 1.02, y)
    ctx.curve_to(x - rx * 0.8, y + ry * 1.38, x + rx * 0.8, y + ry * 1.38, x + rx * 1.08, y + ry * 0.12)


def closed_lid(ctx, f: Face, side: int):
    """The line of a closed eye: a gentle smile-shaped curve."""
    x, y = f.eye(side)
    rx, ry = f.eye_rx, f.eye_ry
    ctx.move_to(x - rx, y + ry * 0.15)
    ctx.curve_to(x - rx * 0.5, y - ry * 0.55, x + rx * 0.5, y - ry * 0.55, x + rx * 1.05, y + ry * 0.2)


def lid_point(f: Face, side: int, t: float, closed: bool):
    """Point and outward normal along the lash line, t from 0 (inner) to 1 (outer)."""
    x, y = f.eye(side)
    rx, ry = f.eye_rx, f.eye_ry
    # Parametrise the lid's arc by angle from inner to outer corner.
    a = math.pi * (1 - t) if side > 0 else math.pi * t
    px = x + rx * math.cos(a)
    if closed:
        py = y + ry * 0.15 - ry * 0.4 * math.sin(a)
        nx, ny = math.cos(a) * 0.35, -1.0
    else:
        py = y + ry * 0.95 * math.sin(a)
        nx, ny = math.cos(a) * 0.8, math.sin(a) + 0.15
    n = math.hypot(nx, ny)
    return px, py, nx / n, ny / n


def open_eyes(ctx, f: Face):
    """Whites, irises and the dark line of the upper lids."""
    eye_whites(ctx, f)
    irises(ctx, f)
    for side in (-1, 1):
        upper_lid(ctx, f, side)
        d.stroke(ctx, LASH, 4.2 * f.unit + 0.8)


def closed_eyes(ctx, f: Face, with_lashes=True):
    u = f.unit
    for side in (-1, 1):
        closed_lid(ctx, f, side)
        d.stroke(ctx, LASH, 4.4 * u + 0.6)
        if with_lashes:
            for t in (0.55, 0.75, 0.92):
                px, py, nx, ny = lid_point(f, side, t, True)
                ctx.move_to(px, py)
                ctx.line_to(px + (nx * 9 + side * 3) * u, py + ny * 9 * u)
                d.stroke(ctx, LASH, 3 * u + 0.5)


# --- hair ------------------------------------------------------------------------

class HairStyle(NamedTuple):
    colour: str
    length: float      # how far it falls below the chin, in head half-widths
    fringe: str        # swept, straight, parted or curly
    extra: str | None  # a key of HAIR_EXTRAS


HAIR_STYLES = {
    1: HairStyle("#8a4b2a", 1.45, "swept", None),        # long chestnut, side-swept
    2: HairStyle("#f2c35a", 0.05, "straight", None),     # golden bob with bangs
    3: HairStyle("#2e2230", 0.9, "parted", "ponytail"),  # black, side ponytail
    4: HairStyle("#d2572f", 1.1, "curly", None),         # red curls
    5: HairStyle("#ff8fc8", 0.6, "swept", "bun"),        # pink, side bun
    6: HairStyle("#6b3f22", 0.5, "parted", "braid"),     # brown braid over the shoulder
    7: HairStyle("#b79af0", 0.2, "curly", "bow"),        # lavender short curls with a bow
    8: HairStyle("#4f8de0", 1.45, "straight", "band"),   # blue long with a headband
    9: HairStyle("#f4ead2", 1.4, "parted", "flowers"),   # platinum with flowers
    10: HairStyle("#a8325a", 1.2, "swept", "clip"),      # berry with a star clip
}


def _hair_bottom(f: Face, length: float) -> float:
    s = f.half_w
    return f.chin_y + 0.25 * s - length * s if length < 0.3 else f.chin_y - length * s


def _back_hair(ctx, f: Face, length: float):
    """The hair that falls behind her face, its ends in soft points."""
    s, c = f.half_w, f.cx
    top = f.top_y + f.crown * s
    bottom = _hair_bottom(f, length)
    wide = 1.16 * s
    ends = []
    # Along the bottom the strands end in points, lower at the sides.
    for k in range(7):
        t = -1 + k / 3
        tip = bottom + (0.0 if k % 2 == 0 else 0.14 * s) + 0.1 * s * (1 - abs(t))
        ends.append((c + t * wide * 0.82, tip))
    inner = max(f.chin_y - 0.1 * s, bottom + 0.2 * s)
    pts = [(c, top), (c + 0.86 * s, top - 0.16 * s), (c + wide, f.eye_y + 0.1 * s),
           (c + wide, bottom + 0.3 * s), *reversed(ends[4:]), (c, inner), *reversed(ends[:3]),
           (c - wide, bottom + 0.3 * s), (c - wide, f.eye_y + 0.1 * s), (c - 0.86 * s, top - 0.16 * s)]
    d.smooth_closed(ctx, pts, 0.7)


def _fringe(ctx, f: Face, kind: str):
    """The hair cap over the top of the head down to the fringe line."""
    s, c = f.half_w, f.cx
    top = f.top_y + f.crown * s
    temple = f.eye_y + 0.05 * s
    line_y = f.brow_y + 0.16 * s
    # A full, rounded crown: the sides swell out before they turn over the top.
    ctx.move_to(c - 1.06 * s, temple)
    ctx.curve_to(c - 1.16 * s, top - 0.08 * s, c - 0.6 * s, top + 0.02 * s, c, top)
    ctx.curve_to(c + 0.6 * s, top + 0.02 * s, c + 1.16 * s, top - 0.08 * s, c + 1.06 * s, temple)
    if kind == "straight":
        ctx.curve_to(c + 0.95 * s, line_y, c + 0.6 * s, line_y - 0.05 * s, c, line_y - 0.05 * s)
        ctx.curve_to(c - 0.6 * s, line_y - 0.05 * s, c - 0.95 * s, line_y, c - 1.06 * s, temple)
    elif kind == "swept":
        ctx.curve_to(c + 0.9 * s, line_y + 0.3 * s, c + 0.5 * s, line_y + 0.35 * s, c + 0.2 * s, line_y + 0.45 * s)
        ctx.curve_to(c - 0.2 * s, line_y + 0.1 * s, c - 0.7 * s, line_y - 0.15 * s, c - 0.98 * s, line_y - 0.3 * s)
        ctx.line_to(c - 1.06 * s, temple)
    elif kind == "parted":
        ctx.curve_to(c + 0.9 * s, line_y + 0.25 * s, c + 0.4 * s, line_y + 0.4 * s, c - 0.15 * s, top - 0.12 * s)
        ctx.curve_to(c - 0.45 * s, line_y + 0.4 * s, c - 0.9 * s, line_y + 0.25 * s, c - 1.06 * s, temple)
    else:  # curly: scallops along the fringe
        xs = [c + 1.06 * s - i * (2.12 * s / 6) for i in range(7)]
        for i in range(6):
            x0, x1 = xs[i], xs[i + 1]
            dip = line_y + (0.08 if i in (0, 5) else 0.0) * s
            ctx.curve_to(x0, dip - 0.14 * s, x1, dip - 0.14 * s, x1, dip + 0.02 * s)
    ctx.close_path()


def _back_strands(ctx, f: Face, col, length: float):
    """Locks falling from the crown to the ends: darker partings, lighter tops."""
    s, c, u = f.half_w, f.cx, f.unit
    top = f.top_y + f.crown * s
    bottom = _hair_bottom(f, length)
    for k in (-0.92, -0.7, -0.45, 0.45, 0.7, 0.92):
        ctx.move_to(c + k * 0.55 * s, top - 0.2 * s)
        ctx.curve_to(c + k * 1.2 * s, f.eye_y + 0.4 * s, c + k * 1.15 * s, f.chin_y,
                     c + k * 0.95 * s, bottom + 0.2 * s)
    d.stroke(ctx, d.darker(col, 0.3), 3.2 * u + 0.4, 0.55)
    for k in (-0.8, -0.58, 0.58, 0.8):
        ctx.move_to(c + k * 0.7 * s, top - 0.3 * s)
        ctx.curve_to(c + k * 1.25 * s, f.eye_y, c + k * 1.2 * s, f.chin_y + 0.2 * s,
                     c + k * 1.0 * s, bottom + 0.35 * s)
    d.stroke(ctx, d.lighter(col, 0.35), 2.4 * u + 0.3, 0.5)


def _cap_strands(ctx, f: Face, col):
    """Strands over the cap and a ring of shine across the crown."""
    s, c, u = f.half_w, f.cx, f.unit
    top = f.top_y + f.crown * s - 0.02 * s
    for k in (-0.8, -0.5, -0.2, 0.15, 0.45, 0.75):
        ctx.move_to(c + k * 0.3 * s, top - 0.04 * s)
        ctx.curve_to(c + k * 0.9 * s, top - 0.1 * s, c + k * 1.3 * s, f.brow_y + 0.4 * s,
                     c + k * 1.45 * s, f.brow_y + 0.2 * s)
    d.stroke(ctx, d.darker(col, 0.28), 2.6 * u + 0.4, 0.55)
    # The shine: broken arcs of light following the round of the head.
    ring_y = top - 0.32 * s
    for a0, a1 in ((-0.75, -0.4), (-0.3, 0.05), (0.15, 0.35)):
        ctx.save()
        ctx.translate(c - 0.05 * s, ring_y - 0.55 * s)
        ctx.scale(0.95 * s, 0.6 * s)
        ctx.arc(0, 0, 1, math.pi / 2 + a0 * 1.6, math.pi / 2 + a1 * 1.6)
        ctx.restore()
        d.stroke(ctx, d.lighter(col, 0.6), 7 * u + 0.8, 0.65)
    d.gloss(ctx, c - 0.35 * s, top - 0.12 * s, 0.3 * s, 0.07 * s, 0.5, -0.2)


# Extras of a style: what hangs behind her head, and what sits on top.
def _ponytail(ctx, f, col, line):
    s, c = f.half_w, f.cx
    x, y = c - 1.25 * s, f.eye_y + 0.2 * s
    pts = [(x + 0.2 * s, y + 0.25 * s), (x - 0.35 * s, y + 0.1 * s), (x - 0.65 * s, y - 0.6 * s),
           (x - 0.45 * s, y - 1.5 * s), (x - 0.1 * s, y - 0.8 * s), (x + 0.2 * s, y - 0.2 * s)]
    d.smooth_closed(ctx, pts, 0.8)
    d.shape(ctx, col, line, light=0.25)
    d.smooth_open(ctx, [(x, y + 0.1 * s), (x - 0.4 * s, y - 0.5 * s), (x - 0.42 * s, y - 1.25 * s)])
    d.stroke(ctx, d.darker(col, 0.3), line * 0.8, 0.55)
    d.smooth_open(ctx, [(x - 0.15 * s, y + 0.05 * s), (x - 0.5 * s, y - 0.3 * s), (x - 0.58 * s, y - 0.8 * s)])
    d.stroke(ctx, d.lighter(col, 0.4), line * 0.7, 0.5)


def _ponytail_tie(ctx, f, col, line):
    d.circle(ctx, f.cx - 1.12 * f.half_w, f.eye_y + 0.35 * f.half_w, 0.12 * f.half_w)
    d.shape(ctx, d.rgb("#ffd23f"), line * 0.8)


def _braid(ctx, f, col, line):
    s = f.half_w
    x0, y0 = f.cx - 0.95 * s, f.chin_y + 0.1 * s
    for i in range(5):
        d.ellipse(ctx, x0 - 0.05 * s * i, y0 - i * 0.3 * s, 0.22 * s, 0.2 * s, 0.3)
        d.shape(ctx, col, line, light=0.3)
    d.circle(ctx, x0 - 0.26 * s, y0 - 1.5 * s, 0.08 * s)
    d.shape(ctx, d.rgb("#ff6fa8"), line * 0.7)


def _bun(ctx, f, col, line):
    s = f.half_w
    bx, by = f.cx - 1.05 * s, f.top_y + (f.crown * 0.5 - 0.15) * s
    d.circle(ctx, bx, by, 0.36 * s)
    d.shape(ctx, col, line, light=0.35)
    ctx.arc(bx, by, 0.22 * s, 0.5, 2.6)
    d.stroke(ctx, d.darker(col, 0.2), line * 0.7, 0.6)


def _bow(ctx, f, col, line):
    s = f.half_w
    pink = d.rgb("#ff5f9e")
    bx, by = f.cx - 0.7 * s, f.top_y + (f.crown * 0.6 - 0.05) * s
    for side in (-1, 1):
        ctx.move_to(bx, by)
        ctx.curve_to(bx + side * 0.2 * s, by + 0.25 * s, bx + side * 0.42 * s, by + 0.2 * s, bx + side * 0.4 * s, by)
        ctx.curve_to(bx + side * 0.42 * s, by - 0.2 * s, bx + side * 0.2 * s, by - 0.22 * s, bx, by)
        ctx.close_path()
        d.shape(ctx, pink, line * 0.8)
    d.circle(ctx, bx, by, 0.08 * s)
    d.shape(ctx, pink, line * 0.8, light=0.5)


def _band(ctx, f, col, line):
    s, c = f.half_w, f.cx
    for colour, width in ((d.rgb("#ffffff"), 0.16 * s), (d.rgb("#ffd84a"), 0.1 * s)):
        ctx.move_to(c - 1.04 * s, f.brow_y + 0.12 * s)
        ctx.curve_to(c - 0.95 * s, f.top_y + (f.crown + 0.02) * s, c + 0.95 * s,
                     f.top_y + (f.crown + 0.02) * s, c + 1.04 * s, f.brow_y + 0.12 * s)
        d.stroke(ctx, colour, width)


def _flowers(ctx, f, col, line):
    s = f.half_w
    for i, (fx, fy) in enumerate(((-0.85, 0.5), (-0.5, 0.8), (-0.1, 0.95))):
        x, y = f.cx + fx * s, f.brow_y + fy * s * 0.9
        d.flower(ctx, x, y, 0.17 * s, 5, i)
        d.shape(ctx, d.rgb(("#ff8fc0", "#ffffff", "#ffb35a")[i]), line * 0.6, light=0.3)
        d.circle(ctx, x, y, 0.06 * s)
        d.fill(ctx, d.rgb("#ffd23f"))


def _clip(ctx, f, col, line):
    s = f.half_w
    d.star(ctx, f.cx + 0.7 * s, f.brow_y + 0.55 * s, 0.16 * s, 0.07 * s)
    d.shape(ctx, d.rgb("#ffd23f"), line * 0.7, light=0.5)


Extra = Callable[..., None]


class HairExtra(NamedTuple):
    behind: Extra | None = None  # drawn with the hair behind her face
    front: Extra | None = None   # drawn over the fringe


HAIR_EXTRAS = {
    "ponytail": HairExtra(behind=_ponytail, front=_ponytail_tie),
    "braid": HairExtra(behind=_braid),
    "bun": HairExtra(front=_bun),
    "bow": HairExtra(front=_bow),
    "band": HairExtra(front=_band),
    "flowers": HairExtra(front=_flowers),
    "clip": HairExtra(front=_clip),
}
NO_EXTRA = HairExtra()


def hair(ctx, f: Face, n: int, body: Callable | None = None):
    """Her hair style n; with `body` (a drawing of her figure's silhouette) the
    hair that falls behind her is cleared where her body is: it falls behind
    her shoulders, and her neck and collarbone show."""
    style = HAIR_STYLES[n]
    col = d.rgb(style.colour)
    extra = HAIR_EXTRAS.get(style.extra, NO_EXTRA)
    line = 3.2 * f.unit + 0.5
    ctx.push_group()
    # Pieces that hang behind: drawn first so the face cut-out keeps the face clear.
    _back_hair(ctx, f, style.length)
    d.shape(ctx, col, line, light=0.2, dark=0.12)
    ctx.save()
    _back_hair(ctx, f, style.length)
    ctx.clip()
    _back_strands(ctx, f, col, style.length)
    ctx.restore()
    if extra.behind:
        extra.behind(ctx, f, col, line)
    # Clear the face (and the body, when there is one), then lay the cap and
    # fringe over the forehead.
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    ctx.set_source_rgb(0, 0, 0)
    if body is not None:
        body(ctx)
    face_path(ctx, f)
    ctx.set_source_rgb(0, 0, 0)
    ctx.fill()
    # Her ears show through the hair: the earrings hang from them.
    for side in (-1, 1):
        ear_path(ctx, f, side)
        ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    _fringe(ctx, f, style.fringe)
    d.shape(ctx, col, line, light=0.3, dark=0.05)
    ctx.save()
    _fringe(ctx, f, style.fringe)
    ctx.clip()
    _cap_strands(ctx, f, col)
    ctx.restore()
    if extra.front:
        extra.front(ctx, f, col, line)
    ctx.pop_group_to_source()
    ctx.paint()
