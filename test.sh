#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
instalado=$SECONDS

# The test build compiles without optimising (build type Pruebas, see CMakeLists.txt).
JOBS=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Pruebas >/dev/null
cmake --build build -j "$JOBS"
compilado=$SECONDS

# Many tests wait on another station's lock or on the disk: twice as many
# running as processors keeps the processors busy meanwhile. Each test's
# time limit is the one the build gives it (VORLAN_LIMITE_PRUEBA in
# CMakeLists.txt).
export QT_QPA_PLATFORM=offscreen
# The tests make and remove thousands of small tables, each written through
# to the disk; on a memory filesystem that costs next to nothing. Their
# temporary folders go to /dev/shm when it is one with 1 GiB free, unless
# TMPDIR names a place.
libre=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }' || true)
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] &&
  [ "$(stat -f -c %T /dev/shm 2>/dev/null || true)" = tmpfs ] && [ "${libre:-0}" -ge 1048576 ]; then
  TMPDIR=$(mktemp -d /dev/shm/vorlan-pruebas.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
cd build
set +e
ctest --output-on-failure -j $((JOBS * 2)) | tail -n 40
rc=${PIPESTATUS[0]}
set -e
printf 'Tiempos: instalación %d s, compilación %d s, pruebas %d s\n' \
  "$instalado" $((compilado - instalado)) $((SECONDS - compilado))
exit "$rc"
