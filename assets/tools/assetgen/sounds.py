"""Sounds synthesised with sox and encoded to MP3 with lame.

Every preset is a few sox layers (tones or filtered noise, each with its own
envelope), mixed and then levelled: every effect is brought to one loudness
(the RMS of its sounding part) under a peak ceiling, a smooth look-ahead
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


def _jingle(d):
    tones = [f"sine {f}" for f in (2637, 3136, 3520, 2960, 3951)]
    note = d * 0.7
    step = (d - note) * 0.7 / (len(tones) - 1)
    return [Layer(tones, note, before_mix=_arpeggio(tones, note, step, d),
                  after_mix=["tremolo", "17", "55"])], ["reverb", "30", "channels", "1"]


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


def _dress(d):
    rustle = Layer(["pinknoise"], d, volume=0.45,
                   after_mix=["bandpass", "3500", "1.2q", *_fade("h", d * 0.15, d * 0.45, d * 0.3)])
    twirl = Layer(["sine 700-2100"], d * 0.6, volume=0.5,
                  after_mix=["tremolo", "12", "60", *_fade("q", 0.05, d * 0.6, d * 0.3)])
    ding = Layer(["sine 2093", "sine 3136"], d * 0.55, volume=0.5, weights=[0.7, 0.3],
                 after_mix=[*_fade("l", 0.002, d * 0.55, d * 0.55), "pad", _n(d * 0.45)])
    return [rustle, twirl, ding], ["reverb", "30", "channels", "1"]


def _splash(d):
    wash = Layer(["whitenoise"], d, volume=0.9,
                 after_mix=["lowpass", "5000", "highpass", "300", *_fade("l", 0.005, d, d * 0.9)])
    bloop = Layer(["sine 900-180"], d * 0.4, volume=0.4, after_mix=_fade("l", 0.002, d * 0.4, d * 0.38))
    return [wash, bloop], ["reverb", "20", "channels", "1"]


def _swish(d):
    air = Layer(["pinknoise"], d, after_mix=["highpass", "1500", "lowpass", "7000",
                                             *_fade("h", d * 0.5, d, d * 0.5)])
    hiss = Layer(["whitenoise"], d, volume=0.4, after_mix=["bandpass", "5000", "2q",
                                                           *_fade("q", d * 0.6, d, d * 0.4)])
    return [air, hiss], []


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
    rubs = max(2, round(d * 3))
    return [Layer(["pinknoise", "whitenoise"], d, weights=[0.7, 0.3],
                  after_mix=["lowpass", "4500", "highpass", "600", "tremolo", _n(rubs / d), "85",
                             *_fade("q", 0.04, d, 0.08)])], []


def _pluck(d):
    string = Layer(["pluck 1174.66", "sine 2349.3"], d, weights=[0.9, 0.1],
                   after_mix=_fade("t", 0.001, d, d * 0.3))
    snap = Layer(["whitenoise"], 0.006, volume=0.3, after_mix=["highpass", "3000",
                                                               *_fade("t", 0, 0.006, 0.005)])
    return [string, snap], []


EFFECTS = {
    "click": _click, "chime": _chime, "sparkle": _sparkle, "pop": _pop, "splash": _splash,
    "swish": _swish, "towel": _towel, "pluck": _pluck, "whoosh": _whoosh, "jingle": _jingle,
    "crown": _crown, "dress": _dress,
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
    # Lather: a bright fizz that pops in fast little bursts, like foam.
    "foam-loop": (["whitenoise"], ["highpass", "2500", "lowpass", "11000"], 13.0, 95),
}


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


def _voices(bars: int):
    """Per voice, the notes as (render, slot) jobs in playing order."""
    melody, bass, chords, hats = [], [], [], []
    for bar in range(bars):
        section, chord, line = bar_at(bar)
        for note, beats in line:
            slot = round(beats * BEAT)
            if note == "R":
                melody.append(("rest", slot, None))
            else:
                hz = NOTE_HZ[note]
                melody.append(("note", slot, ([f"pluck {hz:.3f}", f"sine {hz:.3f}"], [0.7, 0.35], 0.1)))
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
    return {"melody": melody, "bass": bass, "chords": chords, "hats": hats}


def _render_note(job, path: Path) -> None:
    kind, slot, voice = job
    if kind == "rest":
        _rest(path, slot)
    elif kind == "hat":
        Layer(["whitenoise"], 0.03,
              after_mix=["highpass", "7000", *_fade("l", 0, 0.03, 0.03), *_exact_length(slot)]).render(path)
    else:
        tones, weights, release = voice
        _note(path, tones, slot, weights, release)


VOICE_LEVELS = {"melody": 1.0, "bass": 0.55, "chords": 0.35, "hats": 0.12}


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
