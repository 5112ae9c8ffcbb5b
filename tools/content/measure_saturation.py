#!/usr/bin/env python3
# Mean HSV saturation of the release pictures, per era and per picture.
# The saturation of a pixel is (max - min) / max of its channels (0 for
# black); a picture's is the mean over its pixels (ImageMagick's HSB
# saturation channel), an era's the mean of its pictures.
# Usage (from the build directory):
#   ../tools/content/measure_saturation.py Data/pictures [--each]
# Needs ImageMagick's convert.
import os, re, subprocess, sys

ERAS = [(1991, 1995), (1996, 1999), (2000, 2005), (2006, 2012), (2013, 2017), (2018, 2024)]


def saturation(path):
    out = subprocess.run(['convert', path, '-colorspace', 'HSB', '-channel', 'G', '-separate',
                          '-format', '%[fx:mean]', 'info:'], capture_output=True, check=True, text=True).stdout
    return float(out)


def main():
    if len(sys.argv) < 2:
        sys.exit('usage: measure_saturation.py PICTURE_DIR [--each]')
    folder, each = sys.argv[1], '--each' in sys.argv[2:]
    table = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'src', 'script', 'release_table.cpp')
    names = re.findall(r'L"([^"]+)"', open(table).read())
    values = {}
    for name in names:
        values[name] = saturation(os.path.join(folder, name))
        if each:
            print('%-50s %.3f' % (name, values[name]))
    for first, last in ERAS:
        era = [v for n, v in values.items() if first <= int(n[:4]) <= last]
        print('%d-%d: %.3f mean saturation over %d pictures' % (first, last, sum(era) / len(era), len(era)))


main()
