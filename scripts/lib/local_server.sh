# shellcheck shell=bash
# For scripts that run the shell against a patch server on this machine. Whatever they start in
# the background ends with them.

readonly base_url=https://localhost:18443/patch_u6
export no_proxy=localhost

stop_jobs() {
  local job
  for job in $(jobs -p); do kill "$job" 2>/dev/null || true; done
  wait
}
trap stop_jobs EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

port_answers() { (: </dev/tcp/127.0.0.1/18443) 2>/dev/null; }

# build_for_local_server TARGET...
build_for_local_server() {
  build release "$@"
  grep -qxF "KYV_PATCH_BASE_URL:STRING=$base_url" build/release/CMakeCache.txt ||
    die "build/release is configured for another server than $base_url."
}

# start_server DIR [DIRECTIVES]: see serve.sh.
start_server() {
  ! port_answers || die "port 18443 is taken. Stop what is listening on it, and try again."

  scripts/serve.sh "$@" &
  local server=$!
  until port_answers; do
    kill -0 "$server" 2>/dev/null || die "the patch server did not start."
    sleep 0.05
  done
}

# write_manifest FOLDER RELEASE: lists FOLDER/ui and, if it is there, FOLDER/module.enc.
write_manifest() {
  local folder=$1 release=$2 cores='' files
  if [[ -f $folder/module.enc ]]; then
    cores=$(printf '{"coreVersion":2,"patchVersion":%d,"win64":{"file":"module.enc","size":%d,"sha256":"%.64s"}}' \
      "$release" "$(stat -c %s "$folder/module.enc")" "$(sha256sum <"$folder/module.enc")")
  fi
  files=$(
    cd "$folder/ui" || exit
    paste <(find . -type f -printf '%P\t%s\n') <(find . -type f -exec sha256sum {} +) |
      awk -F '\t' '{ printf "%s{\"path\":\"%s\",\"size\":%d,\"sha256\":\"%.64s\"}", (NR > 1 ? "," : ""), $1, $2, $3 }'
  )
  echo "{\"minCoreVersion\":2,\"cores\":[$cores],\"uiVersion\":$release,\"uiFiles\":[$files]}" \
    >"$folder/manifest.json"
}
