"""The girl: one face drawn at three places (the spa close-up, the makeup
close-up and the dress-up figure), her palette, and every makeup item as a
drawing that knows where her features are.

A `Face` holds where her features sit in design coordinates; every drawing
takes one, so an overlay drawn for a face lands on that face.
"""

from __future__ import annotations

import math
from dataclasses import dataclass

from . import draw as d

# --- palette ---------------------------------------------------------------
SKIN = d.rgb("#ffdcc6")
SKIN_SHADE = d.rgb("#f7bfa3")
SKIN_LINE = d.rgb("#c98468")
CHEEK = d.rgb("#ff9aa8")
MOUTH = d.rgb("#e2667a")
MOUTH_DARK = d.rgb("#a8344c")
IRIS = d.rgb("#8a5a34")
IRIS_LIGHT = d.rgb("#d9a15c")
PUPIL = d.rgb("#3a2218")
LASH = d.rgb("#3a2420")
WHITE = (1.0, 1.0, 1.0)
EYE_WHITE = d.rgb("#fffaf7")


@dataclass(frozen=True)
class Face:
    cx: float        # the face's vertical axis
    eye_y: float     # centre of the eyes
    eye_dx: float    # each eye's centre from the axis
    eye_rx: float    # eye half-width
    eye_ry: float    # eye half-height, open
    brow_y: float
    brow_len: float  # half-length of a brow
    nose_y: float
    mouth_y: float
    mouth_w: float   # half-width of the lips
    chin_y: float
    top_y: float     # top of the skull
    half_w: float    # half-width at the cheeks
    cheek_y: float
    cheek_dx: float
    ear_y: float
    crown: float = 0.24  # how far the hair rises above the skull, in half-widths

    @property
    def unit(self) -> float:
        """Line widths and small details scale with the face."""
        return self.half_w / 165.0

    def eye(self, side: int) -> tuple[float, float]:
        return self.cx + side * self.eye_dx, self.eye_y


SPA = Face(cx=384, eye_y=526, eye_dx=92, eye_rx=44, eye_ry=24, brow_y=596, brow_len=50,
           nose_y=458, mouth_y=398, mouth_w=40, chin_y=302, top_y=800, half_w=186,
           cheek_y=452, cheek_dx=118, ear_y=505)
MAKEUP = Face(cx=381, eye_y=539, eye_dx=68, eye_rx=44, eye_ry=10, brow_y=593, brow_len=50,
              nose_y=462, mouth_y=386, mouth_w=48, chin_y=318, top_y=712, half_w=168,
              cheek_y=451, cheek_dx=108, ear_y=490)
DRESS = Face(cx=353, eye_y=799, eye_dx=28, eye_rx=19, eye_ry=8, brow_y=821, brow_len=18,
             nose_y=781, mouth_y=761, mouth_w=17, chin_y=738, top_y=876, half_w=66,
             cheek_y=772, cheek_dx=40, ear_y=782, crown=0.15)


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


def skin_fill(ctx, f: Face, cx, cy, r):
    import cairo
    grad = cairo.RadialGradient(cx - r * 0.15, cy + r * 0.25, r * 0.1, cx, cy, r * 1.1)
    grad.add_color_stop_rgb(0, *d.lighter(SKIN, 0.3))
    grad.add_color_stop_rgb(0.7, *SKIN)
    grad.add_color_stop_rgb(1, *SKIN_SHADE)
    ctx.set_source(grad)


def ears(ctx, f: Face):
    u = f.unit
    for side in (-1, 1):
        x = f.cx + side * (f.half_w * 0.97)
        d.ellipse(ctx, x, f.ear_y, 22 * u, 38 * u, side * 0.25)
        skin_fill(ctx, f, x, f.ear_y, 40 * u)
        ctx.fill_preserve()
        d.stroke(ctx, SKIN_LINE, 3.2 * u)
        d.ellipse(ctx, x + side * 2 * u, f.ear_y, 9 * u, 20 * u, side * 0.25)
        d.fill(ctx, SKIN_SHADE)


def neck(ctx, f: Face, bottom: float, width: float | None = None):
    u = f.unit
    w = width or 52 * u
    ctx.move_to(f.cx - w, f.chin_y + 40 * u)
    ctx.line_to(f.cx - w * 1.05, bottom)
    ctx.line_to(f.cx + w * 1.05, bottom)
    ctx.line_to(f.cx + w, f.chin_y + 40 * u)
    ctx.close_path()
    d.fill(ctx, SKIN_SHADE, preserve=True)
    d.stroke(ctx, SKIN_LINE, 3.2 * u)


def face_skin(ctx, f: Face):
    u = f.unit
    ears(ctx, f)
    face_path(ctx, f)
    skin_fill(ctx, f, f.cx, (f.chin_y + f.top_y) / 2, (f.top_y - f.chin_y) * 0.62)
    ctx.fill_preserve()
    d.stroke(ctx, SKIN_LINE, 3.6 * u)


def nose(ctx, f: Face):
    u = f.unit
    d.soft_spot(ctx, f.cx, f.nose_y - 2 * u, 14 * u, 9 * u, SKIN_SHADE, 0.9)
    ctx.move_to(f.cx - 7 * u, f.nose_y - 3 * u)
    ctx.curve_to(f.cx - 3 * u, f.nose_y - 8 * u, f.cx + 3 * u, f.nose_y - 8 * u, f.cx + 7 * u, f.nose_y - 3 * u)
    d.stroke(ctx, SKIN_LINE, 3.0 * u + 0.3, 0.7)
    d.gloss(ctx, f.cx + 1 * u, f.nose_y + 4 * u, 5 * u, 3.5 * u, 0.6)


def base_cheeks(ctx, f: Face, alpha=0.45):
    """Round rosy cheeks."""
    for side in (-1, 1):
        d.soft_spot(ctx, f.cx + side * f.cheek_dx, f.cheek_y, 36 * f.unit, 24 * f.unit, CHEEK, min(1.0, alpha * 1.25))


def smile(ctx, f: Face):
    """A small happy open smile."""
    u, w, y = f.unit, f.mouth_w * 0.78, f.mouth_y + 4 * f.unit
    ctx.move_to(f.cx - w, y + 4 * u)
    ctx.curve_to(f.cx - w * 0.6, y + 1 * u, f.cx + w * 0.6, y + 1 * u, f.cx + w, y + 4 * u)
    ctx.curve_to(f.cx + w * 0.75, y - 24 * u, f.cx - w * 0.75, y - 24 * u, f.cx - w, y + 4 * u)
    ctx.close_path()
    d.fill(ctx, MOUTH_DARK, preserve=True)
    ctx.save()
    ctx.clip_preserve()
    d.ellipse(ctx, f.cx, y - 17 * u, w * 0.5, 9 * u)
    d.fill(ctx, d.rgb("#ff8f9c"))
    ctx.rectangle(f.cx - w, y - 1 * u, 2 * w, 6 * u)
    d.fill(ctx, WHITE)
    ctx.restore()
    d.stroke(ctx, d.darker(MOUTH_DARK, 0.2), 2.8 * u)


# --- eyes ------------------------------------------------------------------------

def eye_path(ctx, f: Face, side: int, open_share=1.0):
    x, y = f.eye(side)
    rx, ry = f.eye_rx, f.eye_ry
    # Almond eye, a little fuller above; the outer corner a touch higher.
    lift = side * 0.0
    ctx.move_to(x - rx, y + lift)
    ctx.curve_to(x - rx * 0.8, y + ry * 1.38, x + rx * 0.8, y + ry * 1.38, x + rx, y - lift)
    ctx.curve_to(x + rx * 0.85, y - ry * 1.36 * open_share, x - rx * 0.85, y - ry * 1.36 * open_share, x - rx, y + lift)
    ctx.close_path()


def eye_whites(ctx, f: Face):
    for side in (-1, 1):
        eye_path(ctx, f, side)
        d.fill(ctx, EYE_WHITE)


def irises(ctx, f: Face, colour=IRIS):
    import cairo
    u = f.unit
    for side in (-1, 1):
        x, y = f.eye(side)
        ctx.save()
        eye_path(ctx, f, side)
        ctx.clip()
        # The iris fills the eye's height and is cut by the lids, as in a
        # child's wide-open eye.
        r = min(f.eye_rx * 0.7, f.eye_ry * 1.3)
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


def open_eyes(ctx, f: Face, lash_style: int = 0, whites=True, iris=True):
    if whites:
        eye_whites(ctx, f)
    if iris:
        irises(ctx, f)
    for side in (-1, 1):
        upper_lid(ctx, f, side)
        d.stroke(ctx, LASH, 4.2 * f.unit + 0.8)
    if lash_style:
        lashes(ctx, f, lash_style, closed=False)


def closed_eyes(ctx, f: Face, with_lashes=True, lid=False):
    u = f.unit
    for side in (-1, 1):
        if lid:
            eye_path(ctx, f, side)
            skin_fill(ctx, f, *f.eye(side), f.eye_rx * 1.3)
            ctx.fill()
        closed_lid(ctx, f, side)
        d.stroke(ctx, LASH, 4.4 * u + 0.6)
        if with_lashes:
            for t in (0.55, 0.75, 0.92):
                px, py, nx, ny = lid_point(f, side, t, True)
                ctx.move_to(px, py)
                ctx.line_to(px + (nx * 9 + side * 3) * u, py + ny * 9 * u)
                d.stroke(ctx, LASH, 3 * u + 0.5)


# --- makeup items ------------------------------------------------------------

LASH_STYLES = {
    # count, length, curl, thickness, colour, extra
    1: (5, 10, 0.3, 3.0, "#3a2420", None),
    2: (7, 18, 0.6, 3.2, "#1c1422", None),
    3: (6, 14, 0.4, 3.6, "#1c1422", "wing"),
    4: (8, 13, 0.5, 2.6, "#1c1422", "lower"),
    5: (9, 22, 0.2, 2.8, "#1c1422", "doll"),
    6: (5, 26, 0.7, 3.0, "#2a1a3a", "outer"),
    7: (7, 17, 0.6, 3.0, "#8a3fd1", "colour"),
    8: (7, 16, 0.55, 3.0, "#1c2450", "gems"),
    9: (6, 20, 0.8, 3.4, "#3a1428", "hearts"),
}


def lashes(ctx, f: Face, style: int, closed: bool):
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
            ln = length * u * (0.7 + 0.5 * t if extra != "doll" else 1.0) * (0.55 if closed else 1.0)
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


LINER_STYLES = {
    1: ("#1a1a24", 3.0, 0),     # thin black
    2: ("#1e3a8a", 5.0, 14),    # navy with a flick
    3: ("#6b2fa8", 6.0, 24),    # violet wing
    4: ("#0f8a8a", 5.5, 0),     # teal, bold
    5: ("#6a3b1e", 4.0, 18),    # brown flick
    6: ("#c9962a", 6.0, 22),    # gold wing with glitter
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


BROW_STYLES = {
    1: ("#5a3620", 7.0, 0.35, 0.0),   # soft arch
    2: ("#3a2418", 10.0, 0.12, 0.0),  # straight and bold
    3: ("#7a4a2a", 5.0, 0.6, 0.15),   # high thin arch
    4: ("#9a6a3e", 8.0, 0.3, -0.1),   # rounded, light brown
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


def shadow(ctx, f: Face, n: int, closed: bool):
    import cairo
    col = d.rgb(SHADOW_COLOURS[n - 1])
    u = f.unit
    for side in (-1, 1):
        x, y = f.eye(side)
        rx, ry = f.eye_rx * 1.04, f.eye_ry * (1.6 if closed else 1.5)
        base = y + (f.eye_ry * 0.1 if closed else f.eye_ry * 0.3)
        ctx.move_to(x - rx, base)
        ctx.curve_to(x - rx * 0.7, base + ry * 1.5, x + rx * 0.8, base + ry * 1.6, x + rx * 1.0, base + ry * 0.2)
        ctx.curve_to(x + rx * 0.5, base - ry * 0.2, x - rx * 0.5, base - ry * 0.2, x - rx, base)
        ctx.close_path()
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
    ("#ff8fa8", "round"), ("#ff9a7a", "oval"), ("#ff6f9a", "hearts"), ("#ff87b8", "sparkle"),
    ("#ffb07a", "swept"), ("#e86a86", "round"), ("#ff9fd0", "stars"), ("#d8507a", "oval"),
    ("#c79af0", "sparkle"), ("#ffa58a", "freckles"),
]


def blush_spot(ctx, cx, cy, u, n, big=True):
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
        for i, (ox, oy) in enumerate(((-14, 6), (10, 10), (2, -10))):
            if kind == "sparkle":
                d.twinkle(ctx, cx + ox * u, cy + oy * u, 6 * u + 0.6)
            else:
                d.star(ctx, cx + ox * u, cy + oy * u, 7 * u + 0.6, 3 * u + 0.3)
            d.fill(ctx, WHITE, 0.9)
    elif kind == "freckles":
        for ox, oy in ((-12, 4), (-2, 10), (8, 2), (14, 12), (-6, -6), (4, -8)):
            d.circle(ctx, cx + ox * u, cy + oy * u, 2.2 * u + 0.3)
            d.fill(ctx, d.rgb("#b0603c"), 0.7)


def blush(ctx, f: Face, n: int):
    for side in (-1, 1):
        blush_spot(ctx, f.cx + side * f.cheek_dx, f.cheek_y, f.unit, n)


LIP_STYLES = [
    ("#e0245e", "gloss"), ("#ff5f8f", "gloss"), ("#c2185b", "matte"), ("#ff7a5c", "gloss"),
    ("#b5179e", "shimmer"), ("#ff3d3d", "matte"), ("#f48fb1", "heart"), ("#8e24aa", "gloss"),
    ("#ff9e80", "matte"), ("#d81b60", "ombre"), ("#ff4fa0", "shimmer"), ("#a0112e", "gloss"),
    ("#ffb3c7", "gloss"), ("#e64a19", "ombre"), ("#7b1fa2", "shimmer"), ("#ff1f70", "heart"),
]


def lips_path(ctx, cx, cy, w, h):
    """Closed smiling lips, w half-width, h half-height."""
    ctx.move_to(cx - w, cy + h * 0.15)
    ctx.curve_to(cx - w * 0.7, cy + h * 0.7, cx - w * 0.35, cy + h * 1.05, cx - w * 0.12, cy + h * 0.9)
    ctx.curve_to(cx - w * 0.05, cy + h * 0.85, cx + w * 0.05, cy + h * 0.85, cx + w * 0.12, cy + h * 0.9)
    ctx.curve_to(cx + w * 0.35, cy + h * 1.05, cx + w * 0.7, cy + h * 0.7, cx + w, cy + h * 0.15)
    ctx.curve_to(cx + w * 0.7, cy - h * 1.15, cx - w * 0.7, cy - h * 1.15, cx - w, cy + h * 0.15)
    ctx.close_path()


def lips_at(ctx, cx, cy, w, h, n, u):
    import cairo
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
    # The line between the lips.
    ctx.move_to(cx - w * 0.92, cy + h * 0.15)
    ctx.curve_to(cx - w * 0.4, cy - h * 0.2, cx + w * 0.4, cy - h * 0.2, cx + w * 0.92, cy + h * 0.15)
    d.stroke(ctx, d.darker(col, 0.4), 2.0 * u + 0.4)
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
    ("#f2c14e", "hoop"), ("#ff6fa8", "heart"), ("#8fd3ff", "drop"), ("#fff1f6", "pearl"),
    ("#ffd54a", "star"), ("#d0342c", "cherry"), ("#b58cff", "flower"), ("#7fe3c4", "long"),
    ("#e8e8f0", "moon"), ("#ff8a3d", "tassel"),
]


def earring(ctx, x, y, size, n, line_scale=1.0):
    """One earring hanging from (x, y); `size` is its length."""
    colour, kind = EARRING_STYLES[n - 1]
    col = d.rgb(colour)
    s = size
    lw = max(0.8, s * 0.06) * line_scale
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


# --- hair styles -------------------------------------------------------------
# colour, length below the chin (in face half-widths), fringe, extra
HAIR_STYLES = {
    1: ("#8a4b2a", 1.7, "swept", None),        # long chestnut, side-swept
    2: ("#f2c35a", 0.05, "straight", None),    # golden bob with bangs
    3: ("#2e2230", 0.9, "parted", "ponytail"),  # black, side ponytail
    4: ("#d2572f", 1.1, "curly", None),        # red curls
    5: ("#ff8fc8", 0.6, "swept", "bun"),       # pink, side bun
    6: ("#6b3f22", 0.5, "parted", "braid"),    # brown braid over the shoulder
    7: ("#b79af0", 0.2, "curly", "bow"),       # lavender short curls with a bow
    8: ("#4f8de0", 1.6, "straight", "band"),   # blue long with a headband
    9: ("#f4ead2", 1.4, "parted", "flowers"),  # platinum with flowers
    10: ("#a8325a", 1.2, "swept", "clip"),     # berry with a star clip
}


def _hair_colour(n):
    return d.rgb(HAIR_STYLES[n][0])


def _back_hair(ctx, f: Face, length):
    s, c = f.half_w, f.cx
    top = f.top_y + f.crown * s
    bottom = f.chin_y - length * s
    wide = 1.16 * s
    if length < 0.3:
        bottom = f.chin_y + 0.25 * s - length * s
    pts = [(c, top), (c + 0.86 * s, top - 0.16 * s), (c + wide, f.eye_y + 0.1 * s),
           (c + wide * 1.0, bottom + 0.25 * s), (c + wide * 0.8, bottom),
           (c + 0.55 * s, bottom + 0.15 * s), (c, max(f.chin_y - 0.1 * s, bottom + 0.15 * s)),
           (c - 0.55 * s, bottom + 0.15 * s), (c - wide * 0.8, bottom),
           (c - wide * 1.0, bottom + 0.25 * s), (c - wide, f.eye_y + 0.1 * s),
           (c - 0.86 * s, top - 0.16 * s)]
    d.smooth_closed(ctx, pts, 0.8)


def _fringe(ctx, f: Face, kind):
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


def _strand_lines(ctx, f: Face, col):
    s, c, u = f.half_w, f.cx, f.unit
    top = f.top_y + f.crown * s - 0.02 * s
    for k in (-0.6, -0.25, 0.2, 0.55):
        ctx.move_to(c + k * 0.3 * s, top - 0.05 * s)
        ctx.curve_to(c + k * 0.9 * s, top - 0.1 * s, c + k * 1.3 * s, f.brow_y + 0.4 * s,
                     c + k * 1.45 * s, f.brow_y + 0.2 * s)
    d.stroke(ctx, d.darker(col, 0.2), 2.4 * u + 0.4, 0.45)
    d.gloss(ctx, c - 0.35 * s, top - 0.12 * s, 0.35 * s, 0.08 * s, 0.45, -0.2)


def hair(ctx, f: Face, n: int):
    import cairo
    colour, length, fringe, extra = HAIR_STYLES[n]
    col = d.rgb(colour)
    s, c, u = f.half_w, f.cx, f.unit
    line = 3.2 * u + 0.5
    ctx.push_group()
    # Pieces that hang behind: drawn first so the face cut-out keeps the face clear.
    _back_hair(ctx, f, length)
    d.shape(ctx, col, line, light=0.2, dark=0.12)
    if extra == "ponytail":
        x, y = c - 1.25 * s, f.eye_y + 0.2 * s
        pts = [(x + 0.2 * s, y + 0.25 * s), (x - 0.35 * s, y + 0.1 * s), (x - 0.65 * s, y - 0.6 * s),
               (x - 0.45 * s, y - 1.5 * s), (x - 0.1 * s, y - 0.8 * s), (x + 0.2 * s, y - 0.2 * s)]
        d.smooth_closed(ctx, pts, 0.8)
        d.shape(ctx, col, line, light=0.25)
    if extra == "braid":
        x0, y0 = c - 0.95 * s, f.chin_y + 0.1 * s
        for i in range(5):
            d.ellipse(ctx, x0 - 0.05 * s * i, y0 - i * 0.3 * s, 0.22 * s, 0.2 * s, 0.3)
            d.shape(ctx, col, line, light=0.3)
        d.circle(ctx, x0 - 0.26 * s, y0 - 1.5 * s, 0.08 * s)
        d.shape(ctx, d.rgb("#ff6fa8"), line * 0.7)
    # Clear the face, then lay the cap and fringe over the forehead.
    ctx.set_operator(cairo.OPERATOR_DEST_OUT)
    face_path(ctx, f)
    ctx.set_source_rgb(0, 0, 0)
    ctx.fill()
    ctx.set_operator(cairo.OPERATOR_OVER)
    _fringe(ctx, f, fringe)
    d.shape(ctx, col, line, light=0.3, dark=0.05)
    ctx.save()
    _fringe(ctx, f, fringe)
    ctx.clip()
    _strand_lines(ctx, f, col)
    ctx.restore()
    if extra == "bun":
        bx, by = c - 1.05 * s, f.top_y + (f.crown * 0.5 - 0.15) * s
        d.circle(ctx, bx, by, 0.36 * s)
        d.shape(ctx, col, line, light=0.35)
        ctx.arc(bx, by, 0.22 * s, 0.5, 2.6)
        d.stroke(ctx, d.darker(col, 0.2), line * 0.7, 0.6)
    if extra == "ponytail":
        d.circle(ctx, c - 1.12 * s, f.eye_y + 0.35 * s, 0.12 * s)
        d.shape(ctx, d.rgb("#ffd23f"), line * 0.8)
    if extra == "bow":
        bx, by = c - 0.7 * s, f.top_y + (f.crown * 0.6 - 0.05) * s
        for side in (-1, 1):
            ctx.move_to(bx, by)
            ctx.curve_to(bx + side * 0.2 * s, by + 0.25 * s, bx + side * 0.42 * s, by + 0.2 * s, bx + side * 0.4 * s, by)
            ctx.curve_to(bx + side * 0.42 * s, by - 0.2 * s, bx + side * 0.2 * s, by - 0.22 * s, bx, by)
            ctx.close_path()
            d.shape(ctx, d.rgb("#ff5f9e"), line * 0.8)
        d.circle(ctx, bx, by, 0.08 * s)
        d.shape(ctx, d.rgb("#ff5f9e"), line * 0.8, light=0.5)
    if extra == "band":
        ctx.move_to(c - 1.04 * s, f.brow_y + 0.12 * s)
        ctx.curve_to(c - 0.95 * s, f.top_y + (f.crown + 0.02) * s, c + 0.95 * s, f.top_y + (f.crown + 0.02) * s, c + 1.04 * s, f.brow_y + 0.12 * s)
        d.stroke(ctx, d.darker(d.rgb("#ffffff"), 0.0), 0.16 * s)
        ctx.move_to(c - 1.04 * s, f.brow_y + 0.12 * s)
        ctx.curve_to(c - 0.95 * s, f.top_y + (f.crown + 0.02) * s, c + 0.95 * s, f.top_y + (f.crown + 0.02) * s, c + 1.04 * s, f.brow_y + 0.12 * s)
        d.stroke(ctx, d.rgb("#ffd84a"), 0.1 * s)
    if extra == "flowers":
        for i, (fx, fy) in enumerate(((-0.85, 0.5), (-0.5, 0.8), (-0.1, 0.95))):
            x, y = c + fx * s, f.brow_y + fy * s * 0.9
            d.flower(ctx, x, y, 0.17 * s, 5, i)
            d.shape(ctx, d.rgb(("#ff8fc0", "#ffffff", "#ffb35a")[i]), line * 0.6, light=0.3)
            d.circle(ctx, x, y, 0.06 * s)
            d.fill(ctx, d.rgb("#ffd23f"))
    if extra == "clip":
        d.star(ctx, c + 0.7 * s, f.brow_y + 0.55 * s, 0.16 * s, 0.07 * s)
        d.shape(ctx, d.rgb("#ffd23f"), line * 0.7, light=0.5)
    ctx.pop_group_to_source()
    ctx.paint()
