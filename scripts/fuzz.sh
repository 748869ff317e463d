#!/usr/bin/env bash
# usage: fuzz.sh [SECONDS]
# Fuzzes the certificate parser and the signature checks under ASan and UBSan, for ten minutes
# unless told otherwise. An input that fails is left in build/fuzz.
source "$(dirname "$0")/lib/common.sh"

vectors=/usr/lib/python3/dist-packages/cryptography_vectors/x509
corpus=build/fuzz/corpus

install_packages all
build fuzz certificate_fuzzer

if [[ ! -d $corpus ]]; then
  mkdir "$corpus"
  cp "$vectors"/PKITS_data/certs/* "$corpus"
  for pem in /usr/share/ca-certificates/mozilla/*.crt; do
    sed '/^-----/d' "$pem" | base64 -d >"$corpus/${pem##*/}"
  done
fi

build/fuzz/tests/certificate_fuzzer "$corpus" -max_total_time="${1:-600}" -timeout=10 \
  -artifact_prefix=build/fuzz/ -verbosity=0 -print_funcs=0 -print_final_stats=1
