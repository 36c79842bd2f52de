#!/bin/sh
# Two instances of the program at once.
#  1. One data home, each instance with its own runtime folder: the second
#     gets number 2 and the work folder Temp2, and address tables of its own.
#  2. Two data homes with one user configuration: the second start rewrites the
#     shared registry value "WorkDir", yet the first instance, closing after it,
#     still writes its user settings into its own work folder.
# Usage: two_instances.sh <program> <scratch folder>
set -eu
prog=$1
root=$2
rm -rf "$root"
mkdir -p "$root/r1" "$root/r2"
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$root/data"
unset XDG_RUNTIME_DIR KDTQ_NO_FSYNC || true

fail() { echo "FAILED: $*"; exit 1; }
wait_for() {
  i=0
  while [ ! -s "$1" ]; do
    i=$((i + 1))
    [ $i -le 600 ] || fail "timed out waiting for $1"
    sleep 0.1
  done
}
lock="Control Block Editor-1.lock"

# 1. One data home, two runtime folders. Each instance has its own address
#    tables (its work folder); the installed ones are never written.
# A table the first instance's start replaces with its model's.
mkdir -p "$root/h/Temp"
printf '[Mark]\r\nBefore=1\r\n' >"$root/h/Temp/RegAdd.INI"
KDTQ_HOME="$root/h/" KDTQ_CONFIG_HOME="$root/c1/" XDG_RUNTIME_DIR="$root/r1" KDTQ_AUTOCLOSE_MS=60000 "$prog" &
a=$!
wait_for "$root/h/.instances/$lock"
i=0
while grep -q "Before=1" "$root/h/Temp/RegAdd.INI"; do
  i=$((i + 1))
  [ $i -le 600 ] || fail "the first instance did not make its model's address tables its own"
  sleep 0.1
done
installed=$(cat "$root/h/cbEditor/RegAdd.INI" "$root/h/cbEditor/RlyAdd.INI" "$root/h/Ini/SPBList.lst" "$root/h/Inie/SPBList.lst" | cksum)
printf '[Mark]\r\nFirst=1\r\n' >>"$root/h/Temp/RegAdd.INI"
KDTQ_HOME="$root/h/" KDTQ_CONFIG_HOME="$root/c1/" XDG_RUNTIME_DIR="$root/r2" KDTQ_AUTOCLOSE_MS=300 "$prog"
kill -0 $a 2>/dev/null || fail "the first instance ended before the second started"
kill $a
wait $a || true
[ -f "$root/h/Temp2/User.ini" ] || fail "the second instance did not work in Temp2"
grep -q "First=1" "$root/h/Temp/RegAdd.INI" || fail "the second start changed the first instance's address tables"
[ -f "$root/h/Temp2/RegAdd.INI" ] || fail "the second instance has no address tables of its own"
[ "$(cat "$root/h/cbEditor/RegAdd.INI" "$root/h/cbEditor/RlyAdd.INI" "$root/h/Ini/SPBList.lst" "$root/h/Inie/SPBList.lst" | cksum)" = "$installed" ] ||
  fail "an instance wrote the installed address tables or operand list"
for f in Ini/RegAdd.ini Ini/RlyAdd.ini Inie/RegAdd.ini Inie/RlyAdd.ini; do
  [ ! -e "$root/h/$f" ] || fail "an instance wrote $f"
done

# 2. Two data homes, one configuration.
# The first closes by itself well after the second is done, also on a loaded
# machine where a start takes many seconds.
KDTQ_HOME="$root/ha/" KDTQ_CONFIG_HOME="$root/c2/" KDTQ_AUTOCLOSE_MS=45000 "$prog" &
a=$!
wait_for "$root/ha/.instances/$lock"
KDTQ_HOME="$root/hb/" KDTQ_CONFIG_HOME="$root/c2/" KDTQ_AUTOCLOSE_MS=300 "$prog"
grep -qF "WorkDir=sz:$root/hb/Temp/" "$root/c2/HalvardOstrel/TqSeriesWorkdesk.ini" ||
  fail "the second start did not rewrite the shared work folder value"
kill -0 $a 2>/dev/null || fail "the first instance ended before the second was done (too slow a machine?)"
wait $a
grep -q "NormalEnd=1" "$root/ha/Temp/User.ini" || fail "the first instance's settings did not reach its own work folder"
[ -f "$root/hb/Temp/User.ini" ] || fail "the second instance wrote no settings"
echo "two instances kept their numbers and work folders"
