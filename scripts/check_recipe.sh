#!/usr/bin/env bash
# Follows docs/writing-a-module.md in a home folder of its own: builds the page's game with the
# page's commands, and sees the application start it and then update to its next release.
source "$(dirname "$0")/lib/common.sh"
source scripts/lib/local_server.sh

install_packages basic
HOME=$(mktemp -d)
trap 'stop_jobs; rm -rf "$HOME"' EXIT
readonly site=~/server/www/patch_u6

# block HEADING LANGUAGE: the code in that language under that heading of the page.
block() {
  sed -n "/^## $1\$/,/^## /p" docs/writing-a-module.md | sed -n "/^\`\`\`$2\$/,/^\`\`\`\$/{//!p}"
}

follow() { block "$1" sh | bash -euo pipefail; }

expect_refusal_of_an_empty_folder() {
  local said
  ! said=$(follow 'The application' 2>&1) || die "an empty folder passed for a game."
  [[ $said == *'KYV_GAME_DIR must name'* ]] || die "an empty folder was refused with: $said"
}

expect_nothing_of_the_sample() {
  local file
  while read -r file; do
    [[ ! -e ~/shipped/resources/$file ]] || die "the application holds the sample's $file."
  done < <(find sample/resources -mindepth 1 -printf '%P\n')
}

# expect_start LINE: the shipped application must come to log it.
expect_start() {
  SDL_VIDEODRIVER=dummy SSL_CERT_FILE=~/server/cert.pem XDG_DATA_HOME=~/data \
    ~/shipped/kyv-shell 2>~/log &
  local shell=$! deadline=$((SECONDS + 30))
  until grep -sqxF "info: $1" ~/log; do
    ((SECONDS < deadline)) || die "the game did not say \"$1\". The log: $(<~/log)"
    sleep 0.1
  done
  kill "$shell"
  wait "$shell"
}

mkdir -p ~/mygame "$site/ui"
# The build folder has seen the sample before, which is the harder case.
cmake --preset release -B ~/mygame-build >/dev/null
expect_refusal_of_an_empty_folder

block 'The game' cpp >~/mygame/game.cpp
block 'The game' cmake >~/mygame/CMakeLists.txt
follow 'Its logo and built-in resources'
follow 'The application'
cp -r ~/mygame-build/app ~/shipped
expect_nothing_of_the_sample

follow 'The next release'
mv ~/mygame-build/game-2.enc ~
start_server ~/server
rm -rf ~/mygame ~/mygame-build

write_manifest "$site" 1
expect_start 'My game, release 1. Hello!'
mv ~/game-2.enc "$site/module.enc"
write_manifest "$site" 2
expect_start 'My game, release 2. Hello!'
echo "The page's game started from a moved application, and updated to its next release."
