#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, only when one is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang clang-format libclang-rt-14-dev
    qt6-base-dev qt6-qpa-plugins libgtest-dev libgmock-dev
    mdbtools mdbtools-dev libglib2.0-dev libsqlite3-dev sqlite3
    libmariadb-dev mariadb-server mariadb-client
    libspeechd-dev speech-dispatcher libespeak-ng-dev espeak-ng espeak-ng-data libpcaudio-dev
    # speech-dispatcher only recommends its espeak-ng module; without it the service can merely
    # answer every text with its dummy module's recorded message.
    speech-dispatcher-espeak-ng
    pulseaudio pulseaudio-utils sox
    fonts-wine fonts-dejavu-core trans-de-en
    # The run command's virtual X server where there is no display, and the window check of
    # scripts/run-check.sh.
    xvfb xauth x11-utils
    # bench/ping asks a window over X for its answers; its script types with xdotool.
    libxcb1-dev xdotool
    openbox     # a window manager that frames windows, for the tests of window sizes
    strace      # the tests cut saves short at each rename
    libxcb1-dev # the activation of the window with a launcher's token on X11
    # The words-from-outside benchmark sets the selection; the menu entry is checked.
    xsel desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    if [ "$(id -u)" != 0 ]; then
        echo "deps: missing packages: ${missing[*]}; run this as root to install them" >&2
        exit 1
    fi
    echo "deps: installing ${missing[*]}"
    apt-get update -qq
    # Debian's maintainer scripts must not start services (mariadb) in containers or CI.
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
