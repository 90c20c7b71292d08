#!/usr/bin/env bash
# Builds the default preset and runs its tests, one per core. The heavy cases (label "heavy") are
# left to CI, which runs them with `ctest --preset heavy`.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}" ctest --preset default
