#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, when it is missing.
set -euo pipefail

packages=(cmake ninja-build g++ clang pkg-config libncurses-dev libgtest-dev libgmock-dev
  libbenchmark-dev libclang-rt-dev tmux ncurses-term clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
fi
