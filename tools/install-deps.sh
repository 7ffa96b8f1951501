#!/usr/bin/env bash
# Installs the Debian packages Curbline builds and tests with, only those that are missing.
set -euo pipefail
pkgs=(g++ cmake ninja-build pkg-config git
      libbullet-dev libsdl2-dev libopenal-dev libepoxy-dev libimgui-dev libsqlite3-dev
      libcurl4-openssl-dev nlohmann-json3-dev libstb-dev libglm-dev
      libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libtinygltf-dev
      xvfb xauth xdotool fonts-dejavu-core
      desktop-file-utils dpkg-dev file
      clang-14 libclang-rt-14-dev python3 lintian)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
