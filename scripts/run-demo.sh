#!/usr/bin/env bash
# Installs what the build needs, builds the default preset and renders one frame
# through a plug-in with the ofxhost renderer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default

demo_dir=build/demo
mkdir -p "$demo_dir"
oiiotool --pattern fill:topleft=0.05,0.1,0.2:topright=0.9,0.6,0.3:bottomleft=0.2,0.5,0.1:bottomright=1.2,1.1,0.9 \
    1920x1080 3 -d float -o "$demo_dir/input.exr"

build/default/tools/ofxhost/ofxhost render build/default/Fixture.ofx.bundle \
    -i "$demo_dir/input.exr" -o "$demo_dir/output.exr" --set gain=0.5

echo "Rendered $demo_dir/output.exr"
