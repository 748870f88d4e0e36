#!/usr/bin/env bash
# pellucor-cli's bash completion as bash runs it: verbs, each verb's options, format names, and
# the setting names that `settings get` takes (from the real program), and file and folder names
# with blanks and quotes in them, typed plain, escaped or quoted.
#   completion-test.sh COMPLETION_SCRIPT PELLUCOR_CLI
set -euo pipefail
shopt -s extglob
cli=$(realpath "$2")
PATH="$(dirname "$cli"):$PATH"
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
# Completion of file and folder names. Outside of readline's own completion compopt has nothing
# to change, so the test records what the completion asks of it instead.
compopt() { compopt_asked+=" $*"; }
cd "$HOME"
mkdir "sub dir"
touch "my file 'x'.avi" "it's \"q\".AVI" "my notes.txt"
expect_name() {  # expect_name "WORDS BEFORE" 'TYPED' "WANTED": the one reply for the word as typed
  read -r -a COMP_WORDS <<<"$1"
  COMP_WORDS+=("$2")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  compopt_asked=
  set +e  # as an interactive shell runs it: a step that finds nothing ends nothing
  _pellucor_cli
  set -e
  if [ "${#COMPREPLY[@]}" -ne 1 ] || [ "${COMPREPLY[0]}" != "$3" ]; then
    echo "completing '$1 $2': wanted only '$3', got ${#COMPREPLY[@]}: $(printf '[%s] ' "${COMPREPLY[@]}")"
    failures=$((failures + 1))
  elif [[ $compopt_asked != *"-o filenames"* ]]; then
    echo "completing '$1 $2': bash was not asked to quote the names (compopt:$compopt_asked)"
    failures=$((failures + 1))
  fi
}
expect_name "pellucor-cli convert" 'my' "my file 'x'.avi"
expect_name "pellucor-cli convert" 'my\ f' "my file 'x'.avi"
expect_name "pellucor-cli convert" '"my f' "my file 'x'.avi"
expect_name "pellucor-cli convert" "'my file '\\'" "my file 'x'.avi"
expect_name "pellucor-cli convert" "it\\'s" "it's \"q\".AVI"
expect_name "pellucor-cli convert" '"it'"'"'s \"' "it's \"q\".AVI"
expect_name "pellucor-cli convert" 'su' "sub dir"
expect_name "pellucor-cli convert --output" 'sub\ ' "sub dir"
expect_name "pellucor-cli watch --in" "'sub" "sub dir"
expect_name "pellucor-cli watch --password-file" 'my\ n' "my notes.txt"
# What completion offers first, the program's own help names too.
COMP_WORDS=(pellucor-cli -)
COMP_CWORD=1
_pellucor_cli
for option in "${COMPREPLY[@]}"; do
  grep -q -- "$option" <<<"$("$cli" --help)" || { echo "'pellucor-cli --help' does not name $option"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
