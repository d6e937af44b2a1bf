"""Backdrops: each room painted on a canvas larger than the screen's design
area, for the bars round it on a screen of another shape.

A backdrop is named after its background ("bg_spa.png" has
"bg_spa_backdrop.png") and centred on it; each of its pixels covers
BACKDROP_PIXEL design units each way (the engine's kBackdropPixel). Its painter
works in the background's own frame (origin at the design area's centre, y up,
design units) over `reach`, the whole canvas: the wall, floor and desk are the
background's own layers carried on, so that where the two meet there is no
step; the room's objects stay in the background alone, and what is scattered
in the bars (sparkles, soft lights) keeps clear of the design area.
"""

from __future__ import annotations

import random

from . import draw as d

BACKDROP_PIXEL = 2
DESIGN = (768, 1024)
# The canvas in design units: the design area with room for the bars of a
# tall phone (19.5 : 9) above and below and of a wide screen (2 : 1) beside.
CANVAS = (2048, 1664)
SIZE = (CANVAS[0] // BACKDROP_PIXEL, CANVAS[1] // BACKDROP_PIXEL)


def name_of(background: str) -> str:
    return background[:background.rindex(".")] + "_backdrop.png"


def backdrop(painter):
    """A backdrop drawing: painter(ctx, w, h, reach) in the background's frame,
    w x h the design area, reach (x0, y0, x1, y1) the canvas."""
    def run(ctx, pw, ph):
        ctx.translate(pw / 2, ph / 2)
        ctx.scale(1 / BACKDROP_PIXEL, -1 / BACKDROP_PIXEL)
        cw, ch = pw * BACKDROP_PIXEL, ph * BACKDROP_PIXEL
        painter(ctx, DESIGN[0], DESIGN[1], (-cw / 2, -ch / 2, cw / 2, ch / 2))
    return run


def clear_of_design(x, y, r, w, h, margin=12) -> bool:
    """Whether a round thing of radius r at (x, y) stays out of the design
    area by `margin`."""
    return abs(x) > w / 2 + r + margin or abs(y) > h / 2 + r + margin


def scatter(seed, per_design_area, reach, w, h, radii, paint, below=None):
    """Calls paint(rnd, x, y, r) for things strewn over the canvas outside the
    design area, as densely as `per_design_area` over the area itself; none
    lower than `below` (a floor or desk the wall things stay above)."""
    rnd = random.Random(seed)
    x0, y0, x1, y1 = reach
    outside = (x1 - x0) * (y1 - y0) - w * h
    count = round(per_design_area * outside / (w * h))
    placed = tries = 0
    while placed < count and tries < count * 20:
        tries += 1
        x, y, r = rnd.uniform(x0, x1), rnd.uniform(y0, y1), rnd.uniform(*radii)
        if not clear_of_design(x, y, r, w, h) or (below is not None and y - r < below):
            continue
        paint(rnd, x, y, r)
        placed += 1


def sparkles(ctx, rnd, x, y, r, colour=(1, 1, 1), alpha=0.7, hearts=True):
    """One of the sparkle field's things (see shell.sparkle_field)."""
    kind = rnd.random()
    if kind < 0.45:
        d.twinkle(ctx, x, y, r)
    elif kind < 0.7 or not hearts:
        d.star(ctx, x, y, r * 0.8, r * 0.35, 5, rnd.uniform(0, 1))
    else:
        d.heart(ctx, x, y, r * 1.4)
    d.fill(ctx, colour, alpha * rnd.uniform(0.5, 1.0))


def soft_light(ctx, rnd, x, y, r, colours):
    """One of the bokeh's soft spots (see shell.bokeh)."""
    d.soft_spot(ctx, x, y, r, r, rnd.choice(colours), rnd.uniform(0.18, 0.35))


def repeat_from(start, step, lo, hi):
    """Every start + k * step (whole k) from below lo up to hi."""
    k = (lo - start) // step - 1
    value = start + k * step
    while value < hi:
        yield value
        value += step


def bezier(p0, p1, p2, p3, t):
    s = 1 - t
    return tuple(s ** 3 * a + 3 * s * s * t * b + 3 * s * t * t * c + t ** 3 * e
                 for a, b, c, e in zip(p0, p1, p2, p3))
