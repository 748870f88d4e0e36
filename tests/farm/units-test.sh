#!/usr/bin/env bash
# The farm's systemd units as systemd reads them: no error or warning from systemd-analyze, the
# sandbox in place, and each running the verb it names. The units name /usr/bin/pellucor-cli; the
# check runs them against the built one.
#   units-test.sh UNIT_DIR PELLUCOR_CLI
set -euo pipefail
UNITS=$1
CLI=$2
WORK=$(mktemp -d /tmp/pellucor-units-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
for unit in pellucor-watch pellucor-worker; do
  sed "s|/usr/bin/pellucor-cli|$CLI|" "$UNITS/$unit.service" >"$WORK/$unit.service"
  for key in NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes EnvironmentFile=; do
    grep -q "^$key" "$WORK/$unit.service" || { echo "$unit: no $key"; exit 1; }
  done
done
grep -q "pellucor-cli watch " "$UNITS/pellucor-watch.service" || { echo "the watcher's unit does not watch"; exit 1; }
grep -q "pellucor-cli worker " "$UNITS/pellucor-worker.service" || { echo "the worker's unit does not work"; exit 1; }
if ! systemd-analyze verify --man=no "$WORK/pellucor-watch.service" "$WORK/pellucor-worker.service" \
  >"$WORK/verify.log" 2>&1 || [ -s "$WORK/verify.log" ]; then
  cat "$WORK/verify.log"
  exit 1
fi
echo "both units verified"
