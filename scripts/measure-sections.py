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
# Usage: cd build && ../scripts/measure-sections.py [DIR]   (frames kept in DIR)
# Needs ImageMagick's convert.
import os, re, subprocess, sys, tempfile

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
out = sys.argv[1] if len(sys.argv) > 1 else tempfile.mkdtemp(prefix='measure-sections-')
os.makedirs(out, exist_ok=True)
W, H, EDGE = 640, 360, 590
BAND_EDGE = 632  # right of the longest caption (layout x 1260)

header = open(os.path.join(root, 'src', 'script', 'sections.h')).read()
sections = [(n, int(a), int(b)) for a, b, n in re.findall(r'\{Section::\w+, (\d+), (\d+), "(\w+)"\}', header)]

def capture(moments_ms):
    todo = [ms for ms in moments_ms if not os.path.exists('%s/at-%06d.png' % (out, ms))]
    for i in range(0, len(todo), 120):
        at = ','.join('%.3f' % (ms / 1000) for ms in todo[i:i + 120])
        subprocess.run(['./brevantis-capture', '--size', '%dx%d' % (W, H), '--at', at, '--png', out],
                       check=True, capture_output=True)

def grey(ms):
    data = subprocess.run(['convert', '%s/at-%06d.png' % (out, ms), '-colorspace', 'gray', '-depth', '8', 'gray:-'],
                          capture_output=True, check=True).stdout
    return data

def edge_mean(g):
    return sum(g[y * W + x] for y in range(H) for x in range(EDGE, W)) / (H * (W - EDGE))

def has_band(g):
    rows = [sum(abs(g[y * W + x] - g[y * W + x + 1]) for x in range(BAND_EDGE, W - 1)) / (W - 1 - BAND_EDGE)
            for y in range(H - 12)]  # the head-switching lines at the bottom left out
    floor = sorted(rows)[len(rows) // 2]
    return any(all(r > floor + 4.0 for r in rows[y:y + 3]) for y in range(len(rows) - 2))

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
