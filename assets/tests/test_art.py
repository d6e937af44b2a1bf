"""The finished pictures: drawn for every manifest name, deterministic, and
the overlays that lie on the girl land on her features."""

from __future__ import annotations

import io
import math
import unittest
from pathlib import Path

import cairo

from assetgen import art, manifest
from assetgen.art import common

MANIFESTS = Path(__file__).resolve().parents[1] / "manifest"


def pictures() -> dict:
    return {name: entry for name, entry in manifest.load_folder(MANIFESTS).items()
            if isinstance(entry, manifest.Picture)}


def opaque_box(name: str, cx: float, cy: float):
    """Design box (x0, y0, x1, y1) of the picture's clearly opaque pixels, or None."""
    entry = pictures()[name]
    surface = cairo.ImageSurface.create_from_png(io.BytesIO(art.render(name, entry.width, entry.height)))
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = surface.get_data()
    xs, ys = [], []
    for y in range(h):
        row = y * stride
        for x in range(w):
            if data[row + 4 * x + 3] > 96:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    left, top = cx - w / 2, cy + h / 2
    return left + min(xs), top - max(ys) - 1, left + max(xs) + 1, top - min(ys)


def inside(box, area) -> bool:
    return area[0] <= box[0] and area[1] <= box[1] and box[2] <= area[2] and box[3] <= area[3]


def rendered(name: str) -> cairo.ImageSurface:
    entry = pictures()[name]
    return cairo.ImageSurface.create_from_png(io.BytesIO(art.render(name, entry.width, entry.height)))


def opaque_pixels(surface: cairo.ImageSurface, alpha: int = 128):
    """(x, y) of the pixels above the alpha, in the picture's frame: origin at its centre, y up."""
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = surface.get_data()
    for y in range(h):
        row = y * stride
        for x in range(w):
            if data[row + 4 * x + 3] > alpha:
                yield x + 0.5 - w / 2, h / 2 - y - 0.5


class ArtCoverage(unittest.TestCase):
    def test_every_manifest_picture_has_a_drawing(self):
        missing = sorted(set(pictures()) - set(art.drawings()))
        self.assertEqual(missing, [], "pictures still drawn as placeholders")

    def test_drawings_are_byte_identical_run_to_run(self):
        entries = pictures()
        for name in ("face_1.png", "lips_big_7.png", "Du_hair_3.png", "mainbg.png"):
            entry = entries[name]
            with self.subTest(name=name):
                self.assertEqual(art.render(name, entry.width, entry.height),
                                 art.render(name, entry.width, entry.height))

    def test_a_name_without_a_drawing_falls_back(self):
        self.assertIsNone(art.render("no_such_picture.png", 10, 10))


class OverlaysLandOnTheGirl(unittest.TestCase):
    """Each case: picture, its sprite's design centre, the feature's design area."""

    def mouth(self, f, slack=6):
        return (f.cx - f.mouth_w - slack, f.mouth_y - f.mouth_w * 0.5 - slack,
                f.cx + f.mouth_w + slack, f.mouth_y + f.mouth_w * 0.5 + slack)

    def eyes(self, f, above=3.0, below=1.5):
        return (f.cx - f.eye_dx - f.eye_rx * 1.6, f.eye_y - f.eye_ry * below - 12,
                f.cx + f.eye_dx + f.eye_rx * 1.6, f.eye_y + f.eye_ry * above + 12)

    def test_lips_lie_on_the_mouth(self):
        cases = [(f"lips_big_{n}.png", 379, 386, common.MAKEUP) for n in (1, 7, 16)]
        cases += [(f"Du_lips_{n}.png", 353, 761, common.DRESS) for n in (1, 16)]
        for name, cx, cy, face in cases:
            with self.subTest(name=name):
                box = opaque_box(name, cx, cy)
                self.assertIsNotNone(box)
                self.assertTrue(inside(box, self.mouth(face)), f"{name} at {box}")

    def test_eye_pieces_lie_around_the_eyes(self):
        cases = [("eyes_openn.png", 385, 512, common.SPA), ("close eyes.png", 385, 512, common.SPA),
                 ("lances_big_5.png", 381, 535, common.MAKEUP), ("eyeline_big_3.png", 381, 537, common.MAKEUP),
                 ("shadow_big_2.png", 380, 545, common.MAKEUP), ("Du_Eyes_2.png", 353, 804, common.DRESS),
                 ("Du_shadow_4.png", 352, 809, common.DRESS), ("big_gogals_3.png", 350, 802, common.DRESS)]
        for name, cx, cy, face in cases:
            with self.subTest(name=name):
                box = opaque_box(name, cx, cy)
                self.assertIsNotNone(box)
                area = self.eyes(face, above=6.0 if "shadow" in name else 3.0)
                if "gogals" in name:
                    area = (face.cx - face.half_w * 1.2, face.eye_y - 25, face.cx + face.half_w * 1.2, face.eye_y + 25)
                self.assertTrue(inside(box, area), f"{name} at {box}, area {area}")

    def test_open_eyes_span_both_of_her_eyes(self):
        # The eyes of the spa face and the dress-up figure are pictures of
        # their own: when the face's eyes move or grow, these must follow.
        for name, cx, cy, f in (("eyes_openn.png", 385, 512, common.SPA), ("Du_Eyes_1.png", 353, 804, common.DRESS),
                                ("Du_Eyes_9.png", 353, 804, common.DRESS)):
            with self.subTest(name=name):
                box = opaque_box(name, cx, cy)
                (lx, ly), (rx, _) = f.eye(-1), f.eye(1)
                self.assertLessEqual(box[0], lx - f.eye_rx * 0.8, f"{name} at {box}")
                self.assertGreaterEqual(box[2], rx + f.eye_rx * 0.8, f"{name} at {box}")
                self.assertLessEqual(box[1], ly - f.eye_ry * 0.5, f"{name} at {box}")
                self.assertGreaterEqual(box[3], ly + f.eye_ry * 0.8, f"{name} at {box}")
                self.assertAlmostEqual((box[0] + box[2]) / 2, f.cx, delta=3)

    def test_both_eye_masks_cover_their_eye(self):
        f = common.SPA
        for side, (cx, cy) in ((-1, (290, 529)), (1, (475, 531))):
            with self.subTest(side=side):
                box = opaque_box("eye mask.png", cx, cy)
                ex, ey = f.eye(side)
                # The slice hides the eye; only the lash tips may peek out.
                self.assertTrue(box[0] <= ex - f.eye_rx * 0.8 and ex + f.eye_rx * 0.8 <= box[2])
                self.assertTrue(box[1] <= ey - f.eye_ry * 0.8 and ey + f.eye_ry * 0.8 <= box[3])

    def test_a_box_too_small_for_its_item_stays_empty(self):
        # The makeup hair and earrings boxes are thin strips: a sliver of hair
        # would read as a glitch, so they draw nothing until their boxes grow.
        for name, cx, cy in (("hair_big_1.png", 353, 495), ("earrings_big_1.png", 381, 374)):
            with self.subTest(name=name):
                if pictures()[name].height >= 100:
                    self.skipTest("box is large enough for the item")
                self.assertIsNone(opaque_box(name, cx, cy))


class ToolsPaintAtTheirPoint(unittest.TestCase):
    """The scenes place a tool relative to the finger and test a marker placed
    at another offset: the visible point or bristles must sit on that marker."""

    # picture, the sprite's offset from the finger, the marker's offset from the finger
    CASES = [
        ("Mu_eyeliner_1.png", (0, 0), (-50, 30)),
        ("tool_eyebrow.png", (0, 0), (-50, 30)),
        ("Mu_shawow_brush.png", (0, 0), (-50, 30)),
        ("eyebrowremover_1.png", (-80, 28), (-140, 57)),
        ("pimple remover_brush.png", (-80, 28), (-138, 3)),
    ]

    def test_the_farthest_opaque_pixel_towards_the_point_is_on_the_marker(self):
        for name, sprite, marker in self.CASES:
            with self.subTest(name=name):
                spot = (marker[0] - sprite[0], marker[1] - sprite[1])
                length = math.hypot(*spot)
                ux, uy = spot[0] / length, spot[1] / length
                # The tool's end in the direction of its point is the point itself.
                tip = max(opaque_pixels(rendered(name)), key=lambda p: p[0] * ux + p[1] * uy)
                self.assertLessEqual(math.hypot(tip[0] - spot[0], tip[1] - spot[1]), 4.0,
                                     f"{name}: point drawn at {tip}, painting spot {spot}")


if __name__ == "__main__":
    unittest.main()
