"""The bars round the design area on a phone and a tablet, as the window and
the browser draw them (the headless runner's --backdrop): each room carries
on across the boundary with no step and no dark line, the bars show the
room's backdrop picture where the design area puts it, and nothing of the
room (the spa's plant) smears into a bar. Each backdrop paints its room on
past the background's edges: the same pixels where they meet, the same
pattern beyond.

The shots need the game: ctest passes its path in GLIMMER_BINARY and the
built assets in GLIMMER_ASSETS; without them those cases are skipped."""

from __future__ import annotations

import io
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import cairo
import numpy as np

from assetgen import art, manifest
from assetgen.art import backdrop

# A phone held upright and a tablet on its side.
SCREENS = ((390, 844), (1024, 768))
# Each run: the commands before its shots, and the scenes it shoots.
RUNS = (
    (["wait 3", "shot loading", "wait 9.5", "shot title", "tap 490 375", "wait 2", "shot spa"]),
    (["set levelNo 1", "wait 11.5", "shot makeup"]),
    (["set levelNo 2", "set FLAG_HAIR 2", "wait 11.5", "shot dressup"]),
)
# Mean and 90th percentile of the difference per channel (0..255) between the
# design area's edge and the bar beside it, across the boundary.
MEAN_STEP, P90_STEP = 8.0, 20.0
# Each shot's background.
BACKGROUNDS = {"loading": "mainbg.png", "title": "mainbg.png", "spa": "bg_spa.png", "makeup": "bg_makeup.png",
               "dressup": "bg of dressup section.png"}
MANIFESTS = Path(__file__).resolve().parents[1] / "manifest"


def rgb_from_bytes(png: bytes) -> np.ndarray:
    surface = cairo.ImageSurface.create_from_png(io.BytesIO(png))
    bgra = np.ndarray((surface.get_height(), surface.get_width(), 4), np.uint8, surface.get_data(),
                      strides=(surface.get_stride(), 4, 1))
    return bgra[..., [2, 1, 0]].astype(float)


def bilinear(picture: np.ndarray, xs: np.ndarray, ys: np.ndarray) -> np.ndarray:
    """The picture at pixel coordinates (x right, y down, pixel centres at .5)."""
    h, w, _ = picture.shape
    x, y = np.clip(xs - 0.5, 0, w - 1.001), np.clip(ys - 0.5, 0, h - 1.001)
    x0, y0 = np.floor(x).astype(int), np.floor(y).astype(int)
    fx, fy = (x - x0)[..., None], (y - y0)[..., None]
    top = picture[y0, x0] * (1 - fx) + picture[y0, x0 + 1] * fx
    bottom = picture[y0 + 1, x0] * (1 - fx) + picture[y0 + 1, x0 + 1] * fx
    return top * (1 - fy) + bottom * fy


def roughness(lines: np.ndarray) -> float:
    """Mean difference between neighbours along each line: a pattern's, not a smooth fill's."""
    return float(np.abs(np.diff(lines, axis=1)).mean())


def rgb_of(png: Path) -> np.ndarray:
    surface = cairo.ImageSurface.create_from_png(str(png))
    bgra = np.ndarray((surface.get_height(), surface.get_width(), 4), np.uint8, surface.get_data(),
                      strides=(surface.get_stride(), 4, 1))
    return bgra[..., [2, 1, 0]].astype(float)


def design_area(width: int, height: int):
    """Pixel box (x0, y0, x1, y1) of the design area, scaled to fit and centred."""
    k = min(width / 768, height / 1024)
    w, h = round(768 * k), round(1024 * k)
    x0, y0 = round((width - w) / 2), round((height - h) / 2)
    return x0, y0, x0 + w, y0 + h


def across_boundary(image: np.ndarray):
    """For each side with a bar: (the design area's edge, the bar beside it,
    the bar a few pixels out), lines of pixels along the boundary, taken two
    pixels off it either way where the picture's scaling blends."""
    height, width, _ = image.shape
    x0, y0, x1, y1 = design_area(width, height)
    sides = {}
    if y0 > 4:
        sides["top"] = (image[y0 + 2, x0:x1], image[y0 - 3, x0:x1], image[y0 - 6, x0:x1])
        sides["bottom"] = (image[y1 - 3, x0:x1], image[y1 + 2, x0:x1], image[y1 + 5, x0:x1])
    if x0 > 4:
        sides["left"] = (image[y0:y1, x0 + 2], image[y0:y1, x0 - 3], image[y0:y1, x0 - 6])
        sides["right"] = (image[y0:y1, x1 - 3], image[y0:y1, x1 + 2], image[y0:y1, x1 + 5])
    return sides


class BarsCarryOnTheRoom(unittest.TestCase):
    shots: dict = {}

    @classmethod
    def setUpClass(cls):
        binary, assets = os.environ.get("GLIMMER_BINARY"), os.environ.get("GLIMMER_ASSETS")
        if not binary or not assets:
            raise unittest.SkipTest("GLIMMER_BINARY and GLIMMER_ASSETS name the game and its assets")
        cls.folder = tempfile.TemporaryDirectory()
        out = Path(cls.folder.name)
        for width, height in SCREENS:
            for i, commands in enumerate(RUNS):
                lines = [f"shot {out}/{c[5:]}_{width}x{height}.png" if c.startswith("shot ") else c
                         for c in commands]
                script = out / f"run{i}_{width}x{height}.txt"
                script.write_text("\n".join(lines) + "\n")
                subprocess.run([binary, "--headless", "--backdrop", "--strict-assets", "--assets", assets,
                                "--window", f"{width}x{height}", "--script", str(script)],
                               check=True, capture_output=True, timeout=300)
        for png in out.glob("*.png"):
            cls.shots[png.stem] = rgb_of(png)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_each_room_runs_on_across_the_boundary_with_no_step_and_no_dark_line(self):
        self.assertEqual(len(self.shots), 5 * len(SCREENS))
        for name, image in sorted(self.shots.items()):
            for side, (edge, beside, beyond) in across_boundary(image).items():
                step = np.abs(edge - beside).mean(axis=1)
                with self.subTest(shot=name, side=side):
                    self.assertLessEqual(step.mean(), MEAN_STEP)
                    self.assertLessEqual(np.percentile(step, 90), P90_STEP)
                    # No line darker than both the room and the bar beyond it.
                    self.assertGreaterEqual(beside.mean(), min(edge.mean(), beyond.mean()) - 3)

    def test_the_bars_show_the_rooms_backdrop_where_the_design_area_puts_it(self):
        # Edge colours carried outward miss by 2.5 (the plain sky) to 30 (the curtains).
        assets = Path(os.environ["GLIMMER_ASSETS"])
        for name, image in sorted(self.shots.items()):
            painted = rgb_of(assets / backdrop.name_of(BACKGROUNDS[name.split("_")[0]]))
            height, width, _ = image.shape
            x0, y0, x1, y1 = design_area(width, height)
            k = (x1 - x0) / backdrop.DESIGN[0]  # screen pixels a design unit
            ys, xs = np.mgrid[0:height, 0:width]
            bars = np.ones((height, width), dtype=bool)
            bars[y0:y1, x0:x1] = False
            # Design units from the area's centre, then the backdrop's pixels.
            bx = ((xs[bars] + 0.5 - x0) / k - 384) / backdrop.BACKDROP_PIXEL + painted.shape[1] / 2
            by = ((ys[bars] + 0.5 - y0) / k - 512) / backdrop.BACKDROP_PIXEL + painted.shape[0] / 2
            with self.subTest(shot=name):
                self.assertLess(np.abs(bilinear(painted, bx, by) - image[bars]).mean(), 1.5)

    def test_no_plant_smears_into_the_spa_bars(self):
        for width, height in SCREENS:
            image = self.shots[f"spa_{width}x{height}"]
            x0, y0, x1, y1 = design_area(width, height)
            bars = np.ones(image.shape[:2], dtype=bool)
            bars[y0:y1, x0:x1] = False
            r, g, b = image[..., 0], image[..., 1], image[..., 2]
            green = bars & (g > r + 10) & (g > b + 10)
            with self.subTest(screen=(width, height)):
                self.assertEqual(int(green.sum()), 0)


class BackdropsCarryOnTheRoom(unittest.TestCase):
    """Each background's backdrop, as the generator paints it."""

    def test_each_backdrop_meets_its_background_and_carries_its_pattern_out(self):
        pictures = manifest.load_folder(MANIFESTS)
        # Bands of backdrop pixels along the boundary: just inside it (from the
        # background) and just outside it (from the backdrop).
        depth, gap = 16, 2
        for background in sorted(set(BACKGROUNDS.values())):
            name = backdrop.name_of(background)
            with self.subTest(backdrop=name):
                entry = pictures[name]
                self.assertEqual((entry.width, entry.height), backdrop.SIZE)
                png = art.render(name, entry.width, entry.height)
                self.assertLess(len(png), 256 << 10, "scenery: small to load and to keep")
                painted = rgb_from_bytes(png)
                real = rgb_from_bytes(art.render(background, *backdrop.DESIGN))
                w, h = (side // backdrop.BACKDROP_PIXEL for side in backdrop.DESIGN)
                halved = real.reshape(h, 2, w, 2, 3).mean(axis=(1, 3))
                x0, y0 = (painted.shape[1] - w) // 2, (painted.shape[0] - h) // 2
                under = painted[y0:y0 + h, x0:x0 + w]
                edges = np.zeros((h, w), dtype=bool)
                edges[:20], edges[-20:], edges[:, :20], edges[:, -20:] = True, True, True, True
                self.assertLess(np.abs(under - halved)[edges].mean(), 2, "the same room where they meet")
                across = {
                    "top": (halved[gap:gap + depth], painted[y0 - gap - depth:y0 - gap, x0:x0 + w]),
                    "bottom": (halved[-gap - depth:-gap], painted[y0 + h + gap:y0 + h + gap + depth, x0:x0 + w]),
                    "left": (halved[:, gap:gap + depth], painted[y0:y0 + h, x0 - gap - depth:x0 - gap]),
                    "right": (halved[:, -gap - depth:-gap], painted[y0:y0 + h, x0 + w + gap:x0 + w + gap + depth]),
                }
                for side, (inside, outside) in across.items():
                    if side in ("left", "right"):
                        inside, outside = inside.transpose(1, 0, 2), outside.transpose(1, 0, 2)
                    if roughness(inside) < 0.2:
                        continue  # a plain sky or floor: nothing to carry on but its colour
                    self.assertGreater(roughness(outside), 0.7 * roughness(inside),
                                       f"{side}: the wall's tiles, stripes or folds carry on")


if __name__ == "__main__":
    unittest.main()
