"""Manifest reading: the line format, its errors and names listed by several files."""

import tempfile
import unittest
from pathlib import Path

from assetgen import manifest


class ManifestFolder(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.folder = Path(self._tmp.name)

    def tearDown(self):
        self._tmp.cleanup()

    def write(self, name: str, *lines: str) -> Path:
        path = self.folder / name
        path.write_text("".join(line + "\n" for line in lines))
        return path

    def assert_fails_at(self, path: Path, line: int, reason: str):
        with self.assertRaises(manifest.ManifestError) as caught:
            manifest.load_folder(self.folder)
        message = str(caught.exception)
        self.assertTrue(message.startswith(f"{path}:{line}: "), message)
        self.assertIn(reason, message)


class LineFormat(ManifestFolder):
    def test_reads_every_kind_with_odd_names_and_skips_comments(self):
        self.write("a.txt",
                   "# pictures",
                   "",
                   "picture | plate_1..png | 120 | 80 | #A0b0C0",
                   "picture | close eyes.png | 280 | 80 | #8a5c48",
                   "   # indented comment",
                   "sound | Towel (4).mp3 | towel | 1.5",
                   "particles | Clean Stars.plist")
        entries = manifest.load_folder(self.folder)
        self.assertEqual(sorted(entries), ["Clean Stars.plist", "Towel (4).mp3", "close eyes.png",
                                           "plate_1..png"])
        plate = entries["plate_1..png"]
        self.assertEqual((plate.width, plate.height, plate.colour), (120, 80, "#a0b0c0"))
        towel = entries["Towel (4).mp3"]
        self.assertEqual((towel.preset, towel.seconds), ("towel", 1.5))
        self.assertEqual(str(towel.where), f"{self.folder / 'a.txt'}:6")

    def test_malformed_lines_name_file_line_and_reason(self):
        cases = [
            ("pictur | a.png | 10 | 10 | #ffffff", "unknown kind 'pictur'"),
            ("picture|a.png|10|10|#ffffff", "unknown kind"),
            ("picture | a.png | 10 | 10", "needs 5 fields"),
            ("sound | a.mp3 | click | 0.2 | extra", "needs 4 fields"),
            ("picture | a.png | 10.5 | 10 | #ffffff", "width '10.5' is not a whole number"),
            ("picture | a.png | 10 | 0 | #ffffff", "height 0 is outside"),
            ("picture | a.png | 5000 | 10 | #ffffff", "width 5000 is outside"),
            ("picture | a.png | 10 | 10 | ffffff", "colour 'ffffff'"),
            ("picture | a.png | 10 | 10 | #fffff", "colour '#fffff'"),
            ("picture | a.mp3 | 10 | 10 | #ffffff", "must end with '.png'"),
            ("picture | .png | 10 | 10 | #ffffff", "must end with '.png'"),
            ("picture | sub/a.png | 10 | 10 | #ffffff", "has a folder"),
            ("picture | manifest.txt | 10 | 10 | #ffffff", "must end with '.png'"),
            ("picture |  a.png | 10 | 10 | #ffffff", "spaces at its start or end"),
            ("picture | a.png |  10 | 10 | #ffffff", "stray spaces"),
            ("sound | a.mp3 | boing | 0.2", "unknown sound preset 'boing'"),
            ("sound | a.mp3 | click | 0.2s", "length '0.2s' is not a number"),
            ("sound | a.mp3 | click | 0", "outside (0, 300]"),
            ("sound | a.mp3 | click | 301", "outside (0, 300]"),
            ("particles | a.png", "must end with '.plist'"),
            ("particles | a.plist | x", "needs 2 fields"),
        ]
        for text, reason in cases:
            with self.subTest(text):
                path = self.write("a.txt", "# fine", "picture | ok.png | 1 | 1 | #000000", text)
                self.assert_fails_at(path, 3, reason)


class NamesInSeveralFiles(ManifestFolder):
    def test_same_size_is_shared_and_the_first_file_gives_the_colour(self):
        self.write("b.txt", "picture | more_btn.png | 110 | 110 | #222222")
        self.write("a.txt", "picture | more_btn.png | 110 | 110 | #111111")
        entries = manifest.load_folder(self.folder)
        self.assertEqual(entries["more_btn.png"].colour, "#111111")

    def test_different_sizes_fail_at_the_later_listing_naming_both(self):
        first = self.write("a.txt", "picture | menu.png | 100 | 100 | #111111")
        second = self.write("b.txt", "", "picture | menu.png | 70 | 70 | #111111")
        self.assert_fails_at(second, 2, "listed twice with different sizes")
        with self.assertRaises(manifest.ManifestError) as caught:
            manifest.load_folder(self.folder)
        self.assertIn(f"{first}:1", str(caught.exception))

    def test_different_sound_lengths_or_presets_fail(self):
        for line in ("sound | Button.mp3 | click | 0.3", "sound | Button.mp3 | pop | 0.2"):
            with self.subTest(line):
                self.write("a.txt", "sound | Button.mp3 | click | 0.2")
                second = self.write("b.txt", line)
                self.assert_fails_at(second, 1, "listed twice with different sizes")


if __name__ == "__main__":
    unittest.main()
