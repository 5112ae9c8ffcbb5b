#!/bin/sh
# stills_test.sh LINUX_CAPTURE LINUX_BUILD WINDOWS_CAPTURE WINDOWS_BUILD OUT
# The Windows capture tool's stills at 0.5, 20, 40 and 64 s at 640x360 and
# its six loading-screen frames, against the Linux tool's of the same
# commit, byte for byte. Each tool runs in its build's folder (its Data/ and
# Shaders/). Run by session.sh with: wine needs the session's display for
# its hidden window. A picture that differs is named with the number of its
# pixels that differ and the largest difference of a channel.
set -eu
linux_capture=$1 linux_build=$2 windows_capture=$3 windows_build=$4 out=$5
moments=0.5,20,40,64
rm -rf "$out"
mkdir -p "$out/linux" "$out/windows"

(cd "$linux_build" && "$linux_capture" --size 640x360 --at $moments --png "$out/linux" \
    --loading "$out/linux") >"$out/linux.log" 2>&1 || { cat "$out/linux.log"; exit 1; }
(cd "$windows_build" && wine "$windows_capture" --size 640x360 --at $moments --png "$out/windows" \
    --loading "$out/windows") >"$out/windows.log" 2>&1 || { cat "$out/windows.log"; exit 1; }

count=0 differ=0
for linux in "$out/linux"/*.png; do
    name=$(basename "$linux")
    count=$((count + 1))
    windows="$out/windows/$name"
    if [ ! -f "$windows" ]; then
        echo "$name: the Windows tool wrote none"
        differ=$((differ + 1))
    elif ! cmp -s "$linux" "$windows"; then
        pixels=$(compare -metric AE "$linux" "$windows" null: 2>&1 || true)
        peak=$(compare -metric PAE "$linux" "$windows" null: 2>&1 || true)
        echo "$name: differs in $pixels pixels, by at most $peak (of 65535)"
        differ=$((differ + 1))
    fi
done
[ $count -eq 10 ] || { echo "the Linux tool wrote $count pictures, not 10"; exit 1; }
echo "$((count - differ)) of $count pictures identical"
[ $differ -eq 0 ]
