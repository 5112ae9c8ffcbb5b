#!/usr/bin/env python3
"""Measures the soundtrack as the show plays it: the MP3 decoded by ffmpeg.

usage: scripts/measure-music.py [build/Data/ferrowind.mp3 [build/soundtrack-lead.wav]]

Prints, per section of src/script/sections.h:
  - the mean of the EBU R128 short-term loudness (ffmpeg's ebur128 filter,
    3 s windows every 100 ms, the mean taken in LUFS over the windows that
    end inside the section);
  - the mean spectral centroid (ffmpeg's aspectralstats, 2048-point frames,
    mono), a stand-in for how dark or bright the section sounds;
then the integrated loudness and true peak of the whole file, the chroma
similarity of every pair of bars four bars apart (the cosine of two 12-bin
chroma vectors, each the summed magnitude of a Hann-windowed Goertzel at
every semitone from E2 to B6 over the bar's 0.37 s frames, on the mono mix
at 11025 Hz; those with both bars in one section are the repeats), the
largest step between neighbouring samples and the largest single-sample
spike (a sample away from the mean of two neighbours that agree), with
their times; the momentary loudness (400 ms) at 67.5 s, where the closing
card stands over the last chord; and the lead's repeats: for the bars at
10.4/20.0, 29.6/39.2 and 51.2/56.0 s, the cosine of their 12-bin chromas
(one Hann-windowed FFT over the bar's 2.4 s at 11025 Hz, the energy of
every bin from 500 to 4000 Hz added to its nearest semitone), on the lead
stem that the synthesizer writes beside the mix, and on the mix for
comparison. No numpy: plain python and ffmpeg.
"""

import array
import cmath
import math
import re
import subprocess
import sys

import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read_sections():
    """The section spans and the beat grid from src/script/sections.h."""
    text = open(os.path.join(ROOT, "src/script/sections.h")).read()
    spans = [(name, int(a) / 1000, int(b) / 1000) for a, b, name in
             re.findall(r"\{Section::\w+, (\d+), (\d+), \"(\w+)\"\}", text)]
    grid = int(re.search(r"kGridStartMs = (\d+)", text).group(1)) / 1000
    beat = int(re.search(r"kBeatMs = (\d+)", text).group(1)) / 1000
    return spans, grid, beat


def ffmpeg_lines(path, filters):
    command = ["ffmpeg", "-hide_banner", "-nostats", "-nostdin", "-i", path, "-af", filters,
               "-f", "null", "-"]
    run = subprocess.run(command, capture_output=True, text=True, check=True)
    return run.stdout.splitlines() + run.stderr.splitlines()


def metadata_series(path, filters, key):
    """(time, value) for each frame's key, from ametadata=print."""
    series, time = [], None
    for line in ffmpeg_lines(path, filters + ",ametadata=print:file=/dev/stdout"):
        m = re.match(r"frame:\d+\s+pts:\d+\s+pts_time:([\d.]+)", line)
        if m:
            time = float(m.group(1))
            continue
        if line.startswith(key + "=") and time is not None:
            value = line.split("=", 1)[1]
            if value not in ("nan", "-inf", "inf"):
                series.append((time, float(value)))
    return series


def loudness(path):
    lines = ffmpeg_lines(path, "ebur128=metadata=1:peak=true,ametadata=print:file=/dev/stderr")
    short, time = [], None
    for line in lines:
        m = re.search(r"pts_time:([\d.]+)", line)
        if m:
            time = float(m.group(1))
        m = re.match(r"lavfi\.r128\.S=(-?[\d.]+)", line)
        if m and time is not None:
            short.append((time, float(m.group(1))))
    # The last frame's values hold the whole file's.
    integrated = float([l for l in lines if l.startswith("lavfi.r128.I=")][-1].split("=")[1])
    linear = float([l for l in lines if l.startswith("lavfi.r128.true_peak=")][-1].split("=")[1])
    peak = 20 * math.log10(max(linear, 1e-9))
    return short, integrated, peak


def decode(path, rate, channels):
    raw = subprocess.run(["ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-i", path,
                          "-ac", str(channels), "-ar", str(rate), "-f", "f32le", "-"],
                         capture_output=True, check=True).stdout
    samples = array.array("f")
    samples.frombytes(raw)
    return samples


def chroma(mono, rate, start, end):
    size = 4096
    window = [0.5 - 0.5 * math.cos(2 * math.pi * n / size) for n in range(size)]
    coefficients = [(midi, 2 * math.cos(2 * math.pi * 440 * 2 ** ((midi - 69) / 12) / rate))
                    for midi in range(40, 96)]
    bins = [0.0] * 12
    first, last = int(start * rate), min(int(end * rate), len(mono))
    for frame in range(first, last - size + 1, size):
        block = [mono[frame + n] * window[n] for n in range(size)]
        for midi, c in coefficients:
            s1 = s2 = 0.0
            for x in block:
                s1, s2 = x + c * s1 - s2, s1
            bins[midi % 12] += math.sqrt(max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2))
    return bins


def fft(values):
    """The discrete Fourier transform of a power-of-two number of values."""
    x = [complex(v) for v in values]
    n = len(x)
    j = 0
    for i in range(1, n):  # bit-reversed order
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            x[i], x[j] = x[j], x[i]
    size = 2
    while size <= n:
        half = size // 2
        twiddles = [cmath.exp(-2j * math.pi * k / size) for k in range(half)]
        for first in range(0, n, size):
            for k in range(half):
                a, b = x[first + k], x[first + k + half] * twiddles[k]
                x[first + k], x[first + k + half] = a + b, a - b
        size *= 2
    return x


def bar_chroma(mono, rate, start, length):
    """The energy of one Hann-windowed FFT over [start, start + length) s,
    500 to 4000 Hz, folded onto the 12 semitones (A first)."""
    count = int(length * rate)
    size = 1 << (count - 1).bit_length()
    first = int(start * rate)
    block = [mono[first + n] * (0.5 - 0.5 * math.cos(2 * math.pi * n / count))
             if first + n < len(mono) else 0.0 for n in range(count)]
    spectrum = fft(block + [0.0] * (size - count))
    bins = [0.0] * 12
    for k in range(size // 2):
        hz = k * rate / size
        if 500 <= hz <= 4000:
            bins[round(12 * math.log2(hz / 440)) % 12] += abs(spectrum[k]) ** 2
    return bins


# The lead's repeats that must differ: bars of the theme, the variation and
# the climax that play over the same chord or the same figure.
LEAD_PAIRS = [(10.4, 20.0), (29.6, 39.2), (51.2, 56.0)]


def momentary_at(path, time):
    """The EBU R128 momentary loudness (400 ms) of the window ending at time."""
    best, value = None, float("nan")
    for line in ffmpeg_lines(path, "ebur128=metadata=1,ametadata=print:file=/dev/stderr"):
        m = re.search(r"pts_time:([\d.]+)", line)
        if m:
            at = float(m.group(1))
            continue
        m = re.match(r"lavfi\.r128\.M=(-?[\d.]+|-inf)", line)
        if m and (best is None or abs(at - time) < abs(best - time)):
            best, value = at, float(m.group(1))
    return best, value


def cosine(a, b):
    dot = sum(x * y for x, y in zip(a, b))
    norm = math.sqrt(sum(x * x for x in a) * sum(y * y for y in b))
    return dot / norm if norm else 0.0


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "build/Data/ferrowind.mp3"
    spans, grid, beat = read_sections()
    bar = 4 * beat

    short, integrated, peak = loudness(path)
    centroid = metadata_series(path, "aformat=channel_layouts=mono,"
                               "asetnsamples=n=2048,aspectralstats",
                               "lavfi.aspectralstats.1.centroid")
    print("section     from     to  short-term LUFS  centroid Hz")
    for name, start, end in spans:
        # A short-term value at t covers (t - 3, t]: take the windows ending in the section.
        values = [v for t, v in short if start < t <= end and v > -70]
        hz = [v for t, v in centroid if start <= t < end]
        mean = sum(values) / len(values) if values else float("nan")
        print(f"{name:10} {start:5.1f} {end:6.1f}  {mean:15.2f}  {sum(hz) / max(1, len(hz)):11.0f}")
    print(f"integrated {integrated:.1f} LUFS, true peak {peak:.2f} dBTP")

    rate = 11025
    mono = decode(path, rate, 1)
    main_start = next(s for n, s, e in spans if n == "theme")
    main_end = next(e for n, s, e in spans if n == "fill")
    bars = []
    t = main_start
    while t + bar <= main_end + 1e-6:
        bars.append(t)
        t += bar
    vectors = [chroma(mono, rate, t, t + bar) for t in bars]
    print("bars four apart (start s): chroma cosine")
    alike = []
    for i in range(len(bars) - 4):
        value = cosine(vectors[i], vectors[i + 4])
        alike.append(value)
        print(f"  {bars[i]:5.1f} / {bars[i + 4]:5.1f}: {100 * value:5.1f} %")
    below = sum(1 for v in alike if v < 0.97)
    print(f"pairs under 97 %: {below} of {len(alike)}, mean {100 * sum(alike) / len(alike):.1f} %")
    # The repeats proper: both bars in one section.
    section = [next(n for n, s, e in spans if s <= t < e) for t in bars]
    inside = [(bars[i], v) for i, v in enumerate(alike) if section[i] == section[i + 4]]
    print("within a section: " + ", ".join(f"{t:.1f} {100 * v:.1f} %" for t, v in inside))

    stereo = decode(path, 44100, 2)
    worst, where = 0.0, 0
    for c in range(2):
        channel = stereo[c::2]
        for n in range(1, len(channel)):
            step = abs(channel[n] - channel[n - 1])
            if step > worst:
                worst, where = step, n
    print(f"largest sample-to-sample step {worst:.4f} at {where / 44100:.4f} s")
    # A spike: a sample far from the mean of two neighbours that agree.
    worst, where = 0.0, 0
    for c in range(2):
        channel = stereo[c::2]
        for n in range(1, len(channel) - 1):
            before, after = channel[n - 1], channel[n + 1]
            spike = abs(channel[n] - (before + after) / 2)
            if spike > worst and abs(after - before) < 0.3 * spike:
                worst, where = spike, n
    print(f"largest single-sample spike {worst:.4f} at {where / 44100:.4f} s")

    at, value = momentary_at(path, 67.5)
    print(f"momentary loudness at {at:.2f} s: {value:.1f} LUFS")

    lead_path = sys.argv[2] if len(sys.argv) > 2 else "build/soundtrack-lead.wav"
    sources = [("mix", mono)]
    if os.path.exists(lead_path):
        sources.insert(0, ("lead", decode(lead_path, rate, 1)))
    else:
        print(f"no lead stem at {lead_path}: the mix only")
    for name, samples in sources:
        values = [cosine(bar_chroma(samples, rate, a, bar), bar_chroma(samples, rate, b, bar))
                  for a, b in LEAD_PAIRS]
        print(f"{name} chroma cosine, " +
              ", ".join(f"{a:.1f}/{b:.1f} s {v:.3f}" for (a, b), v in zip(LEAD_PAIRS, values)))


if __name__ == "__main__":
    main()
