#!/usr/bin/env bash
# Regenerates the factory presets of ofx-plugins/tavrineTexture/resources/presets/: each look is
# set on the effect through the ofxhost command and exported by the effect itself ("Export
# Preset", then one frame), with a stand-in zenity that answers the save dialog with the file.
#   scripts/make-factory-presets.sh [BUILD_DIR]    (default: build/default, already built)
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:-build/default}"
ofxhost="$build/tools/ofxhost/ofxhost"
bundle="$build/Morvelane.ofx.bundle"
presets="$PWD/ofx-plugins/tavrineTexture/resources/presets"
for needed in "$ofxhost" "$bundle"; do
    if [[ ! -e "$needed" ]]; then
        echo "make-factory-presets: $needed not found; build the ofxhost and morvelane_plugin targets" >&2
        exit 1
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/home" "$work/data"
# The save dialog answers with the file that PRESET_FILE names; the message boxes answer OK.
cat > "$work/bin/zenity" <<'ZENITY'
#!/bin/sh
case "$1" in
    --file-selection) printf '%s\n' "$PRESET_FILE" ;;
esac
exit 0
ZENITY
chmod +x "$work/bin/zenity"
oiiotool --pattern constant:color=0.18,0.18,0.18,1 16x16 4 -d float -o "$work/source.exr"

# export NAME --set ... : one look, from the defaults, into NAME.xml.
export_look() {
    local name="$1"
    shift
    PATH="$work/bin:$PATH" HOME="$work/home" XDG_DATA_HOME="$work/data" \
        PRESET_FILE="$presets/$name.xml" \
        "$ofxhost" render "$bundle" -i "$work/source.exr" -o "$work/output.exr" \
        "$@" --set preset_save >/dev/null
    echo "make-factory-presets: $presets/$name.xml"
}

# Fine grain over a light spatial equalizer lift of the mid frequencies: 35 mm texture that
# stays out of the way.
export_look "35mm Subtle Texture" \
    --set freqSep_enabled=true --set freqSep_gain1_2=0.1 --set freqSep_gain1_4=0.15 \
    --set freqSep_gain1_8=0.05 \
    --set halation_enabled=true --set halation_spatialStrength=1.2 --set halation_blend=0.35 \
    --set grain_enabled=true --set grain_grainSize=1.1 --set grain_grainBlend=0.35 \
    --set grain_grainGlobalSat=0.8

# A wide, warm glow around every highlight, as from film without an anti-halation layer.
export_look "Strong Halation" \
    --set halation_enabled=true --set halation_spatialStrength=3.5 --set halation_blend=1.0 \
    --set halation_deltaSat=0.85 --set halation_deltaBrightness=0.8 \
    --set halation_highlightSeparation=0.7 \
    --set grain_enabled=true --set grain_grainSize=1.3 --set grain_grainBlend=0.4

# A gentle mist: wide diffusion leaning to halo, slightly warm, highlights softened.
export_look "Soft Diffusion" \
    --set diffusion_enabled=true --set diffusion_radius=8.0 --set diffusion_strength=0.6 \
    --set diffusion_halo_vs_flare=0.35 --set diffusion_enhanceEnabled=true \
    --set diffusion_highlightSeparation=4.0 --set diffusion_saturationBoost=1.2 \
    --set diffusion_colorTemp=40.0 \
    --set freqSep_enabled=true --set freqSep_gain1_1=-0.3 --set freqSep_gain1_2=-0.15

# Small, crisp, busy grain of a 16 mm stock, coarser in the shadows.
export_look "16mm Fine Grain" \
    --set grain_enabled=true --set grain_grainSize=0.8 --set grain_grainBlend=0.9 \
    --set grain_grainSpatialGlobalOffset=0.3 --set grain_grainLuma0=0.8 \
    --set grain_grainLuma1=0.7 --set grain_grainLuma2=0.5 --set grain_grainLuma3=0.35 \
    --set grain_grainLuma4=0.2 --set grain_grainSeparationStrength=1.35 \
    --set grain_grainGlobalSat=0.6 --set grain_grainSeed=1616
