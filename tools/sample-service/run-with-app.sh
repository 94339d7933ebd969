#!/usr/bin/env bash
# Runs the application against the local sample data service:
#   1. starts tavrelo-sample-service on a free port of 127.0.0.1,
#   2. writes a copy of the information file whose outside addresses point at
#      it, and a home folder of the run's own,
#   3. runs the application with TAVRELO_INFO and TAVRELO_HOME set,
#   4. stops the service when the application exits.
#
#   tools/sample-service/run-with-app.sh [BUILD_DIR] [-- application arguments]
#
# BUILD_DIR defaults to build/ of the source tree; the programs and the bundle
# must be built there (cmake --build BUILD_DIR). Extra service options can be
# given in SAMPLE_SERVICE_ARGS (for example "--date 2024-03-15").
#
# The location service replays resources/roma.nmea (a fix in the centre of
# Rome, the service's default city), so the nearby places tab lists places and
# the Home screen can choose by position. TAVRELO_NMEA names another NMEA file
# to replay; set it empty (TAVRELO_NMEA=) for no replay.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
build_dir="$source_dir/build"
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    build_dir=$(cd "$1" && pwd)
    shift
fi
[ "${1:-}" = "--" ] && shift

service="$build_dir/bin/tavrelo-sample-service"
app="$build_dir/bin/tavrelo"
db="$build_dir/resources/tavrelo.db"
info="$source_dir/resources/Info.ini"
for f in "$service" "$app" "$db" "$info"; do
    if [ ! -e "$f" ]; then
        echo "run-with-app: $f is missing; build first (cmake --build $build_dir)" >&2
        exit 1
    fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run-with-app: no display. Run it under a virtual one:" >&2
    echo "    xvfb-run -a $0 $*" >&2
    exit 1
fi

home="$build_dir/run-home"
state="$home/sample-service"
mkdir -p "$state"
log="$state/service.log"
out="$state/service.out"
: > "$out"

# shellcheck disable=SC2086
"$service" --port 0 --db "$db" --info "$info" --store "$state/reports.sqlite" \
    ${SAMPLE_SERVICE_ARGS:-} > "$out" 2> "$log" &
service_pid=$!
# shellcheck disable=SC2317 # called by the trap
stop_service() {
    if kill -0 "$service_pid" 2> /dev/null; then
        kill "$service_pid" 2> /dev/null || true
        wait "$service_pid" 2> /dev/null || true
    fi
}
trap stop_service EXIT INT TERM

port=
for _ in $(seq 1 150); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$out")
    [ -n "$port" ] && break
    if ! kill -0 "$service_pid" 2> /dev/null; then
        echo "run-with-app: the sample service stopped:" >&2
        cat "$log" >&2
        exit 1
    fi
    sleep 0.2
done
if [ -z "$port" ]; then
    echo "run-with-app: the sample service did not start in time" >&2
    exit 1
fi
base="http://127.0.0.1:$port"

# The information file of the run: the bundle's, with the outside addresses
# (data service, videos, ad server, ad mediation, web site) aimed at the
# sample service.
run_info="$state/Info.ini"
sed -e "s|^DataServiceBaseURL=.*|DataServiceBaseURL=$base|" \
    -e "s|^VideoBaseURL=.*|VideoBaseURL=$base|" \
    -e "s|^AdServerBaseURL=.*|AdServerBaseURL=$base|" \
    -e "s|^AdMediationURL=.*|AdMediationURL=$base/mediation/config|" \
    -e "s|^MakerWebSite=.*|MakerWebSite=$base/|" \
    "$info" > "$run_info"
if [ -z "${TAVRELO_NMEA+set}" ]; then
    sed -i -e "s|^NmeaFile=.*|NmeaFile=roma.nmea|" "$run_info"
fi

echo "run-with-app: sample data service at $base (log: $log)"
status=0
TAVRELO_INFO="$run_info" TAVRELO_HOME="$home" "$app" "$@" || status=$?
exit "$status"
