#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need; with --demo, only
# what configuring the project and building the plug-in and ofxhost need (scripts/run-demo.sh).
# Quiet and idempotent: when everything is present it returns at once.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  libtinyxml2-dev
  libopenimageio-dev
  openimageio-tools
  libtbb-dev
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
)
demo_only=false
if [[ ${1-} == --demo ]]; then
  demo_only=true
else
  packages+=(
    clang-format
    libopencv-imgproc-dev
    ffmpeg
    g++-mingw-w64-x86-64-posix
    clang
    libclang-rt-dev
    locales
  )
fi

# A locale with a decimal comma, so that the preset number tests can show that the process
# locale changes no text.
decimal_comma_locale=de_DE.UTF-8

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

needs_decimal_comma_locale() {
  ! $demo_only && ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'
}

if ((${#missing[@]} == 0)) && ! needs_decimal_comma_locale; then
  exit 0
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

if ((${#missing[@]} > 0)); then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if needs_decimal_comma_locale; then
  "${sudo_cmd[@]}" sed -i "s/^# *\(${decimal_comma_locale} UTF-8\)/\1/" /etc/locale.gen
  grep -qx "${decimal_comma_locale} UTF-8" /etc/locale.gen ||
    echo "${decimal_comma_locale} UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
