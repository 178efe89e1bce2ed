#!/usr/bin/env bash
# Runs the seeded sequence checker (tests/secuencias) for longer than the
# suite does: new seeds, in parallel, until the time is up. Each failure is
# reported with its seed, the step that broke an invariant and, the first
# time a kind of fault shows, the sequence shortened to its fewest steps as
# a literal to paste into a test (Reproduce). Kinds already shortened by any
# worker are only named.
#
#   scripts/secuencias.sh [-j NÚCLEOS] [-m MINUTOS] [-p PASOS] [-s SEMILLA] [-b CARPETA_BUILD]
#
#   -j  parallel workers (default: the processors)
#   -m  minutes to run (default 10)
#   -p  steps per sequence (default 30)
#   -s  first seed (default: the clock's); worker w runs seeds s + w, s + w + j ...
#   -b  the build folder (default build)
# The report goes to stdout and, whole, to secuencias-<fecha>/ in the
# current folder.
set -euo pipefail

nucleos=$(nproc 2>/dev/null || echo 2)
minutos=10
pasos=30
semilla=$(date +%s)
build=build
while getopts "j:m:p:s:b:" opcion; do
  case $opcion in
    j) nucleos=$OPTARG ;;
    m) minutos=$OPTARG ;;
    p) pasos=$OPTARG ;;
    s) semilla=$OPTARG ;;
    b) build=$OPTARG ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done

programa=$build/tests/secuencias/test_secuencias
if [ ! -x "$programa" ]; then
  echo "No está $programa: compile antes (cmake --build $build --target test_secuencias)" >&2
  exit 2
fi
programa=$(cd "$(dirname "$programa")" && pwd)/$(basename "$programa")

salida=$(pwd)/secuencias-$(date +%Y%m%d-%H%M%S)
mkdir -p "$salida"
firmas=$salida/firmas.txt
: >"$firmas"
export QT_QPA_PLATFORM=offscreen
fin=$((SECONDS + minutos * 60))

# Worker w: batches of 5 sequences from its own seeds until the time is up.
trabaja() {
  local w=$1 tanda=0 base
  local temporal
  temporal=$(mktemp -d "${TMPDIR:-/tmp}/secuencias-$w.XXXXXX")
  while [ $SECONDS -lt $fin ]; do
    base=$((semilla + w + tanda * nucleos * 5))
    for i in 0 1 2 3 4; do
      TMPDIR=$temporal VORLAN_SECUENCIAS=1 VORLAN_SEMILLA=$((base + i * nucleos)) VORLAN_PASOS_SECUENCIA=$pasos \
        VORLAN_FIRMAS=$firmas "$programa" --gtest_filter=Secuencias.SemillasNuevas >>"$salida/trabajador-$w.log" 2>&1 || true
      [ $SECONDS -lt $fin ] || break
    done
    tanda=$((tanda + 1))
  done
  rm -rf "$temporal"
}

echo "Secuencias de $pasos pasos en $nucleos núcleos durante $minutos min, desde la semilla $semilla; informe en $salida"
for ((w = 0; w < nucleos; w++)); do trabaja "$w" & done
wait

corridas=$(cat "$salida"/trabajador-*.log | grep -c '^\[secuencias\] semilla' || true)
rotas=$(cat "$salida"/trabajador-*.log | grep -c '^\[secuencias\] semilla .* rompe' || true)
{
  echo "$corridas secuencias, $rotas rompieron un invariante."
  echo
  echo "Clases de falla (firma: semillas):"
  cat "$salida"/trabajador-*.log | awk '
    /^\[secuencias\] semilla .* rompe/ { semilla = $3; sub(":", "", semilla) }
    /^\[secuencias\] firma: / { firma = substr($0, 21); veces[firma] = veces[firma] " " semilla }
    END { for (f in veces) print "  " f ":" veces[f] }' | sort
  echo
  echo "Informes acortados:"
  cat "$salida"/trabajador-*.log | awk '/^Semilla [0-9]+$/ { dentro = 1 } dentro { print } /^  \}\);$/ { dentro = 0; print "" }'
} | tee "$salida/informe.txt"
[ "$rotas" -eq 0 ]
