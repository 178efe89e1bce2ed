#!/usr/bin/env bash
# Shows the sequence checker's own suite catching faults put back into the
# program: each patch of tests/secuencias/fallas/*.patch is applied, one
# after another, to a scratch copy of the current commit, the checker is
# built and its suite tests run (the fixed seeds, the sequences for reach
# and the kept replays) until the first that fails, which is named with
# what it found. A patch no test catches is reported as such, and the
# script then ends with status 1.
#
#   scripts/fallas-secuencias.sh [-j NÚCLEOS] [-w CARPETA] [-r PRUEBAS] [PARCHE...]
#
#   -j  parallel tests and build jobs (default 2)
#   -r  the tests run, as ctest's -R (default: the seeds, the sequences
#       for reach and the replays)
#   -w  the scratch worktree (default: a new one under $TMPDIR, removed at
#       the end); an existing one is reused, its build kept between runs
#   PARCHE  only these patches (default: all)
set -euo pipefail

nucleos=2
trabajo=
pruebas='SemillaFija|SemillaCarpetas|SemillaRed|AlcanceFijo|FallasConocidas'
while getopts "j:w:r:" opcion; do
  case $opcion in
    j) nucleos=$OPTARG ;;
    w) trabajo=$OPTARG ;;
    r) pruebas=$OPTARG ;;
    *) sed -n '2,17p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

raiz=$(git rev-parse --show-toplevel)
parches=("$@")
[ ${#parches[@]} -gt 0 ] || parches=("$raiz"/tests/secuencias/fallas/*.patch)
for p in "${!parches[@]}"; do parches[$p]=$(cd "$(dirname "${parches[$p]}")" && pwd)/$(basename "${parches[$p]}"); done

propio=0
if [ -z "$trabajo" ]; then
  trabajo=$(mktemp -d "${TMPDIR:-/tmp}/fallas-secuencias.XXXXXX")
  rmdir "$trabajo"
  propio=1
fi
if [ ! -d "$trabajo" ]; then
  git -C "$raiz" worktree add --detach "$trabajo" HEAD >/dev/null
else
  git -C "$trabajo" checkout --detach -q "$(git -C "$raiz" rev-parse HEAD)"
fi
limpia() {
  git -C "$trabajo" checkout -q -- . 2>/dev/null || true
  if [ $propio = 1 ]; then git -C "$raiz" worktree remove --force "$trabajo"; fi
}
trap limpia EXIT

export CCACHE_BASEDIR=$trabajo QT_QPA_PLATFORM=offscreen
if [ ! -f "$trabajo/build/build.ninja" ]; then
  cmake -S "$trabajo" -B "$trabajo/build" -G Ninja -DCMAKE_BUILD_TYPE=Pruebas \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
fi

informe=()
sinAtrapar=0
for parche in "${parches[@]}"; do
  nombre=$(basename "$parche" .patch)
  git -C "$trabajo" checkout -q -- .
  git -C "$trabajo" apply "$parche"
  echo "== $nombre: compilando"
  if ! cmake --build "$trabajo/build" -j "$nucleos" --target test_secuencias >"$trabajo/build/$nombre.compila.log" 2>&1; then
    informe+=("$nombre: no compiló (ver $trabajo/build/$nombre.compila.log)")
    sinAtrapar=1
    continue
  fi
  inicio=$SECONDS
  # A caught fault is reported as found, not shortened (that takes minutes).
  (cd "$trabajo/build" && TMPDIR=${TMPDIR:-/tmp} VORLAN_SIN_ACORTAR=1 ctest -R "$pruebas" -j "$nucleos" --stop-on-failure \
    >"$trabajo/build/$nombre.pruebas.log" 2>&1) || true
  fallidas=$(grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted)\)' "$trabajo/build/$nombre.pruebas.log" |
    sed -E 's/^\s+[0-9]+ - //' | paste -sd ';' - || true)
  # What the first failure said.
  dicho=$(grep -m1 -hE '^\[(existencias|facturas|partidas|saldos|costo|numeros|pedido|ocupada|faltantes|diarios|cortes|estacion|transferencia)\]' \
    "$trabajo/build/Testing/Temporary/LastTest.log" 2>/dev/null || true)
  if [ -z "$fallidas" ]; then
    informe+=("$nombre: NO lo atrapó ninguna prueba ($((SECONDS - inicio)) s)")
    sinAtrapar=1
  else
    informe+=("$nombre: atrapado en $((SECONDS - inicio)) s por $fallidas" "    $dicho")
  fi
done
git -C "$trabajo" checkout -q -- .

echo
echo "Fallas reintroducidas:"
printf '  %s\n' "${informe[@]}"
exit $sinAtrapar
