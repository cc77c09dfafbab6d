#!/usr/bin/env bash
# Installs the Debian packages that Tallymint needs, only those missing.
#   scripts/setup.sh          what building and running the program needs
#   scripts/setup.sh --test   that, plus what the tests and benchmarks need
set -euo pipefail

# dpkg-dev and file: CPack's Debian package and its dependency list.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland
          qt6-svg-dev libgl-dev fonts-thai-tlwg dpkg-dev file)
testing=false
[[ "${1:-}" == "--test" ]] && testing=true
if $testing; then
  packages+=(locales clang clang-format git libclang-rt-14-dev libgtest-dev libbenchmark-dev libgmp-dev
             libxcb1-dev libsm-dev libice-dev xvfb xauth openbox xdotool xclip wmctrl x11-utils imagemagick
             desktop-file-utils appstream lintian devscripts weston
             dbus at-spi2-core python3-pyatspi)
fi

sudo=()
[[ "$(id -u)" -ne 0 ]] && sudo=(sudo)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal C library locale, so the tests can show that the engine's
# conversions ignore it.
if $testing && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
