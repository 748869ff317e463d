#!/usr/bin/env bash
# usage: test.sh [release|asan|tsan]
# Installs what is missing, builds, and runs every test.
source "$(dirname "$0")/lib/common.sh"

preset=${1:-release}
install_packages basic
build "$preset"
ctest --test-dir "build/$preset" --parallel "$(nproc)" --output-on-failure --no-tests=error
