#!/usr/bin/env bash
# usage: bench.sh [FILES]
# Sets the start-up beside curl and openssl doing the same work, with FILES interface files (2000),
# and the trust library beside OpenSSL. Each time is the median of rounds that alternate with those
# of its peer. The peer's time is that of curl with whichever version of HTTP is faster for it.
source "$(dirname "$0")/lib/common.sh"
source scripts/lib/local_server.sh
export LC_ALL=C

readonly file_count=${1:-2000} rounds=9 module_mib=64
readonly work=$PWD/build/bench
readonly site=$work/server/www/patch_u6 out=$work/out cert=$work/server/cert.pem

# Each of these three leaves its time in `took`, in microseconds. The peers take options for curl.

shell_start() {
  local line log shell start=${EPOCHREALTIME/./}
  SDL_VIDEODRIVER=dummy SSL_CERT_FILE=$cert XDG_DATA_HOME=$out \
    build/release/app/kyv-shell 2>"$work/log" &
  shell=$!
  exec {log}<"$work/log"
  until [[ ${line-} == *'[SampleGame] Started.' ]]; do
    read -rt 120 -u "$log" line || die "the sample did not start."
  done
  took=$((${EPOCHREALTIME/./} - start))
  peaks+=("$(awk '/^VmHWM/ { print $2 }' "/proc/$shell/status")")
  kill "$shell"
  wait "$shell"
  exec {log}<&-
}

curl_files() {
  local start=${EPOCHREALTIME/./}
  fetch "$@" --parallel --parallel-max 4 --config "$work/urls"
  took=$((${EPOCHREALTIME/./} - start))
}

curl_and_openssl() {
  local start=${EPOCHREALTIME/./} key
  printf -v key '%064d' 0
  fetch "$@" --remote-name "$base_url/module.enc"
  openssl dgst -sha256 "$out/module.enc" >/dev/null
  for _ in 1 2; do
    openssl dgst -sha256 -hmac "$key" "$out/module.enc" >/dev/null
    # Whole blocks, so that it can stand in for the ciphertext.
    openssl enc -d -aes-256-cbc -nopad -K "$key" -iv "${key::32}" -in "$work/module.so" >/dev/null
  done
  took=$((${EPOCHREALTIME/./} - start))
}

# curl trusts the one certificate, as the shell does, and not the system's as well.
fetch() {
  env -u CURL_CA_BUNDLE -u SSL_CERT_DIR -u SSL_CERT_FILE \
    curl --fail --no-progress-meter --cacert "$cert" --output-dir "$out" "$@"
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

# report WORK OURS THEIRS UNIT DIVISOR TARGET
report() {
  awk 'BEGIN {
    printf "%-34s %8.1f %-3s against %8.1f %-3s  %.2fx  (%s)\n", ARGV[1], ARGV[2] / ARGV[5], ARGV[4],
           ARGV[3] / ARGV[5], ARGV[4], ARGV[2] / ARGV[3], ARGV[6] }' "$@"
}

# An empty folder, with nothing left for the disk to write. The old one is only moved aside:
# deleting thousands of files slows down whoever creates files next.
fresh_output() {
  [[ ! -d $out ]] || mv "$out" "$(mktemp -d -p "$work")"
  mkdir "$out"
  sync -f "$out"
}

# A virtual machine may hand idle memory back to its host, and whoever touches it next waits for it:
# up to 2 ms for each MiB. Used just before, huge pages included, it is there for either side.
warm_memory() {
  GLIBC_TUNABLES=glibc.malloc.hugetlb=1 \
    dd if=/dev/zero of=/dev/null bs=512M count=1 iflag=fullblock status=none
}

# timed COMMAND...
timed() {
  fresh_output
  warm_memory
  "$@"
}

# compare WORK PEER
compare() {
  local ours=() http1=() http2=() theirs round
  peaks=()
  for ((round = 0; round < rounds; ++round)); do
    timed shell_start
    ours+=("$took")
    timed "$2" --http1.1
    http1+=("$took")
    timed "$2" --http2
    http2+=("$took")
  done
  theirs=$({ median "${http1[@]}" && median "${http2[@]}"; } | sort -n | sed -n 1p)
  report "$1" "$(median "${ours[@]}")" "$theirs" ms 1000 'target 1.5x'
}

bench_interface_files() {
  head -c $((file_count * 16384)) /dev/urandom | split -b 16384 -a 6 -d - "$site/ui/f"
  write_manifest "$site" 1
  find "$site/ui" -type f -printf "url = $base_url/ui/%P\nremote-name\n" >"$work/urls"
  compare "$file_count interface files of 16 KiB" curl_files
}

bench_module() {
  mv "$site/ui" "$work"
  mkdir "$site/ui"
  # The loader does not mind what follows a library's last section.
  cat build/release/sample/sample_game_2.so <(head -c ${module_mib}M /dev/urandom) >"$work/module.so"
  truncate -s ${module_mib}M "$work/module.so"
  build/release/bin/kyv-pack "$work/module.so" "$site/module.enc"
  write_manifest "$site" 2
  compare "a $module_mib MiB module" curl_and_openssl
  report "peak memory, against its size" "$(median "${peaks[@]}")" $((module_mib * 1024)) MiB 1024 \
    'target 3x'
}

bench_trust_library() {
  build/release/bin/kyv-bench --benchmark_format=csv --benchmark_repetitions=$rounds \
    --benchmark_enable_random_interleaving --benchmark_min_time=0.2 >"$work/trust.csv" 2>/dev/null
  time_of() { awk -F , -v name="\"$1_median\"" '$1 == name { print $4 }' "$work/trust.csv"; }
  local row
  for row in 'ChainP384:target 2x' 'Rsa4096:target 1.5x' 'EcdsaP256:no target'; do
    report "${row%:*}" "$(time_of "${row%:*}/Ours")" "$(time_of "${row%:*}/OpenSsl")" us 1000 \
      "${row#*:}"
  done
}

install_packages basic
build_for_local_server kyv-shell sample_game_payload sample_game_2 kyv-bench
rm -rf "$work"
mkdir -p "$site/ui"
mkfifo "$work/log"
start_server "$work/server"

bench_interface_files
bench_module
bench_trust_library
stop_jobs
rm -rf "$work"
