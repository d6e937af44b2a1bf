"""Loudness as the ear weighs it, and how much of a sound a small speaker plays.

`integrated_lufs` follows the broadcast loudness measure: a K-weighting filter
(a high shelf of about +4 dB above 2 kHz, then a high-pass round 38 Hz), mean
square power over 400 ms blocks overlapping by 75 %, an absolute gate at
-70 LUFS and a relative gate 10 LU under the ungated mean. A sound shorter
than one block is measured as one block of its own length, since a short
click padded with silence would read as quieter than it sounds.

The two filters are applied through the FFT by their magnitude response: the
measure only looks at power, and this keeps a 90 s tune to a fraction of a
second without an IIR loop in Python.
"""

from __future__ import annotations

import math

import numpy as np

BLOCK_SECONDS = 0.4
BLOCK_OVERLAP = 0.75
ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    num = b[0] + b[1] * z + b[2] * z * z
    den = a[0] + a[1] * z + a[2] * z * z
    return num / den


def k_weighting_gain(rate: int, frequencies: np.ndarray) -> np.ndarray:
    """|H(f)| of the K-weighting filter pair at the sample rate."""
    # The shelf.
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    shelf_b = ((vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0)
    shelf_a = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    # The high-pass.
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    hp_b = (1.0, -2.0, 1.0)
    hp_a = (1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0)
    w = 2 * math.pi * frequencies / rate
    return np.abs(_biquad_response(shelf_b, shelf_a, w) * _biquad_response(hp_b, hp_a, w))


def _filtered(samples: np.ndarray, rate: int, gain_of) -> np.ndarray:
    n = len(samples)
    size = 1 << max(1, (2 * n - 1).bit_length())
    spectrum = np.fft.rfft(samples, size)
    spectrum *= gain_of(np.fft.rfftfreq(size, 1 / rate))
    return np.fft.irfft(spectrum, size)[:n]


def k_weighted(samples: np.ndarray, rate: int) -> np.ndarray:
    return _filtered(np.asarray(samples, dtype=np.float64), rate, lambda f: k_weighting_gain(rate, f))


def _lufs(power):
    return -0.691 + 10 * np.log10(np.maximum(power, 1e-20))


def integrated_lufs(samples: np.ndarray, rate: int) -> float:
    """Gated loudness of a mono sound, in LUFS (-120 for silence)."""
    y = k_weighted(samples, rate)
    if y.size == 0:
        return -120.0
    block = int(round(BLOCK_SECONDS * rate))
    if y.size <= block:
        powers = np.array([np.mean(y ** 2)])
    else:
        hop = int(round(block * (1 - BLOCK_OVERLAP)))
        squares = np.concatenate([[0.0], np.cumsum(y ** 2)])
        starts = np.arange(0, y.size - block + 1, hop)
        powers = (squares[starts + block] - squares[starts]) / block
    powers = powers[_lufs(powers) > ABSOLUTE_GATE]
    if powers.size == 0:
        return -120.0
    threshold = _lufs(np.mean(powers)) + RELATIVE_GATE
    kept = powers[_lufs(powers) > threshold]
    return float(_lufs(np.mean(kept if kept.size else powers)))


def share_above(samples: np.ndarray, rate: int, hz: float = 400.0) -> float:
    """The fraction of the sound's energy at frequencies above `hz`."""
    spectrum = np.abs(np.fft.rfft(np.asarray(samples, dtype=np.float64))) ** 2
    freqs = np.fft.rfftfreq(len(samples), 1 / rate)
    total = spectrum.sum()
    return float(spectrum[freqs > hz].sum() / total) if total > 0 else 0.0
