# shellcheck shell=bash
# Sourced by every script: strict mode, the project's folder as the current one, and building.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

die() {
  echo "${0##*/}: $*" >&2
  exit 1
}

# install_packages basic|all: what packages.txt names and the machine lacks. The tools for linting
# and fuzzing are large, and come only with "all".
install_packages() {
  local last='^# Lint' missing=() sudo=() package
  [[ $1 == all ]] && last='^# End'
  while read -r package; do
    [[ $(dpkg-query -Wf '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
      missing+=("$package")
  done < <(sed -e "/$last/,\$d" -e '/^#/d' -e '/^$/d' packages.txt)
  ((${#missing[@]})) || return 0

  echo "Installing ${missing[*]}"
  ((EUID == 0)) || sudo=(sudo)
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install --yes --no-install-recommends "${missing[@]}"
}

# configure PRESET. CI treats warnings as errors.
configure() {
  local options=()
  [[ ${CI-} == true ]] && options=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  cmake --preset "$1" --log-level=WARNING "${options[@]}" >/dev/null
  grep -qxF KYV_GAME_IS_SAMPLE:INTERNAL=1 "build/$1/CMakeCache.txt" ||
    die "this needs the sample, and build/$1 is configured for another game. Give that game a" \
      "build folder of its own with -B, and remove build/$1."
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  configure "$preset"
  cmake --build "build/$preset" --target "${@:-all}"
}
