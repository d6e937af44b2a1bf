"""Her looks as the screen shows them: room between brows and eyes in every
combination of the face pictures, a smile on every mouth, whole pictures,
clean masks, and a necklace that shows with every hair style."""

from __future__ import annotations

import io
import unittest
from pathlib import Path

import cairo
import numpy as np

from assetgen import art, manifest
from assetgen.art import draw, figure, girl, makeup

MANIFESTS = Path(__file__).resolve().parents[1] / "manifest"
ENTRIES = {name: e for name, e in manifest.load_folder(MANIFESTS).items() if isinstance(e, manifest.Picture)}
# A pixel counts as drawn from this alpha on (a soft edge below it reads as skin).
DRAWN = 24


def screen_alpha(name: str, cx: float, cy: float) -> np.ndarray:
    """The picture's alpha as the scene shows it, centred at (cx, cy) on the
    768 x 1024 design screen, rows from the top."""
    return screen_rgba(name, cx, cy)[..., 3]


def screen_rgba(name: str, cx: float, cy: float) -> np.ndarray:
    e = ENTRIES[name]
    picture = cairo.ImageSurface.create_from_png(io.BytesIO(art.render(name, e.width, e.height)))
    screen = cairo.ImageSurface(cairo.FORMAT_ARGB32, 768, 1024)
    ctx = cairo.Context(screen)
    ctx.set_source_surface(picture, cx - e.width / 2, 1024 - cy - e.height / 2)
    ctx.paint()
    screen.flush()
    bgra = np.frombuffer(screen.get_data(), np.uint8).reshape(1024, screen.get_stride() // 4, 4)[:, :768]
    return bgra[..., [2, 1, 0, 3]].astype(int)


def rows_drawn(alpha: np.ndarray, columns: slice):
    """Design heights (top, bottom) of the drawn pixels in the columns, or None."""
    rows = np.nonzero((alpha[:, columns] > DRAWN).any(axis=1))[0]
    if len(rows) == 0:
        return None
    return 1024 - rows.min(), 1024 - rows.max() - 1


# Each face: its brows, and the lash, liner and shadow pictures that lie under
# them, every value the makeup table can give, at the scene's positions.
FACES = {
    "dress-up": (girl.DRESS, [(f"Du_EyeBrow_{n}.png", 352, 821) for n in range(1, 5)],
                 [(f"Du_Eyes_{n}.png", 353, 804) for n in range(1, 10)]
                 + [(f"Du_EyeLiner_{n}.png", 352, 805) for n in range(1, 7)]
                 + [(f"Du_shadow_{n}.png", 352, 809) for n in range(1, 11)]),
    "makeup": (girl.MAKEUP, [(f"eyebrow_big_{n}.png", 381, 593) for n in range(1, 5)],
               [(f"lances_big_{n}.png", 381, 535) for n in range(1, 10)]
               + [(f"eyeline_big_{n}.png", 381, 537) for n in range(1, 7)]
               + [(f"shadow_big_{n}.png", 380, 545) for n in range(1, 11)]
               + [("makeup_clsoeeyes.png", 384, 512)]),
    "spa": (girl.SPA, [("eyebrow_Spa.png", 382, 594)], [("eyes_openn.png", 385, 512), ("close eyes.png", 385, 512)]),
}
SKIN_BETWEEN = 3


class RoomOnTheFace(unittest.TestCase):
    def test_every_brow_clears_every_lash_liner_and_shadow_by_a_line_of_skin(self):
        # A look is one brow over one of each eye piece: its gap on a side is the
        # brow's lowest pixel above the highest eye piece's. The lowest brow
        # over the highest piece bounds every combination at once.
        for scene, (face, brows, pieces) in FACES.items():
            for side in (-1, 1):
                columns = slice(0, int(face.cx)) if side < 0 else slice(int(face.cx), 768)
                lowest = min((rows_drawn(screen_alpha(*b), columns)[1], b[0]) for b in brows)
                drawn = [(rows_drawn(screen_alpha(*p), columns), p[0]) for p in pieces]
                highest = max((rows[0], name) for rows, name in drawn if rows is not None)
                with self.subTest(scene=scene, side=side):
                    self.assertGreaterEqual(lowest[0] - highest[0], SKIN_BETWEEN,
                                            f"{lowest[1]} reaches down to {lowest[0]}, {highest[1]} up to {highest[0]}")

    def test_the_shadow_lies_on_the_lid_under_the_brow_and_the_liner_on_the_lashes(self):
        face, brows, _ = FACES["dress-up"]
        brow_bottom = rows_drawn(screen_alpha(*brows[0]), slice(0, 768))[1]
        lashes = rows_drawn(screen_alpha("Du_Eyes_2.png", 353, 804), slice(0, 768))
        for n in range(1, 11):
            with self.subTest(shadow=n):
                top, bottom = rows_drawn(screen_alpha(f"Du_shadow_{n}.png", 352, 809), slice(0, 768))
                self.assertLess(top, brow_bottom)
                # It starts at the lash line, not up on the brow bone.
                self.assertLessEqual(bottom, face.eye_y + face.eye_ry * 0.5)
        eye_top = face.eye_y + face.eye_ry
        for n in range(1, 7):
            with self.subTest(liner=n):
                top, bottom = rows_drawn(screen_alpha(f"Du_EyeLiner_{n}.png", 352, 805), slice(0, 768))
                # On the lash line: no higher than the lashes reach, down at the eye's corners.
                self.assertLessEqual(top, lashes[0])
                self.assertLessEqual(abs(top - eye_top), 8, f"liner top {top}, lid top {eye_top:.0f}")
                self.assertLessEqual(bottom, face.eye_y + 3)


def corner_lift(alpha: np.ndarray) -> float:
    """How far the mouth's corners sit above the middle of its centre column,
    in the lips' half-height (0 for a straight mouth, 1 at its top)."""
    drawn = alpha > 128
    ys, xs = np.nonzero(drawn)
    x0, x1 = xs.min(), xs.max()
    centre = drawn[:, (x0 + x1) // 2]
    rows = np.nonzero(centre)[0]
    middle, half = (rows.min() + rows.max()) / 2, (rows.max() - rows.min()) / 2
    edge = max(2, (x1 - x0) // 12)
    corners = [np.nonzero(drawn[:, cols].any(axis=1))[0].mean() for cols in (slice(x0, x0 + edge),
                                                                            slice(x1 - edge + 1, x1 + 1))]
    # Rows grow downwards: a corner above the middle has a smaller row.
    return min(middle - c for c in corners) / half


class ASmile(unittest.TestCase):
    def test_every_lips_picture_turns_its_corners_up(self):
        names = [(f"lips_big_{n}.png", 379, 386) for n in range(1, 17)]
        names += [(f"Du_lips_{n}.png", 353, 761) for n in range(1, 17)]
        for name, cx, cy in names:
            with self.subTest(name):
                self.assertGreaterEqual(corner_lift(screen_alpha(name, cx, cy)), 0.3)


class TheNecklaceShows(unittest.TestCase):
    def test_every_necklace_reads_at_her_collarbone_with_every_hair_style(self):
        # The hair is drawn over the necklace: it must fall behind her shoulders.
        hair = {h: screen_alpha(f"Du_hair_{h}.png", 331, 755) for h in range(1, 11)}
        for n in range(1, 11):
            necklace = screen_alpha(f"big_neackless_{n}.png", 353, 708) > 128
            rows = np.nonzero(necklace)[0]
            with self.subTest(necklace=n):
                # On the chest from the base of the neck down, not round the neck.
                self.assertLessEqual(1024 - rows.max() - 1, figure.SHOULDER_Y)
                self.assertLess(1024 - rows.mean(), figure.NECK_BASE_Y)
            for h, alpha in hair.items():
                shown = int(np.count_nonzero(necklace & (alpha < 128)))
                with self.subTest(necklace=n, hair=h):
                    self.assertGreaterEqual(shown, 400)
                    self.assertGreaterEqual(shown / necklace.sum(), 0.8)


def _each(pattern, count, centre):
    return [(pattern.format(n), *centre) for n in range(1, count + 1)]


# Every picture of her, or laid on or worn by her, at the place its scene shows it.
HER_PICTURES = (
    [("ms_char.png", 190, 523), ("loading_portrait.png", 384, 512), ("face_1.png", 384, 512),
     ("eyes_openn.png", 385, 512), ("close eyes.png", 385, 512), ("towel_head.png", 384, 512),
     ("datyface.png", 384, 545), ("eyebrow_Spa.png", 382, 594), ("eye mask.png", 290, 529)]
    + [(n, 380, 524) for n in ("soapmask.png", "2_mask.png", "3_mask.png", "pp_mask.png")]
    + [("makeup_girl.png", 384, 512), ("makeup_clsoeeyes.png", 384, 512)]
    + _each("shadow_big_{}.png", 10, (380, 545)) + _each("lances_big_{}.png", 9, (381, 535))
    + _each("eyeline_big_{}.png", 6, (381, 537)) + _each("eyebrow_big_{}.png", 4, (381, 593))
    + _each("blush_big_{}.png", 10, (379, 451)) + _each("lips_big_{}.png", 16, (379, 386))
    + _each("hair_big_{}.png", 10, (353, 495)) + _each("earrings_big_{}.png", 10, (381, 374))
    + [("body_DU.png", 380, 450), ("Du_eyeswhite.png", 379, 449)]
    + _each("big_shoo_{}.png", 9, (347, 56)) + _each("big_bracelet_{}.png", 10, (351, 510))
    + _each("big_dress_{}.png", 10, (350, 375)) + _each("big_neackless_{}.png", 10, (353, 708))
    + _each("Du_shadow_{}.png", 10, (352, 809)) + _each("Du_Eyes_{}.png", 9, (353, 804))
    + _each("Du_EyeLiner_{}.png", 6, (352, 805)) + _each("Du_EyeBrow_{}.png", 4, (352, 821))
    + _each("Du_lips_{}.png", 16, (353, 761)) + _each("big_gogals_{}.png", 10, (350, 802))
    + _each("Du_hair_{}.png", 10, (331, 755)) + _each("Du_Earings_{}.png", 10, (353, 758))
    + _each("big_bags_{}.png", 10, (493, 596)))


def picture_alpha(name: str) -> np.ndarray:
    e = ENTRIES[name]
    surface = cairo.ImageSurface.create_from_png(io.BytesIO(art.render(name, e.width, e.height)))
    return np.ndarray((e.height, e.width, 4), np.uint8, surface.get_data(),
                      strides=(surface.get_stride(), 4, 1))[..., 3]


def dilated(mask: np.ndarray, reach: int) -> np.ndarray:
    out = mask.copy()
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            if dx * dx + dy * dy <= reach * reach:
                out |= np.roll(np.roll(mask, dy, axis=0), dx, axis=1)
    return out


class CleanLayers(unittest.TestCase):
    def test_the_spa_masks_lie_on_her_skin_right_up_to_her_smile(self):
        # What a mask leaves clear on her face shows the face picture under it:
        # only her smile, never a patch of bare skin round it.
        f = girl.SPA
        face = screen_rgba("face_1.png", 384, 512)
        smile = (face[..., 0] - face[..., 1] > 70) & (face[..., 1] < 140)
        rows, cols = np.mgrid[0:1024, 0:768]
        mouth = (np.abs(cols + 0.5 - f.cx) < f.mouth_w * 1.3) & (np.abs(1024 - rows - 0.5 - f.mouth_y) < 36)
        self.assertGreater(int((smile & mouth).sum()), 100)
        near_smile = dilated(smile & mouth, 3)
        for name in ("soapmask.png", "2_mask.png", "3_mask.png", "pp_mask.png"):
            clear = mouth & (screen_alpha(name, 380, 524) < 128)
            with self.subTest(name):
                self.assertEqual(int((clear & ~near_smile).sum()), 0)

    def test_the_mirror_shine_stays_on_the_glass(self):
        def drawn_alpha(paint) -> np.ndarray:
            """The alpha of the mirror's frame with `paint` drawn in it, at design size."""
            surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, 768, 1024)
            ctx = cairo.Context(surface)
            draw.picture_frame(ctx, 768, 1024)
            paint(ctx)
            surface.flush()
            pixels = np.ndarray((1024, 768, 4), np.uint8, surface.get_data(), strides=(surface.get_stride(), 4, 1))
            return pixels[..., 3].copy()

        def glass(ctx):
            makeup.mirror_glass(ctx)
            ctx.fill()

        alpha = drawn_alpha(makeup.mirror_shine)
        self.assertGreater(int(np.count_nonzero(alpha)), 1000)
        inside = drawn_alpha(glass)
        self.assertEqual(int(np.count_nonzero((alpha > 0) & (inside == 0))), 0)


class WholePictures(unittest.TestCase):
    def test_no_edge_of_her_pictures_that_lies_on_the_screen_holds_a_drawn_pixel(self):
        # An opaque border row is her hair or her clothes cut straight by the canvas.
        for name, cx, cy in HER_PICTURES:
            e = ENTRIES[name]
            alpha = picture_alpha(name)
            edges = {"top": (alpha[0], cy + e.height / 2 < 1024), "bottom": (alpha[-1], cy - e.height / 2 > 0),
                     "left": (alpha[:, 0], cx - e.width / 2 > 0), "right": (alpha[:, -1], cx + e.width / 2 < 768)}
            for edge, (line, on_screen) in edges.items():
                if on_screen:
                    with self.subTest(name=name, edge=edge):
                        self.assertEqual(int(np.count_nonzero(line > 8)), 0)


if __name__ == "__main__":
    unittest.main()
