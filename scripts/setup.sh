#!/usr/bin/env bash
# Installs, from Debian's packages, everything the build and the tests need.
# Safe to run again: it installs only what is missing and prints nothing when
# everything is already there.
set -euo pipefail

packages=(
  # toolchain and build
  g++ cmake ninja-build pkg-config
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # platform libraries behind host/
  libsdl2-dev libsdl2-image-dev libsdl2-tests libvorbis-dev libopusfile-dev
  libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev libglm-dev
  # content baking: vector art, fonts, speech
  librsvg2-dev libcairo2-dev libfreetype-dev libpng-dev espeak-ng fonts-roboto-unhinted
  # a comma-decimal locale, so the tests can show that numbers ignore it
  locales
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# As root directly, else through sudo; `env` carries DEBIAN_FRONTEND past
# sudo, which would otherwise drop it from the environment.
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
  else
    as_root=(no-root)
  fi
fi
frontend="DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-noninteractive}"

if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ "${as_root[*]}" == no-root ]]; then
    echo "setup: these Debian packages are missing: ${missing[*]}" >&2
    echo "setup: installing them needs root, and this is neither root nor has sudo. Either run, as root:" >&2
    echo "         apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
    echo "       or run this command again as root (or install sudo and give this user the right to use it)." >&2
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  "${as_root[@]}" env "$frontend" apt-get update -qq
  "${as_root[@]}" env "$frontend" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  echo "setup: done"
fi

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ "${as_root[*]}" == no-root ]]; then
    echo "setup: the de_DE.UTF-8 locale is missing and generating it needs root (as root: localedef -i de_DE -f UTF-8 de_DE.UTF-8); the locale tests will skip"
  else
    echo "setup: generating the de_DE.UTF-8 locale"
    "${as_root[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "setup: could not generate de_DE.UTF-8; the locale tests will skip"
  fi
fi
