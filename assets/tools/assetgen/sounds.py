"""Sounds synthesised with sox and encoded to MP3 with lame.

Every preset is a few layers (sox's tones or filtered noise, each with its
own envelope, or samples worked out here where a sound is made of many small
events: bell strikes, the crinkles of cloth, bubbles), mixed and then
levelled: every effect is brought to one loudness (the RMS of its sounding
part) under a peak ceiling, a smooth look-ahead
limiter taking down the few peaks that would pass it, and the music sits a
fixed step below the effects. Loops are built so that their last sample
runs on into their first: noise loops cross-fade their own overhang onto their
start, and the music is a whole number of bars whose notes all close within
their slots.
"""

from __future__ import annotations

import shutil
import subprocess
import wave
import zlib
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path

import numpy as np

from . import loudness as lu

SAMPLE_RATE = 44100
# Loudness of every effect: the RMS of its sounding part, in dBFS (kept for the
# shape checks), and the K-weighted, gated loudness every effect is levelled to.
EFFECT_LOUDNESS_DB = -18.0
EFFECT_LUFS = -16.0
# The tune sits under the effects by this much: they play over it.
MUSIC_STEP_DB = 7.0
# Peaks stay under this in the WAV, leaving room for the MP3 coder's overshoot
# so the decoded files stay at or below -1 dBFS.
PEAK_CEILING_DB = -2.2
# Samples quieter than this at the start and end are silence, not sound.
SILENCE_DB = -50.0
EFFECT_KBPS = 96
MUSIC_KBPS = 128
# Format of intermediate files: float, so nothing is rounded before the mix.
_FLOAT = ["-e", "floating-point", "-b", "32"]
_PCM16 = ["-e", "signed-integer", "-b", "16"]


class SoundError(Exception):
    pass


def tools_version() -> str:
    """Versions of sox and lame, part of every sound's recipe."""
    sox = subprocess.run(["sox", "--version"], capture_output=True, text=True).stdout.strip()
    lame = subprocess.run(["lame", "--version"], capture_output=True, text=True).stdout
    return f"{sox} / {lame.splitlines()[0] if lame else 'no lame'}"


def check_tools() -> None:
    for tool, package in (("sox", "sox libsox-fmt-mp3"), ("lame", "lame")):
        if shutil.which(tool) is None:
            raise SoundError(f"'{tool}' not found; install the Debian package(s) {package}")


def _run(command: list[str]) -> None:
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        raise SoundError(f"{' '.join(command)}\n{result.stderr.strip()}")


def sox(*args) -> None:
    # -R: fixed seeds for noise and pluck, so the same recipe gives the same samples.
    _run(["sox", "-R", "-D", "-V1", *[str(a) for a in args]])


def _n(seconds: float) -> str:
    return f"{seconds:.6f}"


def _samples(count: int) -> str:
    return f"{count}s"


def _remix(weights: list[float] | None, channels: int) -> list[str]:
    if channels == 1:
        return []
    if weights is None:
        return ["remix", "-"]
    return ["remix", ",".join(f"{i + 1}v{w:g}" for i, w in enumerate(weights))]


@dataclass
class Layer:
    """One sox generator run: `tones` are synth tone specs, one channel each,
    mixed to mono by `weights` after the `before_mix` effects."""
    tones: list[str]
    length: float
    volume: float = 1.0
    weights: list[float] | None = None
    before_mix: list[str] = field(default_factory=list)
    after_mix: list[str] = field(default_factory=list)

    def render(self, path: Path) -> None:
        channels = len(self.tones)
        tone_args = [arg for tone in self.tones for arg in tone.split()]
        sox("-r", SAMPLE_RATE, "-c", channels, "-n", *_FLOAT, "-c", 1, path,
            "synth", _n(self.length), *tone_args, *self.before_mix,
            *_remix(self.weights, channels), *self.after_mix)


@dataclass
class Samples:
    """A layer computed here rather than by sox: sounds made of many small
    events at chosen times (bell strikes, crinkles, bubbles)."""
    data: np.ndarray
    volume: float = 1.0

    def render(self, path: Path) -> None:
        _write_float(self.data, path)


def _rng(preset: str) -> np.random.Generator:
    # A fixed seed per preset: the same recipe gives the same samples.
    return np.random.default_rng(zlib.crc32(preset.encode()))


def _time(d: float) -> np.ndarray:
    return np.arange(max(1, round(d * SAMPLE_RATE))) / SAMPLE_RATE


def _strike(t: np.ndarray, at: float, hz: float, partials, level: float = 1.0) -> np.ndarray:
    """A struck metal or glass body: (ratio, share, decay seconds) partials
    starting at `at`, each dying away on its own, after a 1 ms rise."""
    local = t - at
    on = local >= 0
    out = np.zeros_like(t)
    rise = np.clip(local / 0.001, 0, 1)
    for ratio, share, decay in partials:
        out[on] += share * np.sin(2 * np.pi * hz * ratio * local[on]) * np.exp(-local[on] / decay)
    return level * out * rise


def _band_noise(rng: np.random.Generator, n: int, low: float, high: float) -> np.ndarray:
    """White noise limited to low..high Hz (cut in the spectrum, so no filter
    has to settle)."""
    spectrum = np.fft.rfft(rng.standard_normal(n))
    hz = np.fft.rfftfreq(n, 1 / SAMPLE_RATE)
    spectrum[(hz < low) | (hz > high)] = 0
    band = np.fft.irfft(spectrum, n)
    return band / max(np.abs(band).max(), 1e-9)


def _grains(rng: np.random.Generator, t: np.ndarray, rate: float, width: tuple[float, float],
            swell: np.ndarray) -> np.ndarray:
    """An envelope of many short bumps at random times (`rate` a second, each
    `width` seconds long), weighted by `swell`: the crackle of cloth or bristles."""
    out = np.zeros_like(t)
    count = rng.poisson(rate * t[-1])
    starts, widths = rng.uniform(0, t[-1], count), rng.uniform(*width, count)
    levels = rng.uniform(0.3, 1.0, count)
    for at, w, a in zip(starts, widths, levels):
        lo, hi = np.searchsorted(t, [at, at + w])
        out[lo:hi] += a * np.sin(np.pi * (t[lo:hi] - at) / w) ** 2
    return out * swell


def _fade(kind: str, fade_in: float, stop: float, fade_out: float) -> list[str]:
    """Envelope: a quarter-sine attack (a logarithmic one would start with a
    click), then a fade-out of the given kind ending at `stop`."""
    attack = ["fade", "q", _n(fade_in)] if fade_in > 0 else []
    return [*attack, "fade", kind, "0", _n(stop), _n(fade_out)]


def _arpeggio(tones: list[str], note: float, step: float, total: float) -> list[str]:
    """Effects that start channel i at i * step: one note per channel."""
    return [*_fade("l", 0.002, note, note), "pad", "0", _n(total),
            "delay", *[_n(i * step) for i in range(len(tones))]]


# Effect presets: seconds -> (layers, effects after mixing).
def _click(d):
    return [Layer(["sine 2200-900", "sine 4400-1800"], d, weights=[0.85, 0.15],
                  after_mix=_fade("l", 0.001, d, d * 0.95))], []


def _pop(d):
    # A bubble's pop: a blip that jumps up an octave in a few milliseconds and
    # dies at once, over a short bright snap.
    blip = min(0.07, d)
    body = Layer(["sine 900-2400", "sine 1800-4800"], blip, weights=[0.8, 0.25],
                 after_mix=[*_fade("t", 0.001, blip, blip * 0.9), "pad", "0", _n(d - blip)])
    snap = Layer(["whitenoise"], 0.012, volume=0.5,
                 after_mix=["highpass", "2500", *_fade("t", 0, 0.012, 0.011), "pad", "0", _n(d - 0.012)])
    return [body, snap], ["reverb", "15", "channels", "1"]


def _chime(d):
    tones = ["sine 1046.5", "sine 1568", "sine 2093", "sine 3136"]
    return [Layer(tones, d, weights=[0.5, 0.3, 0.25, 0.1],
                  after_mix=_fade("l", 0.003, d, d))], ["reverb", "35", "channels", "1"]


def _sparkle(d):
    tones = [f"sine {f}" for f in (2093, 2637, 3136, 4186, 3520, 4699)]
    note = min(0.35, d * 0.6)
    step = (d - note) * 0.8 / (len(tones) - 1)
    return [Layer(tones, note, before_mix=_arpeggio(tones, note, step, d))], \
        ["reverb", "50", "channels", "1"]


def _crown(d):
    # Ta-da: a rising triad that lands on a bright chord, all held to the end.
    notes = [("triangle 523.25", 0), ("triangle 659.25", 1), ("triangle 783.99", 2),
             ("sine 1046.5", 3), ("sine 1318.5", 3), ("sine 1568", 3)]
    step = min(0.09, d / 8)
    hold = d - 3 * step
    tones = [tone for tone, _ in notes]
    before = [*_fade("l", 0.005, hold, hold * 0.9), "pad", "0", _n(d),
              "delay", *[_n(slot * step) for _, slot in notes]]
    return [Layer(tones, hold, before_mix=before, after_mix=["chorus", "0.7", "0.9", "55",
                                                             "0.4", "0.25", "2", "-t"])], \
        ["reverb", "45", "channels", "1"]


def _splash(d):
    wash = Layer(["whitenoise"], d, volume=0.9,
                 after_mix=["lowpass", "5000", "highpass", "300", *_fade("l", 0.005, d, d * 0.9)])
    bloop = Layer(["sine 900-180"], d * 0.4, volume=0.4, after_mix=_fade("l", 0.002, d * 0.4, d * 0.38))
    return [wash, bloop], ["reverb", "20", "channels", "1"]


def _whoosh(d):
    # A bright swoop (a phone's speaker plays nothing much under 400 Hz) with
    # a rising shimmer, the reward for a whole new look.
    body = Layer(["pinknoise"], d, after_mix=["highpass", "700", "lowpass", "5000",
                                              *_fade("q", d * 0.55, d, d * 0.45)])
    edge = Layer(["pinknoise"], d, volume=0.5, after_mix=["bandpass", "2200", "1q",
                                                          *_fade("h", d * 0.5, d, d * 0.5)])
    shimmer = Layer(["sine 1200-3600", "sine 1800-5400"], d, volume=0.3, weights=[0.6, 0.4],
                    after_mix=_fade("q", d * 0.4, d, d * 0.5))
    return [body, edge, shimmer], ["reverb", "20", "channels", "1"]


def _towel(d):
    # Terry cloth taken up: a soft, woolly rub, its warmth round 900 Hz,
    # without the hiss of water.
    rubs = max(2, round(d * 3))
    return [Layer(["pinknoise", "brownnoise"], d, weights=[0.6, 0.4],
                  after_mix=["bandpass", "900", "0.8q", "highpass", "450", "lowpass", "2400",
                             "tremolo", _n(rubs / d), "85", *_fade("q", 0.04, d, 0.08)])], []


def _pluck(d):
    string = Layer(["pluck 1174.66", "sine 2349.3"], d, weights=[0.9, 0.1],
                   after_mix=_fade("t", 0.001, d, d * 0.3))
    snap = Layer(["whitenoise"], 0.006, volume=0.3, after_mix=["highpass", "3000",
                                                               *_fade("t", 0, 0.006, 0.005)])
    return [string, snap], []


# Bell-like partials of a small charm (the ratios of a struck bar) and of glass.
BELL = ((1.0, 1.0, 0.22), (2.76, 0.5, 0.09), (5.40, 0.25, 0.04), (8.93, 0.12, 0.02))
GLASS = ((1.0, 1.0, 0.12), (2.32, 0.55, 0.07), (4.25, 0.3, 0.035), (6.8, 0.12, 0.02))
PENTATONIC = (2093.0, 2349.3, 2637.0, 3136.0, 3520.0, 4186.0)


def _bells(d):
    # A charm bracelet shaken: a run of small bells, quick then slowing, each
    # with its own pitch, over the little metal ticks of the links.
    rng, t = _rng("bells"), _time(d)
    hits = np.cumsum(np.linspace(0.035, 0.09, 7))
    hits = hits[hits < d * 0.7]
    out = sum(_strike(t, at, rng.choice(PENTATONIC) * rng.uniform(0.995, 1.005), BELL, 0.9 - 0.08 * i)
              for i, at in enumerate(hits))
    links = _grains(rng, t, 60, (0.002, 0.005), np.exp(-t / (d * 0.4)))
    ticks = _band_noise(rng, t.size, 5000, 12000) * links
    return [Samples(out), Samples(ticks, 0.25)], ["reverb", "30", "channels", "1"]


def _charm(d):
    # A pendant's chime: three bright glass notes climbing to the top one,
    # which rings on, over a trickle of beads.
    rng, t = _rng("charm"), _time(d)
    notes = ((0.0, 1568.0), (0.075, 1975.5), (0.15, 2637.0))
    out = sum(_strike(t, at, hz, ((1.0, 1.0, 0.1 if i < 2 else 0.35), (2.0, 0.4, 0.06), (3.0, 0.2, 0.03)),
                      0.7 + 0.15 * i) for i, (at, hz) in enumerate(notes))
    beads = _band_noise(rng, t.size, 3000, 9000) * _grains(rng, t, 90, (0.001, 0.003),
                                                             np.clip(1 - t / (d * 0.5), 0, 1))
    return [Samples(out), Samples(beads, 0.3)], ["reverb", "40", "channels", "1"]


def _clink(d):
    # Glass on glass: one clear strike, a second softer one as it settles,
    # and the tick of the touch.
    rng, t = _rng("clink"), _time(d)
    out = _strike(t, 0.0, 2480.0, GLASS) + _strike(t, 0.07, 2530.0, GLASS, 0.45)
    tick = _band_noise(rng, t.size, 4000, 14000) * np.exp(-t / 0.003)
    return [Samples(out), Samples(tick, 0.5)], ["reverb", "15", "channels", "1"]


def _rustle(d):
    # Cloth: noise that crackles in many tiny folds, in two swells as a skirt
    # swings out and settles; no tone at all.
    rng, t = _rng("rustle"), _time(d)
    swell = (np.sin(np.pi * np.clip(t / (d * 0.45), 0, 1)) ** 1.5
             + 0.7 * np.sin(np.pi * np.clip((t - d * 0.4) / (d * 0.55), 0, 1)) ** 1.5)
    crinkle = _grains(rng, t, 130, (0.002, 0.012), swell)
    body = _band_noise(rng, t.size, 1500, 9000) * (0.12 * swell + crinkle)
    return [Samples(body)], []


def _snap(d):
    # A hair clip closing: the sharp click of the catch and the lighter one
    # of the spring behind it, each with a short plastic ring.
    rng, t = _rng("snap"), _time(d)
    out = np.zeros_like(t)
    for at, level in ((0.0, 1.0), (0.055, 0.45)):
        burst = _band_noise(rng, t.size, 2000, 10000) * np.exp(-np.clip(t - at, 0, None) / 0.002) * (t >= at)
        out += level * (burst + _strike(t, at, 3300.0, ((1.0, 0.6, 0.018), (1.9, 0.3, 0.01))))
    return [Samples(out)], []


def _tick(d):
    # Tweezers: two quick metal taps of the tips, ringing high, and the thin
    # shimmer of the steel.
    rng, t = _rng("tick"), _time(d)
    steel = ((1.0, 1.0, 0.05), (1.47, 0.6, 0.035), (2.09, 0.35, 0.02))
    out = _strike(t, 0.0, 5200.0, steel) + _strike(t, 0.09, 5900.0, steel, 0.8)
    shimmer = _band_noise(rng, t.size, 6000, 11000) * np.exp(-t / 0.08)
    return [Samples(out), Samples(shimmer, 0.2)], []


def _bristle(d):
    # A little brush: two quick strokes, each the scratch of many bristles
    # flicking off the skin.
    rng, t = _rng("bristle"), _time(d)
    strokes = sum(np.sin(np.pi * np.clip((t - at) / (d * 0.38), 0, 1)) ** 2 for at in (0.0, d * 0.45))
    flicks = _grains(rng, t, 700, (0.0008, 0.003), strokes)
    body = _band_noise(rng, t.size, 2500, 11000) * (0.3 * strokes + flicks)
    return [Samples(body)], []


EFFECTS = {
    "click": _click, "chime": _chime, "sparkle": _sparkle, "pop": _pop, "splash": _splash,
    "towel": _towel, "pluck": _pluck, "whoosh": _whoosh, "crown": _crown, "bells": _bells,
    "charm": _charm, "clink": _clink, "rustle": _rustle, "snap": _snap, "tick": _tick,
    "bristle": _bristle,
}


def _mix(inputs: list[tuple[float, Path]], output: Path, effects: list[str], fmt=_FLOAT) -> None:
    if len(inputs) == 1:
        volume, path = inputs[0]
        sox("-v", f"{volume:g}", path, *fmt, output, *effects)
        return
    args = []
    for volume, path in inputs:
        args += ["-v", f"{volume:g}", path]
    sox("-m", *args, *fmt, output, *effects)


def _exact_length(samples: int) -> list[str]:
    return ["pad", "0", "1", "trim", "0", _samples(samples)]


# Effects that share a preset still sound apart: each file name picks its own
# transposition, the same on every build.
VOICE_CENTS = (0, 300, -200, 500, -400, 700, 200, -500)


def voice_cents(name: str) -> int:
    return VOICE_CENTS[zlib.crc32(name.encode()) % len(VOICE_CENTS)] if name else 0


def _render_effect(preset: str, seconds: float, tmp: Path, output: Path, name: str = "") -> int:
    samples = max(1, round(seconds * SAMPLE_RATE))
    layers, post = EFFECTS[preset](samples / SAMPLE_RATE)
    cents = voice_cents(name)
    if cents:
        # sox resamples after a pitch shift; do it here, before the length is cut.
        post = [*post, "pitch", str(cents), "rate", str(SAMPLE_RATE)]
    inputs = []
    for index, layer in enumerate(layers):
        path = tmp / f"layer{index}.wav"
        layer.render(path)
        inputs.append((layer.volume, path))
    closing = ["fade", "t", "0", _samples(samples), _samples(min(441, samples // 4))]
    mixed = tmp / "mixed.wav"
    _mix(inputs, mixed, [*post, *_exact_length(samples), *closing])
    level(mixed, output, EFFECT_LUFS)
    return samples


# Noise loops: a steady bed, then a modulation whose period divides the loop.
LOOPS = {
    "water-loop": (["pinknoise"], ["highpass", "400", "lowpass", "9000"], 0.75, 20),
    "scrub-loop": (["brownnoise"], ["bandpass", "1800", "0.8q", "highpass", "300"], 5.0, 80),
    # Lather: a soft, slowly breathing fizz; its bubbles are added on top.
    "foam-loop": (["pinknoise"], ["highpass", "1500", "lowpass", "9000"], 0.5, 35),
}
# Loops with small events laid over the bed: preset -> function(samples, name).
LOOP_EVENTS = {}


def _bubbles(bed: np.ndarray, name: str) -> np.ndarray:
    """Foam: a couple of hundred tiny bubbles bursting at random moments,
    each a rising blip a few milliseconds long at its own pitch and loudness.
    They wrap round the loop's end, so the seam hides among them."""
    rng = _rng("bubbles " + name)
    n = bed.size
    out = np.zeros(n)
    # One bubble in each short cell, anywhere in it: random, yet as dense at
    # the loop's end as at its start.
    cell = SAMPLE_RATE // 160
    count = n // cell
    starts = np.arange(count) * cell + rng.integers(0, cell, count)
    for at, hz, length, level in zip(starts, rng.uniform(1800, 5200, count),
                                     rng.uniform(0.003, 0.008, count), rng.uniform(0.45, 1.0, count)):
        t = np.arange(round(length * SAMPLE_RATE)) / SAMPLE_RATE
        # The pitch rises as the bubble's skin tightens, and it opens and
        # closes at silence.
        blip = np.sin(2 * np.pi * hz * (t + t * t / length * 0.6)) * np.sin(np.pi * t / length) ** 2
        out[(at + np.arange(t.size)) % n] += level * blip
    bed_rms = np.sqrt(np.mean(bed ** 2))
    return bed * 0.8 + 0.8 * out * (bed_rms / max(np.sqrt(np.mean(out ** 2)), 1e-9))


LOOP_EVENTS["foam-loop"] = _bubbles


def _shift_filters(filters: list[str], cents: int) -> list[str]:
    """Moves every filter frequency (the plain numbers) by the transposition."""
    factor = 2 ** (cents / 1200)
    return [f"{float(f) * factor:.0f}" if f.isdigit() else f for f in filters]


def _render_noise_loop(preset: str, seconds: float, tmp: Path, output: Path, name: str = "") -> int:
    tones, filters, wobble_hz, wobble_depth = LOOPS[preset]
    filters = _shift_filters(filters, voice_cents(name))
    samples = max(SAMPLE_RATE // 10, round(seconds * SAMPLE_RATE))
    overlap = min(SAMPLE_RATE // 4, samples // 4)
    settle = SAMPLE_RATE // 5  # filters' start-up, cut off
    raw = tmp / "raw.wav"
    Layer(tones, (samples + overlap + settle) / SAMPLE_RATE,
          after_mix=[*filters, "trim", _samples(settle)]).render(raw)
    # The overhang past the loop's end fades out over the loop's fading-in start,
    # so the last sample runs on into the first.
    head, tail = tmp / "head.wav", tmp / "tail.wav"
    sox(raw, *_FLOAT, head, "trim", "0", _samples(samples), "fade", "q", _samples(overlap))
    sox(raw, *_FLOAT, tail, "trim", _samples(samples), _samples(overlap),
        "fade", "q", "0", _samples(overlap), _samples(overlap), "pad", "0", _samples(samples - overlap))
    cycles = max(1, round(seconds * wobble_hz))
    wobble = ["tremolo", _n(cycles * SAMPLE_RATE / samples), str(wobble_depth)]
    mixed = tmp / "mixed.wav"
    _mix([(1.0, head), (1.0, tail)], mixed, [*wobble, *_exact_length(samples)])
    if preset in LOOP_EVENTS:
        _write_float(LOOP_EVENTS[preset](_read_float(mixed), name), mixed)
    level(mixed, output, EFFECT_LUFS, loop=True)
    return samples


# The music: 4/4 at 120 beats a minute in C major, a bar every 2 s.
BEAT = SAMPLE_RATE // 2
BAR_BEATS = 4
NOTE_HZ = {}
for _octave in range(1, 8):
    for _index, _letter in enumerate(("C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B")):
        NOTE_HZ[f"{_letter}{_octave}"] = 440.0 * 2 ** ((_octave - 4) + (_index - 9) / 12)

CHORDS = {"C": ("C", "E", "G"), "G": ("G", "B", "D"), "Am": ("A", "C", "E"), "F": ("F", "A", "C"),
          "Dm": ("D", "F", "A"), "Em": ("E", "G", "B")}
BASS = {"C": ("C3", "G2"), "G": ("G2", "D3"), "Am": ("A2", "E3"), "F": ("F2", "C3"),
        "Dm": ("D3", "A2"), "Em": ("E3", "B2")}
# (chord, melody as (note or "R", beats)); the last bar turns back to the first.
BARS = [
    ("C", [("E5", .5), ("G5", .5), ("C6", 1), ("B5", .5), ("A5", .5), ("G5", 1)]),
    ("G", [("D5", .5), ("G5", .5), ("B5", 1), ("A5", .5), ("G5", .5), ("D5", 1)]),
    ("Am", [("C5", .5), ("E5", .5), ("A5", 1), ("G5", .5), ("E5", .5), ("C5", 1)]),
    ("F", [("A4", .5), ("C5", .5), ("F5", 1), ("E5", .5), ("D5", .5), ("C5", 1)]),
    ("C", [("G5", .5), ("G5", .5), ("E5", .5), ("G5", .5), ("C6", 1), ("E6", 1)]),
    ("G", [("D6", 1), ("B5", .5), ("G5", .5), ("D5", 1), ("G5", 1)]),
    ("Am", [("E5", .5), ("A5", .5), ("C6", .5), ("A5", .5), ("E6", 1), ("C6", 1)]),
    ("F", [("A5", 1), ("F5", .5), ("A5", .5), ("C6", 1), ("A5", 1)]),
    ("F", [("F5", .5), ("G5", .5), ("A5", 1), ("C6", .5), ("A5", .5), ("F5", 1)]),
    ("G", [("G5", .5), ("A5", .5), ("B5", 1), ("D6", .5), ("B5", .5), ("G5", 1)]),
    ("C", [("E5", .5), ("G5", .5), ("C6", .5), ("E6", .5), ("D6", .5), ("C6", .5), ("G5", 1)]),
    ("G", [("D5", 1), ("G5", .5), ("A5", .5), ("B5", 1), ("D6", .5), ("R", .5)]),
]
# The second section: calmer, longer notes and no hi-hat, ending on G so it
# turns back to the first bar as well.
BARS_B = [
    ("F", [("A5", 1), ("G5", .5), ("F5", .5), ("C6", 2)]),
    ("Em", [("B5", 1), ("A5", .5), ("G5", .5), ("E5", 2)]),
    ("Dm", [("F5", 1), ("A5", 1), ("D6", 1), ("C6", 1)]),
    ("G", [("B5", 1.5), ("A5", .5), ("G5", 2)]),
    ("F", [("C6", 1), ("A5", 1), ("F5", 1), ("A5", 1)]),
    ("C", [("G5", 1), ("E5", 1), ("C6", 2)]),
    ("Dm", [("D6", .5), ("C6", .5), ("A5", 1), ("F5", 1), ("A5", 1)]),
    ("G", [("G5", 1), ("B5", 1), ("D6", 2)]),
    ("Am", [("E6", 1), ("C6", 1), ("A5", 2)]),
    ("Em", [("B5", 1), ("G5", 1), ("E5", 2)]),
    ("F", [("F5", 1), ("A5", 1), ("C6", 1), ("E6", 1)]),
    ("G", [("D6", 1), ("B5", 1), ("G5", 1), ("R", 1)]),
]
# The form, section by section: A A B A, then round again.
FORM = ("A", "A", "B", "A")
BAR_SECONDS = BAR_BEATS * BEAT / SAMPLE_RATE


def bar_at(index: int) -> tuple[str, str, list]:
    """(section, chord, melody) of the tune's bar `index`."""
    section = FORM[(index // len(BARS)) % len(FORM)]
    chord, line = (BARS if section == "A" else BARS_B)[index % len(BARS)]
    return section, chord, line


def tune_bars(seconds: float) -> int:
    return max(1, round(seconds / BAR_SECONDS))


def _note(path: Path, tones: list[str], slot: int, weights=None, release: float = 0.08) -> None:
    """One note filling its slot exactly; it opens and closes at silence."""
    length = slot / SAMPLE_RATE
    Layer(tones, length, weights=weights,
          after_mix=["fade", "q", "0.004", _samples(slot), _n(min(release, length / 2)),
                     *_exact_length(slot)]).render(path)


def _rest(path: Path, slot: int) -> None:
    sox("-r", SAMPLE_RATE, "-c", 1, "-n", *_FLOAT, path, "trim", "0", _samples(slot))


def _midi(note: str) -> int:
    letter, octave = note[:-1], int(note[-1])
    return 12 * (octave + 1) + ("C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B").index(letter)


def _hz(midi: int) -> float:
    return 440.0 * 2 ** ((midi - 69) / 12)


PITCH_CLASS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
# The counter-melody's range: under the tune, over the chords.
COUNTER_LOW, COUNTER_HIGH = _midi("G4"), _midi("F5")


def melody_at(line, beat: float) -> int | None:
    """The melody's pitch (MIDI) sounding at `beat` of its bar; a rest holds
    the note before it."""
    at, pitch = 0.0, None
    for note, beats in line:
        if note != "R" and at <= beat + 1e-9:
            pitch = _midi(note)
        at += beats
    return pitch


def counter_line(bars: int) -> list[tuple[int, int]]:
    """A second line in half notes: (bar, MIDI pitch) per half bar. Each note
    is a tone of the bar's chord that the tune is not sounding at that moment,
    a step from the line's last note, leaning against the tune's motion."""
    line_out, previous = [], _midi("E5")
    for bar in range(bars):
        _, chord, line = bar_at(bar)
        for half in (0, 2):
            now, later = melody_at(line, half), melody_at(line, half + 1.5)
            rising = (later or 0) > (now or 0)
            chord_tones = {PITCH_CLASS[c] for c in CHORDS[chord]}
            tones = [m for m in range(COUNTER_LOW, COUNTER_HIGH + 1)
                     if m % 12 in chord_tones and (now is None or m % 12 != now % 12)]
            # It keeps moving: the nearest other tone, at equal distance the
            # one that goes against the tune.
            moving = [m for m in tones if m != previous] or tones
            best = min(moving, key=lambda m: (abs(m - previous), (m > previous) == rising))
            line_out.append((bar, best))
            previous = best
    return line_out


def _voices(bars: int):
    """Per voice, the notes as (render, slot) jobs in playing order."""
    melody, bass, chords, hats, counter = [], [], [], [], []
    for bar in range(bars):
        section, chord, line = bar_at(bar)
        for note, beats in line:
            slot = round(beats * BEAT)
            if note == "R":
                melody.append(("rest", slot, None))
            elif section == "A":
                hz = NOTE_HZ[note]
                melody.append(("note", slot, ([f"pluck {hz:.3f}", f"sine {hz:.3f}"], [0.7, 0.35], 0.1)))
            else:  # the calm section sings its tune on bells
                melody.append(("bell", slot, NOTE_HZ[note]))
        root, third, fifth = CHORDS[chord]
        low, high = BASS[chord]
        for name in (low, high, low, high):
            bass.append(("note", BEAT, ([f"triangle {NOTE_HZ[name]:.3f}"], None, 0.12)))
        triad = [f"pluck {NOTE_HZ[n + '4']:.3f}" for n in (root, third, fifth)]
        for beat in range(BAR_BEATS):
            if beat % 2 == 0:  # stabs on the off-beats: two and four
                chords.append(("rest", BEAT, None))
            else:
                chords.append(("note", BEAT, (triad, None, 0.15)))
        for _ in range(BAR_BEATS):
            hats.append(("rest", BEAT // 2, None))
            hats.append(("hat" if section == "A" else "rest", BEAT // 2, None))
    for _, midi in counter_line(bars):
        counter.append(("flute", 2 * BEAT, _hz(midi)))
    return {"melody": melody, "bass": bass, "chords": chords, "hats": hats, "counter": counter}


def _closed(samples: np.ndarray, slot: int, release: float) -> np.ndarray:
    """Cut to its slot, opening and closing at silence."""
    out = np.zeros(slot)
    out[:min(slot, samples.size)] = samples[:slot]
    ramp = min(slot // 2, round(release * SAMPLE_RATE))
    out[-ramp:] *= np.cos(np.linspace(0, np.pi / 2, ramp)) ** 2
    out[:176] *= np.linspace(0, 1, 176)  # 4 ms
    return out


def flute_note(hz: float, slot: int) -> np.ndarray:
    """A soft breathy wind tone: a rounded swell in, a gentle vibrato, a
    little of the second and third harmonics."""
    t = np.arange(slot) / SAMPLE_RATE
    phase = 2 * np.pi * hz * t + 0.0035 * hz / 5.5 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t / 0.3, 0, 1)
    tone = np.sin(phase) + 0.18 * np.sin(2 * phase) + 0.06 * np.sin(3 * phase)
    swell = np.clip(t / 0.06, 0, 1) * (1 - 0.25 * t / max(t[-1], 1e-9))
    return _closed(tone * swell, slot, 0.12)


def bell_note(hz: float, slot: int) -> np.ndarray:
    """A glockenspiel bar: a bright strike whose high partials die first."""
    t = np.arange(slot) / SAMPLE_RATE
    return _closed(_strike(t, 0.0, hz, ((1.0, 1.0, 0.7), (2.76, 0.3, 0.18), (5.4, 0.1, 0.06))), slot, 0.1)


def _render_note(job, path: Path) -> None:
    kind, slot, voice = job
    if kind == "rest":
        _rest(path, slot)
    elif kind == "flute":
        _write_float(flute_note(voice, slot), path)
    elif kind == "bell":
        _write_float(bell_note(voice, slot), path)
    elif kind == "hat":
        Layer(["whitenoise"], 0.03,
              after_mix=["highpass", "7000", *_fade("l", 0, 0.03, 0.03), *_exact_length(slot)]).render(path)
    else:
        tones, weights, release = voice
        _note(path, tones, slot, weights, release)


VOICE_LEVELS = {"melody": 1.0, "bass": 0.55, "chords": 0.35, "hats": 0.12, "counter": 0.4}


def _render_tune(seconds: float, tmp: Path, output: Path) -> int:
    bars = tune_bars(seconds)
    voices = _voices(bars)
    jobs = []
    for voice, notes in voices.items():
        for index, job in enumerate(notes):
            jobs.append((job, tmp / f"{voice}_{index:04d}.wav"))
    with ThreadPoolExecutor(max_workers=8) as pool:
        list(pool.map(lambda item: _render_note(*item), jobs))
    tracks = []
    for voice, notes in voices.items():
        track = tmp / f"{voice}.wav"
        # Concatenated in order; every note has its exact slot, so the voices stay in step.
        sox(*[tmp / f"{voice}_{i:04d}.wav" for i in range(len(notes))], *_FLOAT, track)
        tracks.append((VOICE_LEVELS[voice], track))
    samples = bars * BAR_BEATS * BEAT
    mixed = tmp / "mixed.wav"
    _mix(tracks, mixed, _exact_length(samples))
    level(mixed, output, EFFECT_LUFS - MUSIC_STEP_DB, loop=True)
    return samples


# --- levelling -------------------------------------------------------------------

def _read_float(path: Path) -> np.ndarray:
    raw = subprocess.run(["sox", "-D", "-V1", str(path), "-t", "f32", "-"], capture_output=True, check=True)
    return np.frombuffer(raw.stdout, dtype="<f4").astype(np.float64)


def _write_float(samples: np.ndarray, path: Path) -> None:
    subprocess.run(["sox", "-D", "-V1", "-t", "f32", "-r", str(SAMPLE_RATE), "-c", "1", "-",
                    *_FLOAT, str(path)], input=samples.astype("<f4").tobytes(), check=True)


def _write_pcm16(samples: np.ndarray, path: Path) -> None:
    subprocess.run(["sox", "-D", "-V1", "-t", "f32", "-r", str(SAMPLE_RATE), "-c", "1", "-",
                    *_PCM16, str(path)], input=samples.astype("<f4").tobytes(), check=True)


def _db(value: float) -> float:
    return 20 * np.log10(max(value, 1e-12))


def sounding_part(samples: np.ndarray) -> np.ndarray:
    """The samples from the first to the last one louder than silence."""
    loud = np.flatnonzero(np.abs(samples) > 10 ** (SILENCE_DB / 20))
    return samples[loud[0]:loud[-1] + 1] if loud.size else samples[:0]


def loudness_db(samples: np.ndarray) -> float:
    """RMS of the sounding part, in dBFS."""
    part = sounding_part(samples)
    return _db(float(np.sqrt(np.mean(part ** 2)))) if part.size else -120.0


def _moving(values: np.ndarray, width: int, how, loop: bool) -> np.ndarray:
    """`how` (np.min or np.mean) over a centred window; a loop wraps round."""
    half = width // 2
    padded = np.pad(values, half, mode="wrap" if loop else "edge")
    return how(np.lib.stride_tricks.sliding_window_view(padded, 2 * half + 1), axis=-1)


def limit(samples: np.ndarray, ceiling: float, loop: bool = False) -> np.ndarray:
    """A look-ahead limiter: a gain that dips smoothly (over about 3 ms) round
    each peak above the ceiling, so nothing passes it and nothing clicks."""
    need = np.minimum(1.0, ceiling / np.maximum(np.abs(samples), 1e-12))
    if need.min() >= 1.0:
        return samples
    width = SAMPLE_RATE // 300
    gain = _moving(_moving(need, 2 * width, np.min, loop), width, np.mean, loop)
    return samples * np.minimum(gain, need)


def lufs(samples: np.ndarray) -> float:
    """K-weighted, gated loudness of the sounding part, in LUFS."""
    part = sounding_part(samples)
    return lu.integrated_lufs(part, SAMPLE_RATE) if part.size else -120.0


def level(source: Path, output: Path, target_lufs: float, loop: bool = False) -> None:
    """Brings the sound to the K-weighted loudness under the peak ceiling (the
    limiter takes down what would pass it); writes 16-bit PCM."""
    samples = _read_float(source)
    ceiling = 10 ** (PEAK_CEILING_DB / 20)
    for _ in range(40):
        samples = samples * 10 ** ((target_lufs - lufs(samples)) / 20)
        samples = limit(samples, ceiling, loop)
        if abs(lufs(samples) - target_lufs) < 0.1:
            break
    _write_pcm16(samples, output)


def render_wav(preset: str, seconds: float, tmp: Path, output: Path, name: str = "") -> int:
    """Writes the 16-bit mono WAV of a preset; gives its length in samples."""
    if preset == "tune":
        return _render_tune(seconds, tmp, output)
    if preset in LOOPS:
        return _render_noise_loop(preset, seconds, tmp, output, name)
    return _render_effect(preset, seconds, tmp, output, name)


def encode_mp3(wav: Path, output: Path, kbps: int) -> None:
    # The Info tag lame writes carries the encoder delay and padding, which lets
    # gapless decoders trim them, so loops stay seamless.
    _run(["lame", "--silent", "--noreplaygain", "--cbr", "-b", str(kbps), "-m", "m", "-q", "2",
          str(wav), str(output)])


def render_sound(preset: str, seconds: float, tmp: Path, output: Path, name: str = "") -> float:
    """Writes the MP3; gives its length in seconds."""
    wav = tmp / "sound.wav"
    samples = render_wav(preset, seconds, tmp, wav, name)
    encode_mp3(wav, output, MUSIC_KBPS if preset == "tune" else EFFECT_KBPS)
    return samples / SAMPLE_RATE


def wav_samples(path: Path) -> list[int]:
    """The 16-bit samples of a mono WAV (for checks)."""
    import array
    with wave.open(str(path)) as reader:
        data = array.array("h")
        data.frombytes(reader.readframes(reader.getnframes()))
        return data.tolist()
