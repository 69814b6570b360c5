#!/usr/bin/env bash
# Installs on a Debian machine, when missing, what building and running the program need; with
# --tests, also what the tests need. Through sudo when not run as root.
#   scripts/setup.sh            the compiler, CMake, Ninja, pkg-config, the ncurses, CUPS and CSV
#                               libraries' headers
#   scripts/setup.sh --tests    and clang, the test and benchmark libraries, tmux, lintian, ...
set -euo pipefail

# Building and running: the compiler, the build tools and the libraries the program links.
packages=(g++ cmake ninja-build pkg-config libncurses-dev libcups2-dev libcsv-dev)
case ${1:-} in
  "") ;;
  --tests)
    packages+=(
      clang clang-format libclang-rt-dev # the clang build, the fuzzers, the format check
      libgtest-dev libgmock-dev libbenchmark-dev # the unit tests and the benchmarks
      libvterm-dev # the terminal model the fault test and the benchmarks read the screen with
      tmux ncurses-term # the journeys in a terminal emulator, and its terminal types
      cups-daemon cups-client python3 # printing through a private CUPS server and its listener
      dpkg-dev file binutils xz-utils lintian man-db # making, reading and checking the package
    )
    ;;
  *)
    echo "usage: scripts/setup.sh [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
