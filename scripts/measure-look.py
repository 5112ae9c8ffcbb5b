#!/usr/bin/env python3
# Measures two things of the show's look from frames that brevantis-capture
# renders at 1280x720:
#   the tape effect's saturation: at 20, 30, 40 and 50 s, the mean HSV
#   saturation (and max-min chroma) of the visible strip pictures against
#   the same pictures scaled to 480x240, pixels darker than 40 left out;
#   the kick pulse: for the ten kicks from 14.0 s (every 0.6 s), the median
#   per-pixel luma difference at x >= 1180 between 33 ms and 333 ms after it.
# Usage (from the build directory):
#   ./brevantis-capture --png DIR --at 20,30,40,50,14.033,14.333,14.633,...,19.733
#   ../scripts/measure-look.py DIR Data/pictures
# Needs ImageMagick's convert.
import os, subprocess, re, sys, statistics
cap = sys.argv[1]; pics = sys.argv[2]
table = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src', 'script', 'release_table.cpp')
def ppm(path, resize=None):
    cmd = ['convert', path] + (['-resize', resize + '!'] if resize else []) + ['-depth', '8', 'ppm:-']
    data = subprocess.run(cmd, capture_output=True, check=True).stdout
    parts = data.split(b'\n', 3)
    w, h = map(int, parts[1].split()); return w, h, parts[3]
def sat(r, g, b):
    mx = max(r, g, b); mn = min(r, g, b)
    return 0.0 if mx == 0 else (mx - mn) / mx
names = re.findall(r'L"([^"]+)"', open(table).read())
allp = [0.0] * 4
print("VHS saturation (mean HSV saturation of each visible picture, frame / source picture scaled to 480x240):")
for s in [20, 30, 40, 50]:
    W, H, f = ppm('%s/at-%06d.png' % (cap, s * 1000))
    scroll = (s - 8) * 400 - 720
    ratios = []; chroma = []; pooled = [0.0] * 4
    for i in range(89):
        top = 240 * i - scroll
        y0, y1 = max(top + 10, 10), min(top + 230, 710)
        if y1 - y0 < 60: continue
        sw, sh, src = ppm('%s/%s' % (pics, names[i]), '480x240')
        fs = ss = fc = sc = 0.0; n = 0
        for y in range(y0, y1, 2):
            for x in range(84 + 12, 564 - 12, 2):
                o = (y * W + x) * 3; r, g, b = f[o], f[o + 1], f[o + 2]
                q = ((y - top) * 480 + (x - 84)) * 3; R, G, B = src[q], src[q + 1], src[q + 2]
                if max(R, G, B) < 40 or max(r, g, b) < 40: continue  # hue and saturation mean little in the dark
                fs += sat(r, g, b); ss += sat(R, G, B); fc += max(r, g, b) - min(r, g, b); sc += max(R, G, B) - min(R, G, B); n += 1
        ratios.append(fs / ss); chroma.append(fc / sc); pooled[0] += fs; pooled[1] += ss; pooled[2] += fc; pooled[3] += sc
        print("  %2d s row %2d: saturation %.1f %%, chroma %.1f %%" % (s, i, 100 * fs / ss, 100 * fc / sc))
    print("  %2d s pooled: saturation %.1f %%, chroma %.1f %%" % (s, 100 * pooled[0] / pooled[1], 100 * pooled[2] / pooled[3]))
    for k in range(4): allp[k] += pooled[k]
print("  all four moments: saturation %.1f %%, chroma %.1f %%" % (100 * allp[0] / allp[1], 100 * allp[2] / allp[3]))
print("Kick pulse (x >= 1180, luma 0..255):")
diffs = []
for k in range(10):
    t = 14.0 + 0.6 * k
    a = ppm('%s/at-%06d.png' % (cap, round((t + 0.033) * 1000)))
    b = ppm('%s/at-%06d.png' % (cap, round((t + 0.333) * 1000)))
    W, H = a[0], a[1]
    d = []; la = []; lb = []
    for y in range(0, H, 2):
        for x in range(1180, W):
            o = (y * W + x) * 3
            ya = 0.2126 * a[2][o] + 0.7152 * a[2][o + 1] + 0.0722 * a[2][o + 2]
            yb = 0.2126 * b[2][o] + 0.7152 * b[2][o + 1] + 0.0722 * b[2][o + 2]
            d.append(ya - yb); la.append(ya); lb.append(yb)
    md = statistics.median(d); diffs.append(md)
    print("  kick %.1f s: median(after kick - half beat later) %.2f, medians %.1f vs %.1f" % (t, md, statistics.median(la), statistics.median(lb)))
print("  least %.2f, mean %.2f" % (min(diffs), statistics.mean(diffs)))
