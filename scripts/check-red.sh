#!/usr/bin/env bash
# Checks stations of several PCs on one data folder over a real network
# filesystem: makes a GlusterFS volume of one brick in a temporary folder,
# served on this machine, mounts it twice through its FUSE client (as two
# PCs would) and runs the project's multi-station tests with their stations
# split across the two mounts (tests/support/RaizPrueba.h): appenders of rows
# with three tags and a memo, editors, appenders killed at every moment of a
# write while another appends through the other mount, the unique tag, sales
# saved through the sale screen by stations of both mounts (the whole
# company, program folder included, on the volume), a station killed while
# it undoes a document and another PC's station undoing it through the
# other mount, sale windows of two PCs killed inside their saves and started
# again at once round after round, a table's layout changed again and again
# through one mount while stations start through the other, and the warning
# the program's start gives for the mount.
# Then the login on two more mounts with
# the client's defaults: of that volume, where it must not warn, and of a
# second volume left at GlusterFS's own defaults (the README's settings not
# made), where it must name the volume's caches. It reports the rows lost,
# doubled and torn and the tags that disagree, and cleans up everything it
# started: mounts, volumes, glusterd, folders.
#
# Needs root; installs Debian's glusterfs-server and glusterfs-client when
# missing. Slow, so it is no part of CI: run it whenever the table layer's
# locking or reading changes.
#
#   scripts/check-red.sh [OPCIONES_DEL_CLIENTE]
#
# OPCIONES_DEL_CLIENTE are the client's mount options, as mount -o takes
# them (none: the client's defaults), for example
#   scripts/check-red.sh direct-io-mode=enable,attribute-timeout=0,entry-timeout=0
#   scripts/check-red.sh kernel-writeback-cache=yes      (an unsafe mount)
#
# Settings from the environment:
#   VOLUMEN_OPCIONES  the volume's options, "name value" pairs separated by
#                     ";" (default: "group db-workload;performance.open-behind off")
#   BUILD             the build folder (default: build); the test programs
#                     are built there first (CMake, Ninja)
#   AGREGADORES FILAS EDITORES MUERTES CLAVES VENTAS RONDAS   how many
#                     appenders, rows each, editors, kills, unique keys,
#                     sales of each of three stations, and rounds of the
#                     two PCs' killed saves (default 10, 300, 4, 20, 50, 100,
#                     5)
#   TMPDIR            where the temporary folder is made (default /tmp)
set -uo pipefail
cd "$(dirname "$0")/.."
checkout=$(pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "check-red.sh necesita ejecutarse como root." >&2
  exit 1
fi
if [ $# -gt 1 ]; then
  echo "Uso: $0 [OPCIONES_DEL_CLIENTE]" >&2
  exit 2
fi
opciones=${1:-}
volumen_opciones=${VOLUMEN_OPCIONES:-group db-workload;performance.open-behind off}
build=${BUILD:-build}

if ! command -v glusterd >/dev/null || ! command -v mount.glusterfs >/dev/null; then
  echo "== Instalando glusterfs-server y glusterfs-client"
  DEBIAN_FRONTEND=noninteractive apt-get install -y glusterfs-server glusterfs-client || exit 1
fi

echo "== Programas de prueba en $build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Pruebas || exit 1
fi
ninja -C "$build" test_db test_pos test_salesdocs test_shell test_inventory || exit 1

tmp=$(mktemp -d "${TMPDIR:-/tmp}/vorlan-red.XXXXXX")
volumen="vorlanred$$"
desnudo="vorlanredd$$"
servidor=$(hostname)
glusterd_propio=""
volumenes=()
montados=()
corriendo=""

# The pid of the GlusterFS client that serves the mount at $1 (its last
# argument), if any.
cliente_de() {
  local pid args
  for pid in /proc/[0-9]*; do
    args=$({ tr '\0' '\n' <"$pid/cmdline"; } 2>/dev/null) || continue
    if [ "$(head -n 1 <<<"$args" | xargs -r basename 2>/dev/null)" = "glusterfs" ] && [ "$(tail -n 1 <<<"$args")" = "$1" ]; then
      echo "${pid#/proc/}"
    fi
  done
}

cleanup() {
  local rc=$?
  trap - EXIT INT TERM HUP
  local m pid v
  # A test program still running (the script stopped): timeout passes the
  # signal to its whole group, its stations included.
  if [ -n "$corriendo" ]; then
    kill "$corriendo" 2>/dev/null || true
    wait "$corriendo" 2>/dev/null || true
  fi
  for m in "${montados[@]}"; do
    pid=$(cliente_de "$m")
    umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    # A client a killed station left stuck does not go with the mount.
    for p in $pid; do kill "$p" 2>/dev/null || true; done
  done
  for v in "${volumenes[@]}"; do
    gluster --mode=script volume stop "$v" force >/dev/null 2>&1 || true
    gluster --mode=script volume delete "$v" >/dev/null 2>&1 || true
  done
  if [ -n "$glusterd_propio" ]; then
    kill "$glusterd_propio" 2>/dev/null || true
  fi
  if awk -v t="$tmp" 'index($2, t "/") == 1 { f = 1 } END { exit !f }' /proc/self/mounts; then
    echo "Quedan montajes bajo $tmp; no se borra." >&2
  else
    rm -rf --one-file-system "$tmp"
  fi
  exit "$rc"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

echo "== GlusterFS: volumen $volumen, ladrillo en $tmp/ladrillo"
if ! gluster --mode=script pool list >/dev/null 2>&1; then
  glusterd -p "$tmp/glusterd.pid" --log-file="$tmp/glusterd.log" || exit 1
  for _ in $(seq 50); do gluster --mode=script pool list >/dev/null 2>&1 && break; sleep 0.2; done
  glusterd_propio=$(cat "$tmp/glusterd.pid")
fi
mkdir -p "$tmp/ladrillo" "$tmp/ladrillo-desnudo" "$tmp/a" "$tmp/b" "$tmp/c" "$tmp/d"
gluster --mode=script volume create "$volumen" "$servidor:$tmp/ladrillo" force || exit 1
volumenes+=("$volumen")
IFS=';' read -r -a ajustes <<<"$volumen_opciones"
for ajuste in "${ajustes[@]}"; do
  read -r nombre valor <<<"$ajuste"
  [ -n "$nombre" ] || continue
  gluster --mode=script volume set "$volumen" "$nombre" "$valor" || exit 1
done
gluster --mode=script volume start "$volumen" || exit 1
echo "== GlusterFS: volumen $desnudo con los ajustes por omisión, ladrillo en $tmp/ladrillo-desnudo"
gluster --mode=script volume create "$desnudo" "$servidor:$tmp/ladrillo-desnudo" force || exit 1
volumenes+=("$desnudo")
gluster --mode=script volume start "$desnudo" || exit 1

if [ -n "$opciones" ]; then echo "== Dos montajes con $opciones"; else echo "== Dos montajes con las opciones por omisión del cliente"; fi
for m in "$tmp/a" "$tmp/b"; do
  mount -t glusterfs ${opciones:+-o "$opciones"} "$servidor:/$volumen" "$m" || exit 1
  montados+=("$m")
done
mkdir -p "$tmp/a/pruebas"
# The login's warning, with the client's defaults: $tmp/c on this volume,
# $tmp/d on the one without the README's settings.
mount -t glusterfs "$servidor:/$volumen" "$tmp/c" || exit 1
montados+=("$tmp/c")
mount -t glusterfs "$servidor:/$desnudo" "$tmp/d" || exit 1
montados+=("$tmp/d")
mkdir -p "$tmp/c/ingreso" "$tmp/d/ingreso"

export VORLAN_RED_A="$tmp/a/pruebas" VORLAN_RED_B="$tmp/b/pruebas" QT_QPA_PLATFORM=offscreen
export VORLAN_RED_AGREGADORES=${AGREGADORES:-10} VORLAN_RED_FILAS=${FILAS:-300} VORLAN_RED_EDITORES=${EDITORES:-4}
export VORLAN_RED_MUERTES=${MUERTES:-20} VORLAN_RED_CLAVES=${CLAVES:-50} VORLAN_RED_VENTAS=${VENTAS:-100}
export VORLAN_RED_RONDAS=${RONDAS:-5}

# Runs a test program with a filter of its tests and, after them, settings
# of the environment (VARIABLE=valor); a program that hangs (a mount frozen)
# is stopped after two hours. It runs in the background so that a signal
# to this script cleans up at once.
rc=0
informe="$tmp/informe.txt"
: >"$informe"
corridas=0
corre() {
  local programa=$1 filtro=$2 salida estado
  shift 2
  corridas=$((corridas + 1))
  echo "== $(basename "$programa")${1:+ ($*)}"
  salida="$tmp/$(basename "$programa")-$corridas.txt"
  env "$@" timeout 7200 "$build/$programa" --gtest_filter="$filtro" >"$salida" 2>&1 &
  corriendo=$!
  tail -n +1 -f --pid="$corriendo" "$salida" | grep -E '^\[red\]|^\[ +(OK|FAILED) +\]|Failure$' &
  wait "$corriendo"
  estado=$?
  corriendo=""
  wait
  cat "$salida" >>"$informe"
  [ "$estado" -eq 0 ] || rc=1
}

ingreso=Principal.UnaCarpetaEnUnMontajeDeRedConAjustesInsegurosSeAvisaAlIngresarYQuedaEnLaBitacora
corre tests/platform/test_db "PruebaRed.*:PruebaEstaciones.DosProcesosAgreganALaVez:PruebaEstaciones.DosProcesosNumeranSinRepetirNiSaltarse:PruebaEstaciones.EstacionesConYSinMapaAgreganYCambianMientrasOtraLeeFilasEnteras:PruebaEstaciones.QuienTeniaLaTablaAbiertaAgregaTrasLaAltaQueOtraDejoAMedias:PruebaEstaciones.UnaBusquedaMientrasOtrasEstacionesCambianClavesDaSiempreUnaFilaEnteraDeSuClave"
corre tests/pos/test_pos "Guardar.TresEstacionesGuardanALaVezSinCompartirNumeroNiPerderLineas:Guardar.DosEquiposConVentanasMuertasAlGuardarYVueltasAAbrirTerminanCadaVentaUnaVez:GuardarCuentas.DosEstacionesVendiendoAlMostradorDejanUnaCuentaPorVenta:Guardar.UnaVentaCortadaSeTerminaEnSuPropioEncabezadoAunqueOtraGuardeConSuControl"
corre tests/salesdocs/test_salesdocs "Documentos/MuerteAlDeshacer.*:TrabajoAjeno.*"
corre tests/inventory/test_inventory "PreciosInventario.UnCambioDeEstructuraSigueMientrasOtrasEstacionesArrancan"
corre tests/shell/test_shell "$ingreso"
# The login with the client's defaults: silent on the volume with the
# README's settings, naming the caches of the one without them.
corre tests/shell/test_shell "$ingreso" VORLAN_RED_A="$tmp/c/ingreso" VORLAN_RED_B= VORLAN_RED_AVISO=ninguno
corre tests/shell/test_shell "$ingreso" VORLAN_RED_A="$tmp/d/ingreso" VORLAN_RED_B= \
  "VORLAN_RED_AVISO=performance.write-behind off;performance.open-behind off;performance.quick-read off;performance.stat-prefetch off"

echo
echo "== Resumen (${opciones:-opciones por omisión del cliente}; volumen: $volumen_opciones)"
grep -E '^\[red\]' "$informe" | sed 's/^\[red\] /  /'
grep -E '^\[ +(OK|FAILED) +\] [^ ]+ \(' "$informe" | sed -E 's/^\[ +(OK|FAILED) +\] ([^ ]+).*/  \1 \2/'
echo "== $([ "$rc" -eq 0 ] && echo "Pasó" || echo "Falló")"
exit "$rc"
