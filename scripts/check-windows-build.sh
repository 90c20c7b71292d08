#!/usr/bin/env bash
# Compiles the Windows side of the platform layer with the mingw-w64 cross compiler, so the code
# that only a Windows build sees cannot rot unnoticed.
set -euo pipefail
cd "$(dirname "$0")/.."

compiler="${MORVELANE_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}"
if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "check-windows-build: $compiler not found (Debian package g++-mingw-w64-x86-64-posix)" >&2
    exit 1
fi

platform=ofx-plugins/libraries/platform
sources=(
    "$platform"/src/*.cpp
    "$platform"/src/windows/*.cpp
)
flags=(
    -std=c++17 -Wall -Wextra -Werror
    -I"$platform/include" -I"$platform/src"
)

objects="$(mktemp -d)"
trap 'rm -rf "$objects"' EXIT

for source in "${sources[@]}"; do
    "$compiler" "${flags[@]}" -c "$source" -o "$objects/${source//\//_}.o"
done
echo "check-windows-build: ${#sources[@]} files compiled for Windows"
