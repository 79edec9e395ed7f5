#!/bin/sh
# Runs design1 on the 5th-order Butterworth low-pass example, interactively, in a scratch
# folder with a stand-in for the next program of the suite (QR.EXE), so that the run ends
# cleanly. Press Enter at each of the three "PRESS <RET> TO CONTINUE ?" pauses.
# Usage: examples/demo.sh BUILD_FOLDER
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_FOLDER" >&2
  exit 2
fi
build=$(cd "$1" 2>/dev/null && pwd) || build=$1
program=$build/design1/design1
if [ ! -x "$program" ]; then
  echo "$0: $program not found; build the suite first" >&2
  exit 1
fi
examples=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$examples/butterworth5_lowpass.tfile" "$scratch/TFILE"
cat >"$scratch/QR.EXE" <<'STANDIN'
#!/bin/sh
echo "(QR.EXE stand-in: the next program of the suite would start here.)"
STANDIN
chmod +x "$scratch/QR.EXE"
cd "$scratch"
"$program"
