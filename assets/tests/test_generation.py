"""Asset generation: determinism, the listing, reruns, emitter checks and sound shapes."""

import contextlib
import io
import re
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

import numpy as np

import build_assets
from assetgen import loudness, manifest, particles, sounds

REAL_PARTICLES = Path(__file__).resolve().parents[1] / "particles"
MANIFESTS = Path(__file__).resolve().parents[1] / "manifest"
FONT = Path(subprocess.run(["fc-match", "-f", "%{file}", "Liberation Sans"], capture_output=True,
                           text=True).stdout)

PICTURES = [
    "picture | mainbg.png | 768 | 1024 | #f7d6e6",
    "picture | plate_1..png | 120 | 80 | #303040",
    "picture | close eyes.png | 280 | 80 | #8a5c48",
    "picture | Loadinddot.png | 14 | 14 | #d6387a",
]
SHORT_SOUNDS = [f"sound | {preset}.mp3 | {preset} | {0.3 if preset not in sounds.LOOPS else 1.0}"
                for preset in manifest.SOUND_PRESETS if preset != "tune"]
TUNE = ["sound | Towel (4).mp3 | tune | 4"]


def png_size(path: Path) -> tuple[int, int]:
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", data[16:24])


class Fixture:
    """A source tree (manifests, one emitter file) and a place to build it."""

    def __init__(self, root: Path, lines: list[str]):
        self.root = root
        self.manifests = root / "manifest"
        self.particles = root / "particles"
        self.manifests.mkdir()
        self.particles.mkdir()
        shutil.copy(REAL_PARTICLES / "Clean Stars.plist", self.particles)
        self.set_lines(lines)

    def set_lines(self, lines: list[str]) -> None:
        (self.manifests / "area.txt").write_text("\n".join(lines) + "\n")

    def build(self, name: str) -> tuple[Path, tuple[int, int]]:
        out = self.root / name / "out"
        result = build_assets.build(self.manifests, self.particles, FONT, out,
                                    self.root / name / "state.json", workers=4)
        return out, result


def all_files(folder: Path) -> dict[str, bytes]:
    return {p.relative_to(folder).as_posix(): p.read_bytes() for p in folder.rglob("*") if p.is_file()}


class Build(unittest.TestCase):
    LINES = PICTURES + SHORT_SOUNDS + TUNE + ["particles | Clean Stars.plist"]

    @classmethod
    def setUpClass(cls):
        cls._tmp = tempfile.TemporaryDirectory()
        cls.fixture = Fixture(Path(cls._tmp.name), cls.LINES)
        cls.out, _ = cls.fixture.build("first")

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def test_same_sources_give_byte_identical_files(self):
        again, _ = self.fixture.build("second")
        first, second = all_files(self.out), all_files(again)
        self.assertEqual(sorted(first), sorted(second))
        for name in first:
            self.assertEqual(first[name], second[name], name)

    def test_every_asset_is_built_at_its_size_and_listed(self):
        listing = {}
        for line in (self.out / "manifest.txt").read_text().splitlines():
            if not line.startswith("#"):
                kind, name, size, length = line.split(" | ")
                listing[name] = (kind, size, int(length))
        expected = {line.split(" | ")[1] for line in self.LINES}
        expected |= {"particle_star.png", "fonts/arial.ttf"}
        self.assertEqual(set(listing), expected)
        self.assertEqual(set(all_files(self.out)), expected | {"manifest.txt"})
        for line in PICTURES:
            _, name, width, height, _ = line.split(" | ")
            self.assertEqual(png_size(self.out / name), (int(width), int(height)), name)
            self.assertEqual(listing[name][:2], ("picture", f"{width}x{height}"))
        self.assertEqual(listing["Towel (4).mp3"][:2], ("sound", "4.000 s"))
        self.assertEqual(listing["click.mp3"][:2], ("sound", "0.300 s"))
        self.assertEqual(listing["particle_star.png"][:2], ("texture", "128x128"))
        self.assertEqual(listing["fonts/arial.ttf"][2], FONT.stat().st_size)
        for name, (_, _, length) in listing.items():
            self.assertEqual((self.out / name).stat().st_size, length, name)
        self.assertEqual((self.out / "Clean Stars.plist").read_bytes(),
                         (REAL_PARTICLES / "Clean Stars.plist").read_bytes())
        for name in ("click.mp3", "Towel (4).mp3"):
            header = (self.out / name).read_bytes()[:3]
            self.assertTrue(header[:2] == b"\xff\xfb" or header == b"ID3", name)


class Rerun(unittest.TestCase):
    def test_only_changed_assets_are_made_and_dropped_ones_removed(self):
        with tempfile.TemporaryDirectory() as tmp:
            lines = PICTURES[:3] + ["sound | Button.mp3 | click | 0.2"]
            fixture = Fixture(Path(tmp), lines)
            out, made = fixture.build("b")
            self.assertEqual(made, (5, 0))  # three pictures, a sound, the font
            before = (out / "Button.mp3").stat().st_mtime_ns
            self.assertEqual(fixture.build("b")[1], (0, 5))
            fixture.set_lines([lines[0].replace("#f7d6e6", "#000000")] + lines[2:])
            self.assertEqual(fixture.build("b")[1], (1, 3))
            self.assertFalse((out / "plate_1..png").exists())
            self.assertEqual((out / "Button.mp3").stat().st_mtime_ns, before)
            self.assertNotIn("plate_1..png", (out / "manifest.txt").read_text())


class EmitterFiles(unittest.TestCase):
    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        self.fixture = Fixture(Path(self._tmp.name), ["particles | Clean Stars.plist"])
        self.plist = self.fixture.particles / "Clean Stars.plist"

    def tearDown(self):
        self._tmp.cleanup()

    def test_every_shipped_emitter_is_valid(self):
        for path in sorted(REAL_PARTICLES.glob("*.plist")):
            with self.subTest(path.name):
                self.assertIn(particles.check_emitter(path), build_assets.textures.TEXTURES)

    def test_broken_emitters_fail_the_build_naming_the_file(self):
        text = self.plist.read_text()
        palette = re.compile(r"(<key>colorPalette</key>\s*<array>).*?(</array>)", re.S)
        self.assertRegex(text, palette)
        cases = [
            (text.replace("<key>speed</key>", "<key>spead</key>"), "key 'speed' is missing"),
            (text.replace("particle_star.png", "star.png"), "textureFileName 'star.png'"),
            (re.sub(r"(<key>duration</key>\s*)<real>[^<]*</real>", r"\1<real>0</real>", text),
             "duration must be -1"),
            ("<plist><dict><key>a</key>", "not an XML property list"),
            (palette.sub(r"\1<string>gold</string>\2", text), "colorPalette must be"),
            (palette.sub(r"\1\2", text), "colorPalette must be"),
        ]
        for broken, reason in cases:
            with self.subTest(reason):
                self.plist.write_text(broken)
                with self.assertRaises(particles.ParticleError) as caught:
                    self.fixture.build("x")
                self.assertIn(str(self.plist), str(caught.exception))
                self.assertIn(reason, str(caught.exception))

    def test_missing_emitter_file_and_texture_name_clash_fail(self):
        self.fixture.set_lines(["particles | Clean Stars.plist", "particles | gone.plist"])
        with self.assertRaisesRegex(particles.ParticleError, "gone.plist: missing"):
            self.fixture.build("x")
        self.fixture.set_lines(["particles | Clean Stars.plist",
                                "picture | particle_star.png | 64 | 64 | #ffffff"])
        with self.assertRaisesRegex(manifest.ManifestError, r"area.txt:2: 'particle_star.png' is "
                                                            "the particle texture"):
            self.fixture.build("x")

    def test_command_line_reports_a_bad_manifest_line_and_fails(self):
        self.fixture.set_lines(["# fine", "picture | a.png | 10 | ten | #ffffff"])
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            code = build_assets.main(["--manifests", str(self.fixture.manifests),
                                      "--particles", str(self.fixture.particles),
                                      "--font", str(FONT), "--out", self._tmp.name + "/o",
                                      "--state", self._tmp.name + "/s.json"])
        self.assertEqual(code, 1)
        self.assertIn(f"{self.fixture.manifests / 'area.txt'}:2: height 'ten'", errors.getvalue())


CEILING = 32768 * 10 ** (sounds.PEAK_CEILING_DB / 20)


class SoundShapes(unittest.TestCase):
    def render(self, preset: str, seconds: float, name: str = "") -> list[int]:
        with tempfile.TemporaryDirectory() as tmp:
            wav = Path(tmp) / "s.wav"
            sounds.render_wav(preset, seconds, Path(tmp), wav, name)
            return sounds.wav_samples(wav)

    def assert_seamless(self, loop: list[int]):
        """Across the loop point the level and the slope run on as they do
        anywhere inside the loop: the loop's end played into its start bends
        no more sharply than any stretch of the sound itself."""
        x = np.array(loop, dtype=float)
        width = 32

        def roughness(y):
            return np.abs(np.diff(y, 2)).mean()
        seam = roughness(np.concatenate([x[-width // 2 - 1:], x[:width // 2 + 1]]))
        inside = [roughness(x[i:i + width + 2]) for i in range(0, len(x) - width - 2, width // 2)]
        self.assertLessEqual(seam, np.percentile(inside, 99))
        self.assertLessEqual(abs(x[0] - x[-1]), np.abs(np.diff(x)).max())

    def test_music_is_whole_bars_opening_and_closing_at_silence_a_step_under_the_effects(self):
        bar = round(sounds.BAR_SECONDS * sounds.SAMPLE_RATE)
        for seconds, bars in ((4, 2), (5.2, 3)):
            with self.subTest(seconds=seconds):
                music = self.render("tune", seconds)
                self.assertEqual(len(music), bars * bar)
                self.assertLess(max(abs(s) for s in music[:1] + music[-8:]), 100)
                self.assert_seamless(music)
                self.assertAlmostEqual(sounds.lufs(np.array(music) / 32768),
                                       sounds.EFFECT_LUFS - sounds.MUSIC_STEP_DB, delta=0.3)

    def test_the_tune_has_a_second_section_and_every_section_turns_back_to_the_first_bar(self):
        sections = [sounds.bar_at(i)[0] for i in range(sounds.tune_bars(96))]
        self.assertIn("B", sections)
        for last in (len(sounds.BARS) - 1, 3 * len(sounds.BARS) - 1, 4 * len(sounds.BARS) - 1):
            self.assertEqual(sounds.bar_at(last)[1], "G")

    def test_noise_loops_run_on_from_their_end_into_their_start_at_one_level(self):
        window = sounds.SAMPLE_RATE // 20
        # The loops the spa plays, and each preset plain at another length.
        cases = [("water-loop", 2.0, "Shower.mp3"), ("scrub-loop", 2.0, "Soap.mp3"),
                 ("scrub-loop", 2.0, "Scrubber.mp3"), ("water-loop", 1.0, ""), ("scrub-loop", 1.0, ""),
                 ("foam-loop", 2.0, "Soap.mp3"), ("foam-loop", 1.0, "")]
        for preset, seconds, name in cases:
            with self.subTest(preset=preset, name=name):
                loop = self.render(preset, seconds, name)
                self.assertEqual(len(loop), round(seconds * sounds.SAMPLE_RATE))
                self.assert_seamless(loop)
                # The noise is as loud just before the loop point as just after it.
                before = np.array(loop[-window:], dtype=float)
                after = np.array(loop[:window], dtype=float)
                self.assertAlmostEqual(20 * np.log10(np.sqrt(np.mean(before ** 2)) / np.sqrt(np.mean(after ** 2))),
                                       0.0, delta=1.5)
                self.assertLessEqual(max(map(abs, loop)), CEILING)

    def test_effects_have_their_length_loudness_and_peak_and_end_silent(self):
        for preset in sounds.EFFECTS:
            with self.subTest(preset):
                effect = self.render(preset, 0.4)
                self.assertEqual(len(effect), round(0.4 * sounds.SAMPLE_RATE))
                self.assertAlmostEqual(sounds.lufs(np.array(effect) / 32768), sounds.EFFECT_LUFS, delta=0.3)
                self.assertLessEqual(max(map(abs, effect)), CEILING)
                self.assertLess(max(abs(s) for s in effect[-4:]), 100)

    def test_the_counter_melody_is_a_line_of_its_own_among_the_chords(self):
        line = sounds.counter_line(sounds.tune_bars(96))
        pitches = [midi for _, midi in line]
        for (bar, midi), half in zip(line, [0, 2] * len(line)):
            _, chord, tune = sounds.bar_at(bar)
            with self.subTest(bar=bar, half=half):
                self.assertIn(midi % 12, {sounds.PITCH_CLASS[c] for c in sounds.CHORDS[chord]})
                sung = sounds.melody_at(tune, half)
                self.assertNotEqual(midi % 12, None if sung is None else sung % 12, "doubles the tune")
        self.assertGreaterEqual(len(set(pitches)), 6)
        moves = sum(a != b for a, b in zip(pitches, pitches[1:]))
        self.assertGreaterEqual(moves, 0.8 * (len(pitches) - 1))

    def test_the_second_voices_sound_unlike_the_plucked_tune(self):
        # One note of each at C5, 0.5 s: the tune's pluck strikes at once and
        # holds only its harmonics; the wind tone swells in; the bell rings a
        # partial between the harmonics.
        hz, slot = sounds.NOTE_HZ["C5"], sounds.SAMPLE_RATE // 2
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "pluck.wav"
            sounds._note(path, [f"pluck {hz:.3f}", f"sine {hz:.3f}"], slot, [0.7, 0.35], 0.1)
            pluck = sounds._read_float(path)
        flute, bell = sounds.flute_note(hz, slot), sounds.bell_note(hz, slot)

        def attack_seconds(x):
            frame = sounds.SAMPLE_RATE // 200
            env = np.sqrt(np.mean(x[:x.size // frame * frame].reshape(-1, frame) ** 2, axis=1))
            return np.argmax(env >= 0.9 * env.max()) * frame / sounds.SAMPLE_RATE

        def level_at(x, f):
            spectrum = np.abs(np.fft.rfft(x * np.hanning(x.size)))
            freqs = np.fft.rfftfreq(x.size, 1 / sounds.SAMPLE_RATE)
            return spectrum[np.abs(freqs - f) < 15].max() / spectrum[np.abs(freqs - hz) < 15].max()
        self.assertLess(attack_seconds(pluck), 0.015)
        self.assertGreater(attack_seconds(flute), 0.04)
        self.assertGreater(level_at(bell, 2.76 * hz), 0.1)
        self.assertLess(level_at(pluck, 2.76 * hz), 0.02)

    def test_the_lather_foams_without_a_beat_at_any_length(self):
        # Its envelope in 5 ms steps repeats at no rhythm from 40 to 200 ms,
        # as a rattle of bursts would.
        for seconds in (1.0, 2.0):
            with self.subTest(seconds=seconds):
                foam = np.array(self.render("foam-loop", seconds, "Soap.mp3"), dtype=float)
                self.assertLess(envelope_beat(foam), 0.3)

    def test_sounds_sharing_a_preset_differ_by_name(self):
        pairs = [("click", "Button.mp3", "Earings.mp3"), ("scrub-loop", "Soap.mp3", "Scrubber.mp3"),
                 ("pluck", "Twizzer (3).mp3", "pimple remover (1).mp3")]
        for preset, first, second in pairs:
            with self.subTest(preset):
                self.assertNotEqual(sounds.voice_cents(first), sounds.voice_cents(second))
                a, b = self.render(preset, 0.4, first), self.render(preset, 0.4, second)
                self.assertEqual(len(a), len(b))
                self.assertNotEqual(a, b)


def sox_levels(path: Path) -> tuple[float, float]:
    """RMS and peak in dBFS of the decoded file with its leading and trailing
    silence trimmed, as sox measures them."""
    trim = ["silence", "1", "0.01", "-50d", "reverse", "silence", "1", "0.01", "-50d", "reverse"]
    report = subprocess.run(["sox", str(path), "-n", *trim, "stats"], capture_output=True, text=True).stderr
    values = {line[:13].strip(): line[13:].split() for line in report.splitlines()}
    return float(values["RMS lev dB"][0]), float(values["Pk lev dB"][0])


def decoded(path: Path) -> np.ndarray:
    raw = subprocess.run(["sox", "-D", "-V1", str(path), "-t", "f32", "-c", "1", "-r", str(sounds.SAMPLE_RATE), "-"],
                         capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype="<f4").astype(np.float64)


def envelope_beat(x: np.ndarray) -> float:
    """How strongly the 5 ms loudness envelope repeats itself at a lag of
    40 to 200 ms (1 = a steady beat, 0 = none)."""
    frame = sounds.SAMPLE_RATE // 200
    env = np.sqrt(np.mean(x[:x.size // frame * frame].reshape(-1, frame) ** 2, axis=1))
    env = env - env.mean()
    corr = np.correlate(env, env, "full")[env.size - 1:]
    return float(corr[8:40].max() / corr[0])


def tonality(x: np.ndarray) -> float:
    """Share of the power from 400 Hz to 16 kHz in the strongest 2 % of the
    spectrum's lines: near 1 for bells and glass, a few tenths for noise."""
    power = np.abs(np.fft.rfft(x * np.hanning(x.size))) ** 2
    freqs = np.fft.rfftfreq(x.size, 1 / sounds.SAMPLE_RATE)
    power = power[(freqs > 400) & (freqs < 16000)]
    return float(np.sort(power)[-max(1, power.size // 50):].sum() / power.sum())


def pitches_heard(x: np.ndarray) -> set[int]:
    """The semitones (from A4) of the strongest line in each 46 ms frame
    within 20 dB of the loudest frame."""
    n = 2048
    frames = [x[i:i + n] for i in range(0, x.size - n, n // 2)]
    top = max(np.sqrt(np.mean(f ** 2)) for f in frames)
    freqs = np.fft.rfftfreq(n, 1 / sounds.SAMPLE_RATE)
    found = set()
    for f in frames:
        if np.sqrt(np.mean(f ** 2)) >= top / 10:
            spectrum = np.abs(np.fft.rfft(f * np.hanning(n)))
            spectrum[freqs < 400] = 0
            found.add(round(12 * np.log2(freqs[np.argmax(spectrum)] / 440)))
    return found


def seconds_to_80_percent(x: np.ndarray) -> float:
    energy = np.cumsum(x ** 2)
    return float(np.searchsorted(energy, 0.8 * energy[-1]) / sounds.SAMPLE_RATE)


def band_profile(x: np.ndarray) -> np.ndarray:
    """Energy in third-octave bands from 400 Hz to 16 kHz, in dB of the whole
    (floored at -40 dB)."""
    power = np.abs(np.fft.rfft(x)) ** 2
    freqs = np.fft.rfftfreq(x.size, 1 / sounds.SAMPLE_RATE)
    edges = 400 * 2 ** (np.arange(17) / 3)
    bands = np.array([power[(freqs >= lo) & (freqs < hi)].sum() for lo, hi in zip(edges, edges[1:])])
    return np.maximum(10 * np.log10(bands / bands.sum() + 1e-12), -40)


class ShippedSounds(unittest.TestCase):
    """Every sound of the game's manifests, built and decoded as the game plays it."""

    @classmethod
    def setUpClass(cls):
        lines = [line for path in sorted(MANIFESTS.glob("*.txt")) for line in path.read_text().splitlines()
                 if line.startswith("sound | ")]
        cls._tmp = tempfile.TemporaryDirectory()
        fixture = Fixture(Path(cls._tmp.name), lines)
        out, _ = fixture.build("all")
        entries = [line.split(" | ") for line in lines]
        cls.music = {name: sox_levels(out / name) for _, name, preset, _ in entries if preset == "tune"}
        cls.effects = {name: sox_levels(out / name) for _, name, preset, _ in entries if preset != "tune"}
        cls.decoded = {name: decoded(out / name) for _, name, _, _ in entries}

    @classmethod
    def tearDownClass(cls):
        cls._tmp.cleanup()

    def test_every_effect_is_as_loud_as_the_others_within_2_lu(self):
        heard = {name: sounds.lufs(self.decoded[name]) for name in self.effects}
        self.assertLessEqual(max(heard.values()) - min(heard.values()), 2.0, heard)

    def test_every_effect_keeps_most_of_its_energy_above_400_hz(self):
        # A phone's speaker plays little below that.
        for name in self.effects:
            with self.subTest(name):
                self.assertGreater(loudness.share_above(self.decoded[name], sounds.SAMPLE_RATE, 400), 0.5)

    def test_the_music_lasts_90_s_and_sits_6_lu_under_the_effects(self):
        mean = np.mean([sounds.lufs(self.decoded[name]) for name in self.effects])
        for name in self.music:
            with self.subTest(name):
                self.assertGreaterEqual(len(self.decoded[name]) / sounds.SAMPLE_RATE, 90)
                self.assertGreaterEqual(mean - sounds.lufs(self.decoded[name]), 6.0)

    def test_the_music_file_loops_without_a_click(self):
        # As the player loops it: the decoded end, encoder padding and all,
        # runs straight into the decoded start.
        width = 32
        for name, x in ((n, self.decoded[n]) for n in self.music):
            with self.subTest(name):
                seam_step = abs(x[0] - x[-1])
                self.assertLessEqual(seam_step, np.abs(np.diff(x)).max())
                bend = np.abs(np.diff(np.concatenate([x[-width // 2 - 1:], x[:width // 2 + 1]]), 2)).mean()
                sums = np.concatenate([[0.0], np.cumsum(np.abs(np.diff(x, 2)))])
                inside = (sums[width:] - sums[:-width])[::width // 2] / width
                self.assertLessEqual(bend, np.percentile(inside, 99))

    def part(self, name: str) -> np.ndarray:
        return sounds.sounding_part(self.decoded[name])

    def test_each_chosen_item_and_the_lather_sound_like_what_they_are(self):
        # (file, what plays it, character): a jingle is tonal with several
        # pitches one after another, a clink tonal on one pitch and quickly
        # over, a rustle and a lather noise without a tone, the lather
        # without a beat.
        cases = [
            ("T-Shirt.mp3", "bracelet", "jingle"),
            ("Shoes.mp3", "necklace and shoes", "jingle"),
            ("Purse.mp3", "glasses, bag and the scene buttons", "clink"),
            ("Dress.mp3", "dress", "rustle"),
            ("Soap.mp3", "soap", "lather"),
        ]
        for name, player, character in cases:
            x = self.part(name)
            with self.subTest(name=name, player=player, character=character):
                if character in ("jingle", "clink"):
                    self.assertGreater(tonality(x), 0.8)
                if character == "jingle":
                    self.assertGreaterEqual(len(pitches_heard(x)), 3)
                if character == "clink":
                    self.assertLessEqual(len(pitches_heard(x)), 2)
                    self.assertLess(seconds_to_80_percent(x), 0.2)
                if character in ("rustle", "lather"):
                    self.assertLess(tonality(x), 0.35)
                if character == "lather":
                    self.assertLess(envelope_beat(x), 0.3)

    def test_different_actions_sound_apart(self):
        # Between any two of a group the band profiles differ by 5 dB RMS or
        # more; one sound re-pitched for another stays under 1 dB.
        groups = {
            "worn items and the page turn": ["Dress.mp3", "Shoes.mp3", "T-Shirt.mp3", "Purse.mp3",
                                             "Hair clip.mp3"],
            "the spa's tools as they are taken up": ["towel touch.mp3", "Twizzer (3).mp3",
                                                     "pimple remover (1).mp3", "Soap.mp3", "Scrubber.mp3",
                                                     "Shower.mp3"],
        }
        for group, names in groups.items():
            profiles = {name: band_profile(self.part(name)) for name in names}
            for i, first in enumerate(names):
                for second in names[i + 1:]:
                    with self.subTest(group=group, first=first, second=second):
                        distance = np.sqrt(np.mean((profiles[first] - profiles[second]) ** 2))
                        self.assertGreaterEqual(distance, 5.0)

    def test_no_peak_passes_minus_1_dbfs(self):
        for name, (_, peak) in {**self.effects, **self.music}.items():
            with self.subTest(name):
                self.assertLessEqual(peak, -1.0)




if __name__ == "__main__":
    unittest.main()
