#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the test server need (Xvfb and xdotool for
# the run-through in a real X server, tests/integration/x11; WPE WebKit and its freedesktop.org
# view backend for the web shop's page inside the game, platform/web; a Hangul face for the Korean
# labels, platform/font). Idempotent and quiet: apt runs only when something is missing.
set -euo pipefail

PACKAGES=(
    cmake ninja-build g++ pkg-config ccache python3
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev libgmp-dev libssl-dev
    libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libglm-dev
    libstb-dev libjpeg62-turbo-dev libpng-dev
    clang-format-14
    libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-nanum
    libopenal-dev
    python3-cryptography python3-pil python3-scipy
    libeigen3-dev
    clang-16 libclang-rt-16-dev
    mold
    xvfb xdotool
    libwpewebkit-1.1-dev libwpebackend-fdo-1.0-dev
    tesseract-ocr
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
