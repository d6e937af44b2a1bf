"""Finished art for the game's pictures, drawn with cairo from code.

Every picture that has a drawing here is rendered by it at the size its
manifest gives; a name without one keeps its placeholder. Overlays that lie on
the girl are drawn in the design coordinates of the scene (see `overlay`), so
they land on her wherever the picture's box sits and whatever its size.
"""

from __future__ import annotations

import re

import cairo

from . import draw

_REGISTRY: dict = {}


def drawings() -> dict:
    if not _REGISTRY:
        from . import dressup, makeup, shell, spa  # noqa: F401  (they register themselves)
        for module in (shell, spa, makeup, dressup):
            _REGISTRY.update(module.DRAWINGS)
    return _REGISTRY


# Drawer thumbnails have boxes wider than the drawer shows (a small finger's
# target); the card is drawn this wide in the middle, the rest left clear.
CARD_WIDTH = 76
THUMBNAIL = re.compile(r"(small_\w+|\w+_small)_\d+\.png")


def render(name: str, width: int, height: int) -> bytes | None:
    """PNG bytes of the finished picture, or None when the name has no drawing."""
    painter = drawings().get(name)
    if painter is None:
        return None
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    draw.setup(ctx)
    if THUMBNAIL.fullmatch(name) and width > CARD_WIDTH:
        ctx.translate((width - CARD_WIDTH) / 2, 0)
        width = CARD_WIDTH
    painter(ctx, width, height)
    surface.flush()
    from ..pictures import png_bytes
    return png_bytes(surface)


def picture(painter):
    """A drawing in the picture's own frame: origin at its centre, y up, pixels."""
    def run(ctx, w, h):
        draw.picture_frame(ctx, w, h)
        painter(ctx, w, h)
    return run


def overlay(cx: float, cy: float, painter, needs: tuple | None = None, share: float = 0.5):
    """A drawing in design coordinates for a sprite centred at (cx, cy).

    `needs` is the design box (x0, y0, x1, y1) the drawing occupies; when the
    picture's box shows less than `share` of it the picture stays empty, since
    a sliver of an item reads as a glitch rather than as the item.
    """
    def run(ctx, w, h):
        if needs is not None and _shown_share(needs, cx, cy, w, h) < share:
            return
        draw.design_frame(ctx, w, h, cx, cy)
        painter(ctx)
    return run


def _shown_share(box, cx, cy, w, h) -> float:
    x0, y0, x1, y1 = box
    wx0, wy0, wx1, wy1 = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    ix = max(0.0, min(x1, wx1) - max(x0, wx0))
    iy = max(0.0, min(y1, wy1) - max(y0, wy0))
    area = max(1e-6, (x1 - x0) * (y1 - y0))
    return ix * iy / area
