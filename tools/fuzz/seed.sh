#!/usr/bin/env bash
# Fills BUILD_DIR/seeds/home and BUILD_DIR/seeds/nearby with full-size answers
# of the sample data service (BUILD_DIR/bin/tavrelo-sample-service): the Home
# report of every location type in both languages, and the nearby places of
# positions all over Italy, so that the fuzzers start from real answers and
# not only from the small fixtures.
#   tools/fuzz/seed.sh [BUILD_DIR]      (default: build-fuzz)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build-fuzz}"
date=2024-03-15
info="$out/resources/Info.ini"
word="$(sed -n 's/^RequestKeyWord=//p' "$info" | tr -d '\r"')"
app="$(sed -n 's/^CFBundleIdentifier=//p' "$info" | tr -d '\r"')"
version="$(sed -n 's/^ProtocolVersion=//p' "$info" | tr -d '\r"')"
day="${date:8:2}"

log="$(mktemp)"
"$out/bin/tavrelo-sample-service" --port 0 --quiet --date "$date" \
    --db "$out/resources/tavrelo.db" --info "$info" > "$log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null; wait "$service" 2>/dev/null; rm -f "$log"' EXIT
port=""
for _ in $(seq 1 300); do
    port="$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")"
    [ -n "$port" ] && break
    kill -0 "$service" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
done
[ -n "$port" ] || { echo "seed.sh: the service did not start" >&2; exit 1; }

key() { printf '%s' "$1-$word-$day" | md5sum | cut -d' ' -f1; }

# Writes the body of GET <target> to <file> (HTTP/1.0: the service closes
# after the answer, so the read ends with it).
fetch() {
    local target="$1" file="$2"
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$target" >&3
    # The body follows the first empty line of the answer.
    sed '1,/^\r$/d' <&3 > "$file"
    exec 3<&-
    [ -s "$file" ] || { echo "seed.sh: no answer to $target" >&2; exit 1; }
}

mkdir -p "$out/seeds/home" "$out/seeds/nearby"
k="$(key situationAndForecast)"
# One location of each type, the hourly form of a city and the default form.
for target in 15146:0 15146:10 8055:1 200001:2 300014:3 1022:4 400001:5 410001:6 420001:7 \
    1022:8 15146:9 58091:; do
    lid="${target%%:*}" type="${target##*:}"
    for lang in "" "&lang=eng"; do
        query="method=situationAndForecast&id=$lid${type:+&type=$type}&x=$k&v=$version&app=$app$lang"
        fetch "/ajax_app.php?$query" "$out/seeds/home/report_${lid}_${type:-default}${lang:+_en}.xml"
    done
done
k="$(key nearbyLocationsForCoords)"
for place in milano:45.464211:9.190340 roma:41.902800:12.496400 napoli:40.851800:14.268100 \
    palermo:38.115700:13.361500 cortina:46.540500:12.135700 sanremo:43.815900:7.776100 \
    cagliari:39.223800:9.121700 venezia:45.440800:12.315500 bari:41.117100:16.871900 \
    aosta:45.737100:7.320400; do
    IFS=: read -r name lat lon <<< "$place"
    for lang in "" "&lang=eng"; do
        query="method=nearbyLocationsForCoords&lat=$lat&lon=$lon&x=$k&app=$app$lang"
        fetch "/ajax_app.php?$query" "$out/seeds/nearby/nearby_${name}${lang:+_en}.xml"
    done
done
echo "seed.sh: $(ls "$out/seeds/home" | wc -l) reports, $(ls "$out/seeds/nearby" | wc -l) nearby answers in $out/seeds"
