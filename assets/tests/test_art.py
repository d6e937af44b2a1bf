"""The finished pictures: drawn for every manifest name, deterministic, and
the overlays that lie on the girl land on her features."""

from __future__ import annotations

import io
import math
import unittest
from pathlib import Path

import cairo

import numpy as np

from assetgen import art, manifest
from assetgen.art import draw, figure, girl, makeup, spa, wardrobe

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
        cases = [(f"lips_big_{n}.png", 379, 386, girl.MAKEUP) for n in (1, 7, 16)]
        cases += [(f"Du_lips_{n}.png", 353, 761, girl.DRESS) for n in (1, 16)]
        for name, cx, cy, face in cases:
            with self.subTest(name=name):
                box = opaque_box(name, cx, cy)
                self.assertIsNotNone(box)
                self.assertTrue(inside(box, self.mouth(face)), f"{name} at {box}")

    def test_eye_pieces_lie_around_the_eyes(self):
        cases = [("eyes_openn.png", 385, 512, girl.SPA), ("close eyes.png", 385, 512, girl.SPA),
                 ("lances_big_5.png", 381, 535, girl.MAKEUP), ("eyeline_big_3.png", 381, 537, girl.MAKEUP),
                 ("shadow_big_2.png", 380, 545, girl.MAKEUP), ("Du_Eyes_2.png", 353, 804, girl.DRESS),
                 ("Du_shadow_4.png", 352, 809, girl.DRESS), ("big_gogals_3.png", 350, 802, girl.DRESS)]
        for name, cx, cy, face in cases:
            with self.subTest(name=name):
                box = opaque_box(name, cx, cy)
                self.assertIsNotNone(box)
                area = self.eyes(face, above=6.0 if "shadow" in name else 3.0)
                if "gogals" in name:
                    area = (face.cx - face.half_w * 1.2, face.eye_y - 36, face.cx + face.half_w * 1.2, face.eye_y + 36)
                self.assertTrue(inside(box, area), f"{name} at {box}, area {area}")

    def test_open_eyes_span_both_of_her_eyes(self):
        # The eyes of the spa face and the dress-up figure are pictures of
        # their own: when the face's eyes move or grow, these must follow.
        for name, cx, cy, f in (("eyes_openn.png", 385, 512, girl.SPA), ("Du_Eyes_1.png", 353, 804, girl.DRESS),
                                ("Du_Eyes_9.png", 353, 804, girl.DRESS)):
            with self.subTest(name=name):
                box = opaque_box(name, cx, cy)
                (lx, ly), (rx, _) = f.eye(-1), f.eye(1)
                self.assertLessEqual(box[0], lx - f.eye_rx * 0.8, f"{name} at {box}")
                self.assertGreaterEqual(box[2], rx + f.eye_rx * 0.8, f"{name} at {box}")
                self.assertLessEqual(box[1], ly - f.eye_ry * 0.5, f"{name} at {box}")
                self.assertGreaterEqual(box[3], ly + f.eye_ry * 0.8, f"{name} at {box}")
                self.assertAlmostEqual((box[0] + box[2]) / 2, f.cx, delta=3)

    def test_both_eye_masks_cover_their_eye(self):
        f = girl.SPA
        for side, (cx, cy) in ((-1, (290, 529)), (1, (475, 531))):
            with self.subTest(side=side):
                box = opaque_box("eye mask.png", cx, cy)
                ex, ey = f.eye(side)
                # The slice hides the eye; only the corners of her closed lids
                # and their lashes may peek out (the two slices touch on the
                # desk, so a slice can grow no wider than her big eye's middle).
                self.assertTrue(box[0] <= ex - f.eye_rx * 0.75 and ex + f.eye_rx * 0.75 <= box[2])
                self.assertTrue(box[1] <= ey - f.eye_ry * 0.8 and ey + f.eye_ry * 0.8 <= box[3])

    def test_a_box_too_small_for_its_item_stays_empty(self):
        # The makeup hair and earrings boxes are thin strips: a sliver of hair
        # would read as a glitch, so they draw nothing until their boxes grow.
        for name, cx, cy in (("hair_big_1.png", 353, 495), ("earrings_big_1.png", 381, 374)):
            with self.subTest(name=name):
                if pictures()[name].height >= 100:
                    self.skipTest("box is large enough for the item")
                self.assertIsNone(opaque_box(name, cx, cy))


def face_outline_size(f) -> tuple[float, float]:
    """Width and height of the drawn outline of her face (without ears)."""
    ctx = cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 1, 1))
    girl.face_path(ctx, f)
    x0, y0, x1, y1 = ctx.fill_extents()
    return x1 - x0, y1 - y0


class OneGirlInEveryScene(unittest.TestCase):
    """The spa and makeup close-ups are the dress-up heroine seen closer: the
    same shape of face and the same big eyes, set the same way."""

    CLOSE_UPS = {"spa": (spa.F, girl.SPA), "makeup": (makeup.F, girl.MAKEUP)}

    def test_each_close_up_draws_her_with_its_own_face(self):
        for scene, (drawn, sheet) in self.CLOSE_UPS.items():
            with self.subTest(scene=scene):
                self.assertIs(drawn, sheet)

    def test_close_ups_share_the_dress_up_face_proportions(self):
        dw, dh = face_outline_size(girl.DRESS)
        d = girl.DRESS
        for scene, (_, f) in self.CLOSE_UPS.items():
            w, h = face_outline_size(f)
            # (rule, close-up value, dress-up value, tolerance)
            rules = [("width / height", w / h, dw / dh, 0.10),
                     ("eye width / face width", 2 * f.eye_rx / w, 2 * d.eye_rx / dw, 0.15),
                     ("eye spacing / face width", 2 * f.eye_dx / w, 2 * d.eye_dx / dw, 0.15),
                     ("eyes to mouth / face height", (f.eye_y - f.mouth_y) / h, (d.eye_y - d.mouth_y) / dh, 0.15),
                     ("eyes above chin / face height", (f.eye_y - f.chin_y) / h, (d.eye_y - d.chin_y) / dh, 0.10)]
            for rule, value, target, tolerance in rules:
                with self.subTest(scene=scene, rule=rule):
                    self.assertLessEqual(abs(value / target - 1), tolerance, f"{value:.3f} against {target:.3f}")

    def test_the_spa_eyes_are_drawn_as_big_as_hers_on_the_figure(self):
        # Measured on the pictures: both eyes with their lashes, against the face.
        spa_box = opaque_box("eyes_openn.png", 385, 512)
        dress_box = opaque_box("Du_Eyes_1.png", 353, 804)
        spa_share = (spa_box[2] - spa_box[0]) / face_outline_size(girl.SPA)[0]
        dress_share = (dress_box[2] - dress_box[0]) / face_outline_size(girl.DRESS)[0]
        self.assertLessEqual(abs(spa_share / dress_share - 1), 0.15, f"{spa_share:.3f} against {dress_share:.3f}")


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
        ("2_lipstick.png", (0, 0), (0, 54)),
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


def on_screen(name: str, cx: float, cy: float) -> np.ndarray:
    """The picture as the scene shows it, centred at (cx, cy) on the 768 x 1024
    screen: rows from the top, RGBA (premultiplied) 0..255."""
    screen = cairo.ImageSurface(cairo.FORMAT_ARGB32, 768, 1024)
    ctx = cairo.Context(screen)
    entry = pictures()[name]
    ctx.set_source_surface(rendered(name), cx - entry.width / 2, 1024 - cy - entry.height / 2)
    ctx.paint()
    screen.flush()
    bgra = np.frombuffer(screen.get_data(), dtype=np.uint8).reshape(1024, screen.get_stride() // 4, 4)[:, :768]
    return bgra[..., [2, 1, 0, 3]].astype(int)


def drawn_on_screen(painter) -> np.ndarray:
    """A drawing in design coordinates on the whole screen, as on_screen gives it."""
    screen = cairo.ImageSurface(cairo.FORMAT_ARGB32, 768, 1024)
    ctx = cairo.Context(screen)
    draw.setup(ctx)
    draw.design_frame(ctx, 768, 1024, 384, 512)
    painter(ctx)
    screen.flush()
    bgra = np.frombuffer(screen.get_data(), dtype=np.uint8).reshape(1024, screen.get_stride() // 4, 4)[:, :768]
    return bgra[..., [2, 1, 0, 3]].astype(int)


def opaque(image: np.ndarray) -> np.ndarray:
    return image[..., 3] > 128


def rows_below(y: float) -> slice:
    """Screen rows of design heights under y."""
    return slice(1024 - int(y), 1024)


BODY = ("body_DU.png", 380, 450)


class TheFigureWearsItsThings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.body = on_screen(*BODY)

    def test_her_head_is_at_least_0_23_of_her_height(self):
        # A young child's proportions: the head with its hair, chin to crown.
        for hair in (1, 2, 7):
            with self.subTest(hair=hair):
                rows = np.nonzero(opaque(self.body) | opaque(on_screen(f"Du_hair_{hair}.png", 331, 755)))[0]
                top, bottom = 1024 - rows.min(), 1024 - rows.max() - 1
                self.assertGreaterEqual((top - girl.DRESS.chin_y) / (top - bottom), 0.23)
                self.assertLess((top - girl.DRESS.chin_y) / (top - bottom), 0.3)

    def test_each_pair_of_shoes_covers_the_feet_and_stays_on_them(self):
        feet = opaque(self.body)
        feet[:1024 - figure.FOOT_TOP_Y] = False
        self.assertGreater(feet.sum(), 1000)
        ys, xs = np.nonzero(feet)
        for n in range(1, 10):
            with self.subTest(shoe=n):
                shoes = opaque(on_screen(f"big_shoo_{n}.png", 347, 56))
                self.assertGreaterEqual((feet & shoes).sum() / feet.sum(), 0.99)
                # Nothing floats: the shoes lie round the feet, a little larger.
                sy, sx = np.nonzero(shoes)
                self.assertGreaterEqual(sx.min(), xs.min() - 8)
                self.assertLessEqual(sx.max(), xs.max() + 8)
                self.assertLessEqual(sy.max(), ys.max() + 8)

    def test_no_blush_is_painted_into_the_body(self):
        # The cheeks are the colour of the rest of the face: no pink spot.
        f = girl.DRESS

        def redness(x0, x1, y0, y1):
            patch = self.body[1024 - int(y1):1024 - int(y0), int(x0):int(x1)]
            return float(np.mean(patch[..., 0] - patch[..., 1]))
        forehead = redness(f.cx - 10, f.cx + 10, f.brow_y + 6, f.brow_y + 14)
        for side in (-1, 1):
            x = f.cx + side * f.cheek_dx
            with self.subTest(side=side):
                # The skin's own shading reaches about 8 on her round cheek; a blush spot is far redder.
                self.assertLess(redness(x - 6, x + 6, f.cheek_y - 4, f.cheek_y + 4) - forehead, 10)

    def test_each_bag_hangs_from_the_hand(self):
        gx, gy = figure.GRIP
        rows, cols = np.mgrid[0:1024, 0:768]
        fist = opaque(self.body) & ((cols + 0.5 - gx) ** 2 + (1024 - rows - 0.5 - gy) ** 2 < 14 ** 2)
        for n in range(1, 11):
            with self.subTest(bag=n):
                # The bag itself, without the fingers its picture draws over the handle.
                bag = opaque(drawn_on_screen(lambda ctx: wardrobe.bag(ctx, n, held=False)))
                self.assertTrue((bag <= opaque(on_screen(f"big_bags_{n}.png", 493, 596))).all())
                top = np.nonzero(bag)[0].min()
                # The top of the handle passes through the fist.
                handle = np.zeros_like(bag)
                handle[top:top + 6] = bag[top:top + 6]
                self.assertGreaterEqual((handle & fist).sum() / handle.sum(), 0.6)

    def test_bracelets_and_necklaces_lie_on_her_skin(self):
        body = opaque(self.body)
        for kind, cx, cy in (("big_bracelet", 351, 510), ("big_neackless", 353, 708)):
            for n in range(1, 11):
                with self.subTest(f"{kind}_{n}"):
                    piece = opaque(on_screen(f"{kind}_{n}.png", cx, cy))
                    self.assertGreater(piece.sum(), 30)
                    self.assertGreaterEqual((piece & body).sum() / piece.sum(), 0.75)

    def test_every_dress_covers_the_torso_from_the_arms_down(self):
        torso = np.zeros((1024, 768), dtype=bool)
        for y in range(int(figure.WAIST_Y), int(figure.BODICE_TOP_Y) - 3):
            w = figure.torso_half_width(y)
            torso[1024 - y, int(figure.AXIS - w + 1):int(figure.AXIS + w)] = True
        for n in range(1, 11):
            with self.subTest(dress=n):
                dress = opaque(on_screen(f"big_dress_{n}.png", 350, 375))
                self.assertGreaterEqual((torso & dress).sum() / torso.sum(), 0.995)


class AppIcon(unittest.TestCase):
    def test_her_whole_face_lies_in_the_maskable_circle_on_opaque_pink(self):
        from assetgen.art import shell
        skin = np.array(girl.SKIN) * 255
        for size in shell.ICON_SIZES:
            with self.subTest(size=size):
                surface = cairo.ImageSurface.create_from_png(io.BytesIO(shell.app_icon(size)))
                bgra = np.ndarray((size, size, 4), np.uint8, surface.get_data(),
                                  strides=(surface.get_stride(), 4, 1)).astype(int)
                self.assertTrue((bgra[..., 3] == 255).all(), "a maskable icon is opaque to its edges")
                corner = bgra[0, 0, [2, 1, 0]]
                self.assertGreater(corner[0] - corner[1], 80, "the corners are the game's pink")
                face = np.abs(bgra[..., [2, 1, 0]] - skin).max(axis=2) < 24
                self.assertGreater(face.mean(), 0.08)
                ys, xs = np.nonzero(face)
                reach = np.hypot(xs + 0.5 - size / 2, ys + 0.5 - size / 2).max()
                self.assertLess(reach, 0.4 * size)
                # A round mask keeps a ring of the pink round her, not only her face.
                rows, cols = np.mgrid[0:size, 0:size]
                safe = np.hypot(cols + 0.5 - size / 2, rows + 0.5 - size / 2) < 0.4 * size
                pink = np.abs(bgra[..., [2, 1, 0]] - corner).max(axis=2) < 40
                self.assertGreater((pink & safe).sum() / safe.sum(), 0.15)

    def test_the_web_manifest_lists_every_icon_made_and_no_other(self):
        import json
        from assetgen.art import shell
        manifest_file = Path(__file__).resolve().parents[2] / "hosts" / "web" / "manifest.webmanifest"
        icons = json.loads(manifest_file.read_text())["icons"]
        self.assertEqual([i["src"] for i in icons], [f"icon-{s}.png" for s in shell.ICON_SIZES])
        self.assertEqual([i["sizes"] for i in icons], [f"{s}x{s}" for s in shell.ICON_SIZES])
        self.assertTrue(all("maskable" in i["purpose"].split() for i in icons))


if __name__ == "__main__":
    unittest.main()
