"""Measurable rules of the pictures: targets big enough for a small finger,
no picture cut by its canvas, drawer thumbnails that tell apart at card size."""

from __future__ import annotations

import io
import re
import unittest
from pathlib import Path

import cairo
import numpy as np

from assetgen import art, manifest
from assetgen.art import draw, makeup

MANIFESTS = Path(__file__).resolve().parents[1] / "manifest"
ENTRIES = {name: e for name, e in manifest.load_folder(MANIFESTS).items() if isinstance(e, manifest.Picture)}
# 44 pt on a 390-pt-wide phone.
MIN_TARGET = 88

# (scene, picture, design centre, scale) of every button, arrow, category icon
# and drawer card, each at the place its scene puts it; drawers at their rows.
def _drawer(pattern, ys):
    return [(pattern, (40, y), 1.0) for y in ys]


ARROWS = [("up_btn.png", (40, 825), 1.0), ("down_btn.png", (40, 235), 1.0)]
SCENES = {
    "title": [("btn_play.png", (490, 375), 1.0), ("more_btn.png", (490, 200), 0.9),
              ("main_Sound_On.png", (490, 66), 1.0)],
    # The first tool set on the desk: the soap is picked up by its box.
    "spa": [("more_btn.png", (710, 365), 0.9), ("Prew_btn.png", (714, 235), 1.0),
            ("next_btn.png", (55, 235), 1.0), ("next_btn.png", (630, 800), 1.0),
            ("Prew_btn.png", (715, 800), 1.0), ("soap_1.png", (149, 102), 1.0),
            ("shower_3.png", (406, 90), 1.0), ("towel_4.png", (637, 72), 1.0)],
    # The second: the scrubber between its plate and the two cucumber slices.
    "spa set 2": [("face scrube_.png", (140, 80), 1.0), ("eye mask.png", (270, 90), 1.0),
                  ("eye mask.png", (360, 90), 1.0), ("shower_3.png", (485, 90), 1.0),
                  ("towel_4.png", (655, 72), 1.0), ("next_btn.png", (55, 235), 1.0)],
    # The more button at the widest step of its pulse, where the toolbar's
    # home item (unfolded) is its neighbour.
    "makeup": [("more_btn.png", (710, 270), 0.9), ("home.png", (694, 372), 1.0), ("Prew_btn.png", (730, 860), 1.0),
               ("next_btn.png", (660, 860), 1.0), ("next_btn.png", (728, 80), 1.0),
               ("Prew_btn.png", (40, 80), 1.0), ("blushExtra.png", (500, 110), 1.0)] + ARROWS,
    "dressup": [("more_btn.png", (710, 270), 0.9), ("home.png", (694, 372), 1.0), ("Prew_btn.png", (730, 860), 1.0),
                ("next_btn.png", (660, 860), 1.0)] + ARROWS
               + [(f"{n}_icon.png", p, 1.0) for n, p in (("dress", (60, 70)), ("neackless", (160, 70)),
                                                         ("bracelet", (105, 167)), ("gogals", (500, 70)),
                                                         ("bag", (600, 70)), ("shoo", (700, 70)))],
}
DRAWERS = {
    "lances_small": [730, 630, 530, 430, 330], "eyeline_small": [730, 650, 570, 490, 410, 330],
    "eyebrow_small": [735, 600, 465, 330], "blush_small": [730, 630, 530, 430, 330],
    "lips_small": [755, 690, 625, 560, 495, 430, 365, 300], "shadow_small": [730, 630, 530, 430, 330],
    "hair_small": [735, 600, 465, 330], "earrings_small": [735, 600, 465, 330],
    "small_dress": [735, 600, 465, 330], "small_bag": [735, 600, 465, 330], "small_shoo": [735, 600, 465, 330],
    "small_neackless": [730, 630, 530, 430, 330], "small_bracelet": [730, 630, 530, 430, 330],
    "small_gogals": [730, 630, 530, 430, 330],
}
for _name, _ys in DRAWERS.items():
    SCENES[f"drawer {_name}"] = ARROWS + _drawer(f"{_name}_1.png", _ys)


def box(name, centre, scale):
    e = ENTRIES[name]
    w, h = e.width * scale, e.height * scale
    return centre[0] - w / 2, centre[1] - h / 2, centre[0] + w / 2, centre[1] + h / 2


def overlap(a, b):
    return min(a[2], b[2]) > max(a[0], b[0]) and min(a[3], b[3]) > max(a[1], b[1])


# The screen's edges bound a target as its neighbours do: past them no finger reaches.
EDGES = [(-1000, -1000, 0, 2024), (768, -1000, 1768, 2024), (-1000, -1000, 1768, 0), (-1000, 1024, 1768, 2024)]


def grown(b, axis, extra=None):
    """The box grown along one axis (0 x, 1 y) by `extra` each side, or to the
    minimum target."""
    lo, hi = (b[0], b[2]) if axis == 0 else (b[1], b[3])
    if extra is None:
        extra = max(0.0, (MIN_TARGET - (hi - lo)) / 2)
    return (b[0] - extra, b[1], b[2] + extra, b[3]) if axis == 0 else (b[0], b[1] - extra, b[2], b[3] + extra)


# A target short of the minimum is as large as its neighbours let it be: this
# much more on each side would reach one of them.
SLACK = 3


class Targets(unittest.TestCase):
    def test_every_target_is_88_or_as_big_as_its_neighbours_allow_and_none_overlap(self):
        # A picture used in several places is held back by its tightest one.
        short = {}
        for scene, targets in SCENES.items():
            boxes = [(name, box(name, centre, scale)) for name, centre, scale in targets]
            for i, (name, b) in enumerate(boxes):
                others = [o for j, (_, o) in enumerate(boxes) if j != i] + EDGES
                with self.subTest(scene=scene, name=name):
                    self.assertFalse(any(overlap(b, o) for o in others), b)
                for axis in (0, 1):
                    blocked = any(overlap(grown(b, axis, SLACK), o) for o in others)
                    if b[2 + axis] - b[axis] < MIN_TARGET:
                        short[(name, axis)] = short.get((name, axis), False) or blocked
        for (name, axis), blocked in sorted(short.items()):
            with self.subTest(name=name, axis=axis):
                self.assertTrue(blocked, f"{name} is under {MIN_TARGET} on axis {axis} with room to grow")

    def test_the_drawer_arrows_cards_and_soap_have_grown_where_there_was_room(self):
        # (picture, least width, least height): each was short of a fingertip.
        for name, width, height in (("up_btn.png", 80, 76), ("lips_small_1.png", 80, 62),
                                    ("soap_1.png", 88, 88), ("towel_4.png", 88, 88), ("face scrube_.png", 88, 88),
                                    ("eyeline_small_1.png", 80, 78)):
            with self.subTest(name):
                self.assertGreaterEqual(ENTRIES[name].width, width)
                self.assertGreaterEqual(ENTRIES[name].height, height)


def ink_outside(name: str, margin: int = 300) -> int:
    """Pixels the drawing would lay outside its canvas: it is drawn again on a
    canvas `margin` bigger on every side, round the same centre."""
    e = ENTRIES[name]
    w, h = e.width + 2 * margin, e.height + 2 * margin
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    draw.setup(ctx)
    art.drawings()[name](ctx, w, h)
    alpha = np.ndarray((h, w, 4), np.uint8, surface.get_data(), strides=(surface.get_stride(), 4, 1))[..., 3]
    inside = np.zeros_like(alpha, dtype=bool)
    inside[margin:margin + e.height, margin:margin + e.width] = True
    return int(np.count_nonzero((alpha > 8) & ~inside))


# Pictures laid on the girl or worn by her, drawn in design coordinates round
# their sprite's centre: each must hold the whole of its drawing.
WHOLE = re.compile(r"(Du_(hair|Eyes|EyeLiner|EyeBrow|lips|shadow|Earings)_\d+|big_(dress|neackless|bracelet|"
                   r"gogals|bags|shoo)_\d+|lances_big_\d+|earrings_big_\d+|body_DU|towel_head|eyes_openn|"
                   r"close eyes)\.png")


class WholePictures(unittest.TestCase):
    def test_no_picture_on_the_girl_is_cut_by_its_canvas(self):
        names = sorted(n for n in ENTRIES if WHOLE.fullmatch(n))
        self.assertGreater(len(names), 100)
        for name in names:
            with self.subTest(name):
                self.assertEqual(ink_outside(name), 0)

    def test_the_towel_is_its_own_sprite(self):
        self.assertGreater(ENTRIES["towel_head.png"].width * ENTRIES["towel_head.png"].height, 200 * 200)


def card_pixels(name: str) -> np.ndarray:
    """The thumbnail as a phone shows it (half the design size), RGB over white."""
    e = ENTRIES[name]
    surface = cairo.ImageSurface.create_from_png(io.BytesIO(art.render(name, e.width, e.height)))
    small = cairo.ImageSurface(cairo.FORMAT_ARGB32, e.width // 2, e.height // 2)
    ctx = cairo.Context(small)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    ctx.scale(0.5, 0.5)
    ctx.set_source_surface(surface)
    ctx.paint()
    data = np.ndarray((e.height // 2, e.width // 2, 4), np.uint8, small.get_data(),
                      strides=(small.get_stride(), 4, 1))
    return data[..., :3].astype(float)


# Mean difference per channel (0..255) between neighbouring thumbnails of a
# drawer, seen at phone size; under this two cards read as the same item.
DISTINCT = 6.0


def drawer_items(pattern: str) -> list:
    return sorted((n for n in ENTRIES if re.fullmatch(pattern + r"_\d+\.png", n)),
                  key=lambda n: int(re.findall(r"\d+", n)[-1]))


def rgba(surface: cairo.ImageSurface) -> np.ndarray:
    return np.ndarray((surface.get_height(), surface.get_width(), 4), np.uint8, surface.get_data(),
                      strides=(surface.get_stride(), 4, 1)).astype(int)


def item_and_card_boxes(name: str):
    """Pixel boxes (x0, y0, x1, y1) of what the thumbnail draws over its bare
    card, and of the card itself."""
    e = ENTRIES[name]
    thumbnail = rgba(cairo.ImageSurface.create_from_png(io.BytesIO(art.render(name, e.width, e.height))))
    bare = cairo.ImageSurface(cairo.FORMAT_ARGB32, e.width, e.height)
    ctx = cairo.Context(bare)
    draw.setup(ctx)
    width = min(e.width, art.CARD_WIDTH)
    ctx.translate((e.width - width) / 2, 0)
    draw.picture_frame(ctx, width, e.height)
    makeup.card(ctx, width, e.height)
    card = rgba(bare)
    ys, xs = np.nonzero(np.abs(thumbnail - card).max(axis=2) > 40)
    cys, cxs = np.nonzero(card[..., 3] > 128)
    return ((xs.min(), ys.min(), xs.max() + 1, ys.max() + 1),
            (cxs.min(), cys.min(), cxs.max() + 1, cys.max() + 1))


# Share of the largest box of the item's own proportions the card holds that
# the item covers: long things (glasses, lips) are judged along their length.
MIN_FILL = 0.6


class Thumbnails(unittest.TestCase):
    def test_each_item_fills_its_card_and_stays_on_it(self):
        for pattern in DRAWERS:
            for name in drawer_items(pattern):
                with self.subTest(name):
                    (x0, y0, x1, y1), (cx0, cy0, cx1, cy1) = item_and_card_boxes(name)
                    self.assertTrue(cx0 <= x0 and cy0 <= y0 and x1 <= cx1 and y1 <= cy1,
                                    f"item {(x0, y0, x1, y1)} past the card {(cx0, cy0, cx1, cy1)}")
                    reach = max((x1 - x0) / (cx1 - cx0), (y1 - y0) / (cy1 - cy0))
                    self.assertGreaterEqual(reach ** 2, MIN_FILL)

    def test_neighbouring_thumbnails_of_a_drawer_tell_apart(self):
        for pattern in DRAWERS:
            names = drawer_items(pattern)
            cards = [card_pixels(n) for n in names]
            for a, b, first, second in zip(cards, cards[1:], names, names[1:]):
                with self.subTest(first=first, second=second):
                    self.assertGreater(float(np.mean(np.abs(a - b))), DISTINCT)


if __name__ == "__main__":
    unittest.main()
