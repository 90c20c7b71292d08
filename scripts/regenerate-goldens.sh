#!/usr/bin/env bash
# Renders the golden looks anew into tests/golden/ (the chart and one image per case), for a
# change of the looks that is meant; review the changed images before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default
cmake --build --preset default --target regenerateGoldens morvelane_plugin
# The effect makes its per-user folders and log in a home of its own, not the developer's.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_DATA_HOME="$home/.local/share" build/default/tests/golden/regenerateGoldens
git status --short tests/golden
