#!/usr/bin/env bash
# Builds the fuzz target of the Home report's parse and walk with clang,
# libFuzzer and AddressSanitizer into build-fuzz/ (beside build/), with every
# library it links instrumented. Run it afterwards, e.g. for ten minutes over
# the fixture reports:
#   build-fuzz/bin/fuzz_home_walk -max_total_time=600 -max_len=65536 \
#       build-fuzz/corpus tests/fixtures
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-fuzz}"
flags="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -g"

cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address"
cmake --build "$out" --target fuzz_home_walk
mkdir -p "$out/corpus"
