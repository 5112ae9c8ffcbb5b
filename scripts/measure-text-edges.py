#!/usr/bin/env python3
# Measures how sharp the strip's captions are at one output size: the width,
# in output pixels, over which the edge of a vertical stem rises (or falls)
# from 10 % to 90 % of its step.
#
# One moment is rendered (20 s by default: the captions of rows 17 to 19 on
# baselines 120, 360 and 600, their second lines 64 units lower). In the rows
# across the middle of each line's capitals every monotone run of at least
# 96 grey levels is an edge; its 10 % and 90 % crossings are interpolated
# between pixels, and the pixels whose level lies strictly between them are
# counted. An edge is a stem's when the rows a few layout units above
# and below have an edge of the same sense no further off than the italic's
# slant allows (which leaves out diagonals and the curves' flanks). Prints, for
# the first lines and for the second lines, the stem edges' count of pixels
# between 10 and 90 % (mean, median, 90th percentile, largest) and their
# interpolated 10-90 % span (median, 90th percentile). A box-filtered edge
# drawn texel for pixel has one such pixel (none or two by its position), and
# an interpolated span of 0.8 to 1.6 pixels.
#
# Usage: cd build && ../scripts/measure-text-edges.py WIDTHxHEIGHT [SECONDS [DIR]]
# Needs ImageMagick's convert.
import os, subprocess, sys, tempfile

size = sys.argv[1] if len(sys.argv) > 1 else '1280x720'
at = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
out = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix='measure-text-')
os.makedirs(out, exist_ok=True)
W, H = (int(v) for v in size.split('x'))
scale = H / 720  # output pixels per layout unit (a 16:9 size)

MIN_STEP = 96        # grey levels from the dark side to the light side
SLANT = 0.3          # pixels of shift per row allowed between a stem's rows
ROW_STEP_UNITS = 3   # layout units between the rows compared
CAPTION_LEFT = 600   # layout x where every caption line starts

def render():
    path = '%s/at-%06d.png' % (out, round(at * 1000))
    if not os.path.exists(path):
        subprocess.run(['./brevantis-capture', '--size', size, '--at', '%.3f' % at, '--png', out],
                       check=True, capture_output=True)
    return subprocess.run(['convert', path, '-colorspace', 'gray', '-depth', '8', 'gray:-'],
                          capture_output=True, check=True).stdout

def edges(row):
    """(position of the 50 % crossing, 10-90 % width interpolated between pixels, pixels
    strictly between 10 % and 90 %, +1 rising / -1 falling) of each edge."""
    found = []
    x, n = 0, len(row)
    while x < n - 1:
        sense = (row[x + 1] > row[x]) - (row[x + 1] < row[x])
        if sense == 0:
            x += 1
            continue
        end = x + 1
        while end < n - 1 and (row[end + 1] - row[end]) * sense > 0:
            end += 1
        low, high = row[x], row[end]
        if abs(high - low) >= MIN_STEP:
            def crossing(share):
                level = low + (high - low) * share
                for i in range(x, end):
                    a, b = row[i], row[i + 1]
                    if (level - a) * sense >= 0 and (b - level) * sense >= 0:
                        return i + (level - a) / (b - a)
                return float(end)
            inside = sum(1 for i in range(x, end + 1)
                         if 0.1 < (row[i] - low) / (high - low) < 0.9)
            found.append((crossing(0.5), abs(crossing(0.9) - crossing(0.1)), inside, sense))
        x = end
    return found

def stem_widths(grey, baseline_units, cap_units):
    """Widths of the stem edges in the rows across the middle of a line's capitals."""
    d = max(1, round(ROW_STEP_UNITS * scale))
    left = int(CAPTION_LEFT * scale) - 2
    def row_at(y):
        return list(grey[y * W + left:(y + 1) * W])
    widths = []
    top, bottom = baseline_units - cap_units * 0.7, baseline_units - cap_units * 0.3
    for y in range(round(top * scale), round(bottom * scale) + 1):
        if y - d < 0 or y + d >= H:
            continue
        above, here, below = edges(row_at(y - d)), edges(row_at(y)), edges(row_at(y + d))
        for position, width, inside, sense in here:
            near = lambda es: any(s == sense and abs(p - position) <= SLANT * d + 0.5 for p, _, _, s in es)
            if near(above) and near(below):
                widths.append((width, inside))
    return widths

def report(name, widths):
    if not widths:
        print('%s: no stem edge found' % name)
        return
    n = len(widths)
    spans = sorted(w for w, _ in widths)
    counts = sorted(c for _, c in widths)
    print('%s: %d stem edges; pixels between 10 and 90 %%: mean %.2f, median %d, 90th percentile %d, '
          'largest %d; 10-90 %% span interpolated: median %.2f, 90th percentile %.2f px' %
          (name, n, sum(counts) / n, counts[n // 2], counts[n * 9 // 10], counts[-1],
           spans[n // 2], spans[n * 9 // 10]))

grey = render()
assert len(grey) == W * H, 'unexpected picture size'
offset = max(0.0, (at - 8) * 400) - 720  # the strip's scroll offset, as the script's
first, second = [], []
for i in range(89):
    baseline = 240 * i - offset + 120
    if 40 <= baseline <= 720 - 70:
        first += stem_widths(grey, baseline, 34)        # the black italic's capitals
        second += stem_widths(grey, baseline + 64, 33)  # the light italic's
print('%s at %.3f s (%.2f pixels a layout unit)' % (size, at, scale))
report('first lines', first)
report('second lines', second)
