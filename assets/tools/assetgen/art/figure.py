"""The girl's full figure in the dress-up room (design coordinates): her body
and the dresses drawn on it. The title screen shows the same figure."""

from __future__ import annotations

import math


from . import common as c
from . import draw as d

F = c.DRESS
AXIS = F.cx
SHOULDER_Y, SHOULDER_W = 694, 56
WAIST_Y, WAIST_W = 560, 34
HIP_Y, HIP_W = 470, 52
WRIST_Y, WRIST_DX = 510, 108
HAND_Y = 490
ANKLE_Y, FOOT_Y = 78, 44
LEG_DX = 26


def _limb(ctx, points, widths):
    """A soft limb through points with a width at each."""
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


def _skin(ctx, line=2.4):
    ctx.set_source(d.vertical_gradient(ctx, d.lighter(c.SKIN, 0.15), c.SKIN_SHADE))
    ctx.fill_preserve()
    d.stroke(ctx, c.SKIN_LINE, line)


def body(ctx, whites=True):
    # Legs and feet.
    for side in (-1, 1):
        x = AXIS + side * LEG_DX
        _limb(ctx, [(AXIS + side * 30, HIP_Y + 10), (x + side * 2, 270), (x, ANKLE_Y)], [25, 17, 12])
        _skin(ctx)
        d.ellipse(ctx, x + side * 8, FOOT_Y + 6, 22, 11, side * 0.1)
        _skin(ctx)
    # Arms, hanging a little away from the body.
    for side in (-1, 1):
        _limb(ctx, [(AXIS + side * (SHOULDER_W - 10), SHOULDER_Y - 8), (AXIS + side * 84, 600),
                    (AXIS + side * WRIST_DX, WRIST_Y)], [17, 13.5, 10.5])
        _skin(ctx)
        d.ellipse(ctx, AXIS + side * (WRIST_DX + 3), HAND_Y, 13, 16, side * 0.25)
        _skin(ctx)
    # Torso in a light leotard.
    ctx.move_to(AXIS - SHOULDER_W, SHOULDER_Y)
    ctx.curve_to(AXIS - SHOULDER_W + 4, 640, AXIS - WAIST_W - 4, 600, AXIS - WAIST_W, WAIST_Y)
    ctx.curve_to(AXIS - WAIST_W - 8, 520, AXIS - HIP_W, 500, AXIS - HIP_W + 4, HIP_Y - 20)
    ctx.line_to(AXIS + HIP_W - 4, HIP_Y - 20)
    ctx.curve_to(AXIS + HIP_W, 500, AXIS + WAIST_W + 8, 520, AXIS + WAIST_W, WAIST_Y)
    ctx.curve_to(AXIS + WAIST_W + 4, 600, AXIS + SHOULDER_W - 4, 640, AXIS + SHOULDER_W, SHOULDER_Y)
    ctx.curve_to(AXIS + 30, SHOULDER_Y + 14, AXIS - 30, SHOULDER_Y + 14, AXIS - SHOULDER_W, SHOULDER_Y)
    ctx.close_path()
    _skin(ctx)
    ctx.move_to(AXIS - 40, 630)
    ctx.curve_to(AXIS - 20, 615, AXIS + 20, 615, AXIS + 40, 630)
    ctx.line_to(AXIS + WAIST_W + 2, WAIST_Y)
    ctx.curve_to(AXIS + WAIST_W, 520, AXIS + HIP_W, 500, AXIS + HIP_W - 4, HIP_Y - 20)
    ctx.curve_to(AXIS + 20, 440, AXIS - 20, 440, AXIS - HIP_W + 4, HIP_Y - 20)
    ctx.curve_to(AXIS - HIP_W, 500, AXIS - WAIST_W, 520, AXIS - WAIST_W - 2, WAIST_Y)
    ctx.close_path()
    d.shape(ctx, d.rgb("#ffd6e6"), 2.2)
    # Neck and head.
    c.neck(ctx, F, SHOULDER_Y + 6, 17)
    c.face_skin(ctx, F)
    c.base_cheeks(ctx, F, 0.5)
    c.nose(ctx, F)
    c.smile(ctx, F)
    if whites:
        c.eye_whites(ctx, F)


# kind, colour, hem y, hem half-width, pattern
DRESSES = {
    1: ("gown", "#ff8cc6", 110, 146, "ruffle"),
    2: ("aline", "#7ec8ff", 330, 110, "dots"),
    3: ("aline", "#ffd95a", 230, 124, "flowers"),
    4: ("tutu", "#c7a4ff", 380, 128, "sparkle"),
    5: ("mermaid", "#6fe0b8", 100, 140, "scales"),
    6: ("aline", "#ff5a5a", 320, 116, "bow"),
    7: ("aline", "#ff9f6b", 300, 112, "stripes"),
    8: ("gown", "#8d6bff", 110, 146, "stars"),
    9: ("aline", "#3ccfcf", 280, 118, "hearts"),
    10: ("gown", "#fff3e0", 104, 146, "gold"),
}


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
    right = [(AXIS + _skirt_width(y, hem_y, hem_w, kind), y) for y in ys]
    left = [(AXIS - _skirt_width(y, hem_y, hem_w, kind), y) for y in ys]
    # Bodice: from the neckline over the shoulders down to the waist.
    ctx.move_to(AXIS - 30, 648)
    ctx.curve_to(AXIS - 14, 630, AXIS + 14, 630, AXIS + 30, 648)
    ctx.line_to(AXIS + 46, 652)
    ctx.curve_to(AXIS + 44, 610, AXIS + WAIST_W + 4, 590, AXIS + WAIST_W, WAIST_Y)
    for p in right[1:]:
        ctx.line_to(*p)
    # Hem: a soft wave.
    n = 8
    for i in range(n):
        x0 = AXIS + hem_w - 2 * hem_w * i / n
        x1 = AXIS + hem_w - 2 * hem_w * (i + 1) / n
        ctx.curve_to(x0 - hem_w / n * 0.3, hem_y - 10, x1 + hem_w / n * 0.3, hem_y - 10, x1, hem_y)
    for p in reversed(left[:-1]):
        ctx.line_to(*p)
    ctx.curve_to(AXIS - WAIST_W - 4, 590, AXIS - 44, 610, AXIS - 46, 652)
    ctx.close_path()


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
    d.gloss(ctx, AXIS - 18, 615, 14, 24, 0.5)
    ctx.restore()
    ctx.new_path()
    ctx.append_path(path)
    d.stroke(ctx, d.outline_of(col), 2.6)
    # Waistband.
    ctx.move_to(AXIS - WAIST_W - 1, WAIST_Y + 4)
    ctx.curve_to(AXIS - 10, WAIST_Y - 2, AXIS + 10, WAIST_Y - 2, AXIS + WAIST_W + 1, WAIST_Y + 4)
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
        for side in (-1, 1):  # little puff sleeves
            d.ellipse(ctx, AXIS + side * 50, 646, 15, 11, side * 0.5)
            d.shape(ctx, col, 2.2, light=0.45)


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
        for i, (x, y) in enumerate(((-80, 200), (60, 170), (-20, 300), (90, 320), (-100, 360), (30, 440), (-40, 520), (0, 610), (110, 230), (-120, 140))):
            d.star(ctx, AXIS + x, y, 10, 4.2)
            d.fill(ctx, d.rgb("#ffe27a"), 0.95)
    elif pattern == "hearts":
        for i, (x, y) in enumerate(((-70, 320), (50, 300), (-10, 400), (80, 380), (-60, 470), (20, 520), (0, 610))):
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


def figure(ctx, dress_n=1, hair_n=1, lashes_n=2, lips_n=2, shadow_n=0, earrings_n=0, brows_n=1):
    """The whole dressed girl (title screen)."""
    body(ctx)
    dress(ctx, dress_n)
    if shadow_n:
        c.shadow(ctx, F, shadow_n, False)
    c.irises(ctx, F)
    c.lashes(ctx, F, lashes_n, False)
    c.brows(ctx, F, brows_n)
    c.lips(ctx, F, lips_n)
    c.hair(ctx, F, hair_n)
    if earrings_n:
        c.earrings(ctx, F, earrings_n)
