#!/usr/bin/env bash
# Rebuilds resources/images, resources/weather-codes.tsv and
# resources/weather-flags.tsv from the npm packages named below and the
# shapes drawn in make-images.mjs. Needs node, npm and a build tree that has
# the tavrelo_svg2png tool (it is built here if missing).
#
#   tools/art/build-images.sh [BUILD_DIR]      (default: build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}

# Pinned so that a rebuild gives the same pictures; see resources/CREDITS.
packages=(
    "@bybas/weather-icons@2.0.0:weather-icons"
    "@tabler/icons@3.57.0:tabler-icons"
    "svg-country-flags@1.2.10:svg-country-flags"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${packages[@]}"; do
    spec=${entry%%:*}
    dir=${entry##*:}
    mkdir -p "$work/$dir"
    (cd "$work" && npm pack --silent "$spec" >"$work/$dir.name")
    tar xzf "$work/$(cat "$work/$dir.name")" -C "$work/$dir"
done

cmake --build "$build" --target tavrelo_svg2png
node "$here/make-images.mjs" "$work" "$root/resources" "$work/png-sources"
QT_QPA_PLATFORM=offscreen "$build/bin/tavrelo_svg2png" --manifest "$work/png-sources/manifest.txt"
echo "images: $(ls "$root/resources/images" | wc -l) files, $(du -sh "$root/resources/images" | cut -f1)"
