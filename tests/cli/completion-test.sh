#!/usr/bin/env bash
# pellucor-cli's bash completion as bash runs it: verbs, each verb's options, format names, and
# the setting names that `settings get` takes (from the real program).
#   completion-test.sh COMPLETION_SCRIPT PELLUCOR_CLI
set -euo pipefail
shopt -s extglob
PATH="$(dirname "$2"):$PATH"
HOME=$(mktemp -d /tmp/pellucor-completion-XXXXXX)
export HOME XDG_CONFIG_HOME="$HOME/config"
trap 'rm -rf "$HOME"' EXIT
# shellcheck source=/dev/null
source "$1"
failures=0
expect() {  # expect "WORDS..." "WANTED": the completion of the last word holds every wanted word
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _pellucor_cli
  for want in $2; do
    if ! printf '%s\n' "${COMPREPLY[@]}" | grep -qx -- "$want"; then
      echo "completing '$1': '$want' missing from: ${COMPREPLY[*]}"
      failures=$((failures + 1))
    fi
  done
}
expect "pellucor-cli co" "convert"
expect "pellucor-cli convert --f" "--format"
# Every format the program converts to, as its help names them ("mpeg, mp4 ... or mp3").
expect "pellucor-cli convert --format " "$("$2" convert --help 2>&1 | grep -A2 -- '--format' | grep -o 'format: [^(]*' | cut -d: -f2 | tr ',' ' ' | sed 's/ or / /')"
expect "pellucor-cli convert --format " "mpeg mp3"
expect "pellucor-cli watch --" "--in --out --log --subdir --queue --poll"
expect "pellucor-cli worker --cl" "--claim-timeout"
expect "pellucor-cli settings get MP4C" "MP4CbbIdx MP4Compression"
expect "pellucor-cli convert --jobs " ""
[ "${#COMPREPLY[@]}" -eq 0 ] || { echo "--jobs takes a number, yet completion offered: ${COMPREPLY[*]}"; failures=$((failures + 1)); }
# Every option a verb's own help names is offered, so that the two cannot drift apart.
for verb in settings convert presets language watch worker queue; do
  expect "pellucor-cli $verb --" "$("$2" "$verb" --help 2>&1 | grep -E '^  (-[a-z], )?--' | grep -o -- '--[a-z][a-z-]*' | tr '\n' ' ')"
done
[ "$failures" -eq 0 ]
