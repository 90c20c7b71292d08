#!/usr/bin/env bash
# Installs cuobjdump, which the CUDA build's resource check reads the bundle with, where the CUDA
# toolkit on this machine lacks it: NVIDIA's Python package of the tool, into a folder of our own
# that the build looks in. Quiet and idempotent.
set -euo pipefail

nvcc_dir=$(dirname "$(command -v nvcc)")
if command -v cuobjdump >/dev/null 2>&1 || [[ -x "$nvcc_dir/cuobjdump" ]]; then
  exit 0
fi

tools="$HOME/.cache/morvelane/cuda-tools"
if [[ -x "$tools/nvidia/cu13/bin/cuobjdump" ]]; then
  exit 0
fi
python3 -m pip install --quiet --disable-pip-version-check --root-user-action=ignore --no-deps --target "$tools" \
  nvidia-cuda-cuobjdump==13.2.86
