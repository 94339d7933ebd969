#!/usr/bin/env bash
# Builds the fuzz targets (the Home report's parse and walk, the nearby places
# answer's parse, the traffic answer's read) with clang, libFuzzer and
# AddressSanitizer into build-fuzz/ (beside build/), with every library they
# link instrumented, and the sample data service beside them; then fills
# build-fuzz/seeds/ with full-size answers of the service (seed.sh). See
# README.md for the runs.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-fuzz}"
flags="-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer -g"

cmake -S "$root" -B "$out" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" \
    -DTAVRELO_BENCHMARKS=OFF
cmake --build "$out" --target fuzz_home_walk fuzz_nearby_answer fuzz_traffic_answer \
    tavrelo-sample-service
mkdir -p "$out/corpus/home" "$out/corpus/nearby" "$out/corpus-traffic"
"$root/tools/fuzz/seed.sh" "$out"
