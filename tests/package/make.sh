#!/bin/sh
# make.sh CPACK CONFIG DIR: makes the Debian package from the build tree into
# DIR/made and unpacks it into DIR/root, once, for the package test's cases
# (a ctest fixture), with the font files the package links to. Without
# dpkg-deb the cases skip themselves.
set -eu
cpack=$1 config=$2 dir=$3
rm -rf "$dir"
if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "dpkg-deb is not installed (Debian package dpkg): no package is made"
    exit 0
fi
"$cpack" --config "$config" -B "$dir/made"
dpkg-deb -x "$dir"/made/brevantis_*_amd64.deb "$dir/root"
# The package's fonts are relative links into /usr/share/fonts, where its
# dependencies fonts-open-sans and fonts-play put them: the scratch root gets
# them there too, as links to this system's files, as an installed system has.
for font in "$dir"/root/usr/share/brevantis/Data/*.ttf; do
    [ -L "$font" ] || continue
    system=$(realpath -m "/usr/share/brevantis/Data/$(readlink "$font")")
    mkdir -p "$dir/root$(dirname "$system")"
    ln -s "$system" "$dir/root$system"
done
