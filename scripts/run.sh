#!/usr/bin/env bash
# Starts the shell against a local patch server that has a newer release of the sample game.
# Without a display, it runs up to the good boot and says what happened.
source "$(dirname "$0")/lib/common.sh"
source scripts/lib/local_server.sh

demo=$PWD/build/demo
site=$demo/server/www/patch_u6
store=$demo/data/kyv/hot_patch_u6

publish_release_2() {
  rm -rf "$demo"
  mkdir -p "$site"
  cp -r sample/server/ui "$site"
  cp build/release/sample/sample_game_2.enc "$site/module.enc"
  write_manifest "$site" 2
}

start_shell() {
  SSL_CERT_FILE=$demo/server/cert.pem XDG_DATA_HOME=$demo/data build/release/app/kyv-shell &
  shell=$!
}

run_in_window() {
  # Slowly enough to watch the update arrive.
  start_server "$demo/server" 'limit_rate 16k;'
  echo "Close the window to stop."
  start_shell
  wait "$shell"
}

run_headless() {
  start_server "$demo/server"
  echo "There is no display, so the shell runs headless."
  SDL_VIDEODRIVER=dummy start_shell

  # The last thing a good boot does is to keep the module as the last good one.
  local deadline=$((SECONDS + 30))
  until [[ -f $store/last_good/dll.meta ]]; do
    kill -0 "$shell" 2>/dev/null || die "the shell ended before its good boot."
    ((SECONDS < deadline)) || die "the shell reached no good boot."
    sleep 0.1
  done
  kill "$shell"
  wait "$shell"
  cmp "$site/module.enc" "$store/last_good/HotUpdate.dll.enc"
  echo "The shell updated to release 2, fetched $(find "$store/ui" -type f | wc -l) interface" \
    "files and reached a good boot. Its store is in ${store#"$PWD/"}."
}

install_packages basic
build_for_local_server kyv-shell sample_game_payload sample_game_2_payload
publish_release_2
if [[ ${DISPLAY-}${WAYLAND_DISPLAY-} ]]; then run_in_window; else run_headless; fi
