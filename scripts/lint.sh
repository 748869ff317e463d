#!/usr/bin/env bash
# Checks the format, the direction of the includes, the scripts, and what clang-tidy finds.
source "$(dirname "$0")/lib/common.sh"

# forbid PATTERN FOLDER...: no include in those folders may match.
forbid() {
  local pattern=$1
  shift
  ! grep -rnE "^#include $pattern" "$@" || die "these includes point the wrong way."
}

install_packages all
configure release

git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
git ls-files -z '*.sh' .ci/run | xargs -0 shellcheck --external-sources --source-path=SCRIPTDIR

forbid '<.*\.h>' src/core src/networks
forbid '"desktop/' src/core src/networks src/platform
forbid '"core/' src/networks src/platform
forbid '"networks/' src/core src/platform

git ls-files -z '*.cpp' | xargs -0 -n 1 -P "$(nproc)" clang-tidy -p build/release --quiet \
  --extra-arg=-Wno-unknown-warning-option --extra-arg=-fno-caret-diagnostics
