#!/usr/bin/env python3
# Measures how the picture follows the section map, from frames that
# brevantis-capture renders at 640x360 (run from the build directory):
#   the kick envelope: the mean grey of the bare background at the right edge
#     (x >= 590) 17 ms (a frame), 150 ms and 400 ms after kicks of the map,
#     less its level 10 ms before the kick;
#   the background's light per section: the same edge's mean grey over frames
#     every 0.2 s, grouped by the sections of src/script/sections.h;
#   the tracking band: the share of those frames in which some 3 neighbouring
#     rows of the last 8 columns (right of every caption) carry snow (mean grey step between neighbouring
#     pixels 4 levels above the frame's median row; the grain alone gives
#     about 1): a lower bound, since the band is faint near the top and
#     bottom edges, where the vignette darkens what it is scaled by;
#   the closing (64.5 to 69.5 s): the darkest 16x16 block's mean grey.
# And from frames at 1280x720 (kept in DIR/1280x720), where the background's
# level is the median grey of x >= 1240 (the same place, right of every
# caption):
#   the break's build: that level every 0.2 s from 48.8 to 51.2 s;
#   the pulse of each kick of the map: the level 33 ms after it less its level
#     50 ms before, for the bar's first beats (8.0 + 2.4k s), the four-bar
#     phrase's first beats (8.0 + 9.6k s) and the other beats, the section
#     openings left out (they have their own accent);
#   the intro: the mean grey of the field left and right of the logo (x < 160
#     and x >= 1120) every 0.1 s from 2.0 to 6.4 s, and how much it moves (the
#     mean per-pixel change from 0.2 s before);
#   banding: the mean length of the runs of equal pixels along the rows of
#     that field at 1.5 and 4.0 s (a gradient quantised without dither breaks
#     into runs as wide as its bands);
#   the flashes at the theme's and the climax's openings: the whole frame's
#     mean grey 1/60 s before, its peak within 200 ms, and its level 300 ms
#     after the opening against where it settles (the mean of 0.4 and 0.5 s,
#     before the next kick).
# Usage: cd build && ../scripts/measure-sections.py [--1280x720-only] [DIR]   (frames kept in DIR)
# Needs ImageMagick's convert.
import os, re, statistics, subprocess, sys, tempfile

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
only_720 = '--1280x720-only' in sys.argv
args = [a for a in sys.argv[1:] if a != '--1280x720-only']
out = args[0] if args else tempfile.mkdtemp(prefix='measure-sections-')
os.makedirs(out, exist_ok=True)
W, H, EDGE = 640, 360, 590
BAND_EDGE = 632  # right of the longest caption (layout x 1260)

header = open(os.path.join(root, 'src', 'script', 'sections.h')).read()
sections = [(n, int(a), int(b)) for a, b, n in re.findall(r'\{Section::\w+, (\d+), (\d+), "(\w+)"\}', header)]

def capture(moments_ms, size=(W, H), where=out):
    os.makedirs(where, exist_ok=True)
    todo = sorted(set(ms for ms in moments_ms if not os.path.exists('%s/at-%06d.png' % (where, ms))))
    for i in range(0, len(todo), 120):
        at = ','.join('%.3f' % (ms / 1000) for ms in todo[i:i + 120])
        subprocess.run(['./brevantis-capture', '--size', '%dx%d' % size, '--at', at, '--png', where],
                       check=True, capture_output=True)

def grey(ms, where=out):
    data = subprocess.run(['convert', '%s/at-%06d.png' % (where, ms), '-colorspace', 'gray', '-depth', '8', 'gray:-'],
                          capture_output=True, check=True).stdout
    return data

def edge_mean(g):
    return sum(g[y * W + x] for y in range(H) for x in range(EDGE, W)) / (H * (W - EDGE))

def has_band(g):
    rows = [sum(abs(g[y * W + x] - g[y * W + x + 1]) for x in range(BAND_EDGE, W - 1)) / (W - 1 - BAND_EDGE)
            for y in range(H - 12)]  # the head-switching lines at the bottom left out
    floor = sorted(rows)[len(rows) // 2]
    return any(all(r > floor + 4.0 for r in rows[y:y + 3]) for y in range(len(rows) - 2))

if not only_720:
    kicks = [14000, 20000, 30200, 40400, 55400, 58400]
    capture([k + d for k in kicks for d in (-10, 17, 150, 400)])
    print('Kick envelope (right-edge mean grey above its level 10 ms before the kick):')
    for k in kicks:
        base = edge_mean(grey(k - 10))
        lift = [edge_mean(grey(k + d)) - base for d in (17, 150, 400)]
        print('  kick %.1f s: +%.2f at 17 ms, +%.2f at 150 ms (%.0f %%), +%.2f at 400 ms (%.0f %%)' %
              (k / 1000, lift[0], lift[1], 100 * lift[1] / lift[0], lift[2], 100 * lift[2] / lift[0]))

    every = list(range(0, 71000, 200))
    capture(every)
    means = {}
    banded = 0
    for ms in every:
        g = grey(ms)
        name = next(n for n, a, b in sections if a <= ms < b)
        means.setdefault(name, []).append(edge_mean(g))
        banded += has_band(g)
    print('Background light per section (right-edge mean grey, frames every 0.2 s):')
    theme = sum(means['theme']) / len(means['theme'])
    for name, a, b in sections:
        m = sum(means[name]) / len(means[name])
        print('  %-9s %5.1f-%4.1f s: %5.2f (%.2f x the theme)' % (name, a / 1000, b / 1000, m, m / theme))
    print('Tracking band: in %d of %d frames (%.1f %%)' % (banded, len(every), 100 * banded / len(every)))

    closing = list(range(64500, 70000, 500))
    capture(closing)
    darkest = []
    for ms in closing:
        g = grey(ms)
        blocks = [sum(g[(by + y) * W + bx + x] for y in range(16) for x in range(16)) / 256
                  for by in range(0, H - 15, 16) for bx in range(0, W - 15, 16)]
        darkest.append(min(blocks))
    print('Closing 64.5-69.5 s: darkest 16x16 block mean grey %.2f at most' % max(darkest))

# --- at 1280x720 -------------------------------------------------------------
W7, H7, EDGE7 = 1280, 720, 1240
out7 = os.path.join(out, '1280x720')
grid_start = int(re.search(r'kGridStartMs = (\d+)', header).group(1))
beat_ms = int(re.search(r'kBeatMs = (\d+)', header).group(1))
runs = [(int(a), int(b)) for a, b in re.findall(r'\{(\d+), (\d+)\},', header.split('kKickRuns')[1].split('};')[0])]
kick_ms = [grid_start + b * beat_ms for a, z in runs for b in range(a, z + 1)]
openings = set(a for n, a, b in sections)
section_of = lambda ms: next(n for n, a, b in sections if a <= ms < b)
greys7 = {}

def grey7(ms):
    if ms not in greys7:
        greys7[ms] = grey(ms, out7)
    return greys7[ms]

def level(ms):
    g = grey7(ms)
    return statistics.median(g[y * W7 + x] for y in range(H7) for x in range(EDGE7, W7))

def frame_mean(ms):
    return sum(grey7(ms)) / (W7 * H7)

SIDES = [(0, 160), (1120, 1280)]
def sides(g):
    return [g[y * W7 + x] for y in range(H7) for a, b in SIDES for x in range(a, b)]

def runs_of_equal(ms):
    data = subprocess.run(['convert', '%s/at-%06d.png' % (out7, ms), '-depth', '8', 'rgb:-'],
                          capture_output=True, check=True).stdout
    count = length = 0
    for y in range(0, H7, 4):
        for a, b in SIDES:
            run = 1
            for x in range(a + 1, b):
                o = (y * W7 + x) * 3
                if data[o:o + 3] == data[o - 3:o]:
                    run += 1
                else:
                    count += 1; length += run; run = 1
            count += 1; length += run
    return length / count

build = list(range(48800, 51201, 200))
pulse_at = [k + d for k in kick_ms if k not in openings for d in (-50, 33)]
intro = list(range(2000, 6401, 100))
flashes = [8000, 51200]
flash_at = [f + round(i * 1000 / 60) for f in flashes for i in range(-1, 13)] + \
           [f + d for f in flashes for d in range(300, 601, 100)]
capture(build + pulse_at + intro + [1500, 4000] + flash_at, (W7, H7), out7)

print('The break (median grey of x >= 1240 at 1280x720):')
levels = [level(ms) for ms in build]
print('  ' + ', '.join('%.1f %.0f' % (ms / 1000, v) for ms, v in zip(build, levels)))
steps = [b - a for a, b in zip(levels, levels[1:-1])]
print('  rises at every 0.2 s step from 48.8 to 51.0 s: %s (smallest step %+.1f); 51.0 s / 49.0 s: %.2f' %
      ('yes' if min(steps) > 0 else 'no', min(steps), levels[11] / max(levels[1], 1)))

print('Kick pulses (level 33 ms after the kick less 50 ms before; section openings left out):')
pulses = {k: level(k + 33) - level(k - 50) for k in kick_ms if k not in openings}
def kind(k):
    return 'phrase' if (k - 8000) % 9600 == 0 else 'bar' if (k - 8000) % 2400 == 0 else 'other'
mean = lambda v: sum(v) / len(v) if v else float('nan')
for name in ('theme', 'variation', 'climax', 'fill', 'closing'):
    got = {c: [pulses[k] for k in pulses if section_of(k) == name and kind(k) == c] for c in ('phrase', 'bar', 'other')}
    print('  %-9s phrase-first %s; bar-first mean %.1f; other beats mean %.1f (smallest %.1f)' %
          (name, ' '.join('%.0f' % v for v in got['phrase']) or '-', mean(got['bar']), mean(got['other']),
           min(got['other']) if got['other'] else float('nan')))
theme_bar = [pulses[k] for k in pulses if 8500 <= k < 27000 and kind(k) != 'other']
theme_other = [pulses[k] for k in pulses if 8500 <= k < 27000 and kind(k) == 'other']
print('  theme 8.5-27 s: bar-first beats (phrase-first included) %.1f against the other beats %.1f: %.2f x' %
      (mean(theme_bar), mean(theme_other), mean(theme_bar) / mean(theme_other)))
bars = [pulses[k] for k in pulses if kind(k) == 'bar' and section_of(k) in ('theme', 'variation', 'climax')]
for k in sorted(k for k in pulses if kind(k) == 'phrase'):
    print('  phrase-first %.1f s: %.0f, %.2f x the bar-first beats of the theme, variation and climax (%.1f)' %
          (k / 1000, pulses[k], pulses[k] / mean(bars), mean(bars)))
others = [pulses[k] for k in pulses if kind(k) == 'other']
print('  all other beats: mean %.1f, smallest %.1f' % (mean(others), min(others)))

print('The intro left and right of the logo (mean grey; change from 0.2 s before):')
line = []
for ms in intro:
    s7 = sides(grey7(ms))
    moved = sum(abs(a - b) for a, b in zip(s7, sides(grey7(ms - 200)))) / len(s7) if ms - 200 in intro else float('nan')
    line.append('%.1f %.1f/%.2f' % (ms / 1000, sum(s7) / len(s7), moved))
for i in range(0, len(line), 9):
    print('  ' + ', '.join(line[i:i + 9]))
print('Banding: mean run of equal pixels along the rows left and right of the logo: %s' %
      ', '.join('%.1f s %.1f' % (ms / 1000, runs_of_equal(ms)) for ms in (1500, 4000)))

print('Flashes (whole frame mean grey at 1280x720):')
for f in flashes:
    before = frame_mean(f - 17)
    peak_ms = max((f + round(i * 1000 / 60) for i in range(13)), key=frame_mean)
    settled = mean([frame_mean(f + d) for d in (400, 500)])  # the next kick falls at +600 ms
    print('  %.1f s: %.1f 1/60 s before, peak %.1f at +%d ms (%.2f x); +300 ms %.1f against %.1f settled (%+.1f %%)' %
          (f / 1000, before, frame_mean(peak_ms), peak_ms - f, frame_mean(peak_ms) / before,
           frame_mean(f + 300), settled, 100 * (frame_mean(f + 300) / settled - 1)))
    print('    after it: ' + ', '.join('+%d ms %.1f' % (ms - f, frame_mean(ms)) for ms in
                                       sorted(set(a for a in flash_at if a >= f and a - f <= 600))))
