"""The bars round the design area on a phone and a tablet, as the window and
the browser draw them (the headless runner's --backdrop): each room carries
on across the boundary with no step and no dark line, and nothing of the
room (the spa's plant) smears into a bar.

The shots need the game: ctest passes its path in GLIMMER_BINARY and the
built assets in GLIMMER_ASSETS; without them those cases are skipped."""

from __future__ import annotations

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

import cairo
import numpy as np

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


if __name__ == "__main__":
    unittest.main()
