#!/usr/bin/env bash
# Builds the fuzz targets (the Home report's parse and walk, the traffic
# answer's read) with clang, libFuzzer and AddressSanitizer into build-fuzz/
# (beside build/), with every library they link instrumented. Run them
# afterwards, e.g. for ten minutes each over the fixtures:
#   build-fuzz/bin/fuzz_home_walk -max_total_time=600 -max_len=65536 \
#       build-fuzz/corpus tests/fixtures
#   build-fuzz/bin/fuzz_traffic_answer -max_total_time=600 -max_len=65536 \
#       build-fuzz/corpus-traffic tests/fixtures/traffic
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-fuzz}"
flags="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -g"

cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address"
cmake --build "$out" --target fuzz_home_walk fuzz_traffic_answer
mkdir -p "$out/corpus" "$out/corpus-traffic"
