#!/usr/bin/env bash
# Installs what the build needs, builds the plug-in's bundle and the ofxhost renderer of the
# default preset (the tests and benchmarks are left to scripts/test.sh) and renders one 1920x1080
# frame through the Morvelane plug-in: a colour chart with a highlight above 1, a factory look
# with halation, and grain on top.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --demo
cmake --preset default
cmake --build --preset default --target morvelane_plugin ofxhost

demo_dir=build/demo
mkdir -p "$demo_dir"
oiiotool --pattern constant:color=1.6,1.4,1.1 240x240 3 -d float \
    --pattern fill:topleft=0.05,0.1,0.2:topright=0.9,0.6,0.3:bottomleft=0.2,0.5,0.1:bottomright=0.6,0.55,0.5 \
    1920x1080 3 -d float --paste +840+420 -o "$demo_dir/input.exr"

build/default/tools/ofxhost/ofxhost render build/default/Morvelane.ofx.bundle \
    -i "$demo_dir/input.exr" -o "$demo_dir/output.exr" \
    --set "preset_global=[ZOV] Strong Halation" --set grain_enabled=true

echo "Rendered $demo_dir/output.exr from $demo_dir/input.exr"
