#!/usr/bin/env bash
# bash_test.sh COMPLETION: the bash completion of the four programs, asked as
# bash asks it, in a folder of scripts, a C++ file and a folder.
set -uo pipefail
source "$1" || exit 1
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch game.trd 'two words.trd' game.cpp
mkdir games

failures=0
# expect "WORDS BEFORE THE CURSOR" EXPECTED...: the words end with the one
# being completed (empty for a new word); the offers are compared as a set,
# as bash sorts them before it shows them.
expect() {
  local line=$1
  shift
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line} COMPREPLY=()
  _trundlet
  local got expected
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' '|')
  expected=$(printf '%s\n' "$@" | sort | tr '\n' '|')
  [[ $# -eq 0 ]] && expected='|'
  [[ ${#COMPREPLY[@]} -eq 0 ]] && got='|'
  if [[ $got != "$expected" ]]; then
    echo "'$line' offered $got, expected $expected" >&2
    failures=$((failures + 1))
  fi
}

# Options, each program its own.
expect 'trundlet --q' --quiet
expect 'trundlet --line' --line-directives --line-directives=
expect 'trundlet-run --c' --cxx-flag --cxx-flag= --clear-cache
expect 'trundlet-run --o' --output --output=
expect 'trundlet-format --' --in-place --check --diff --help --version --
expect 'trundlet-format -' -i --in-place --check --diff -h --help --version --
expect 'trundlet-lsp --' --stdio --check --help --version --
# A script where a script goes: .trd files and folders; any file for OUTPUT.
expect 'trundlet ' game.trd 'two words.trd' games
expect 'trundlet --quiet game.trd ' game.cpp game.trd games 'two words.trd'
expect 'trundlet-format -i g' game.trd games
expect 'trundlet-run --strict ' game.trd 'two words.trd' games
# trundlet-run: a compiler flag offers nothing, and after the script every
# word is the program's, an option-like one too.
expect 'trundlet-run --cxx-flag '
expect 'trundlet-run --cxx-flag -O0 g' game.trd games
expect 'trundlet-run game.trd g' game.cpp game.trd games
expect 'trundlet-run game.trd --st'
# -o takes any file for PROGRAM, and the script comes after it.
expect 'trundlet-run -o g' game.cpp game.trd games
expect 'trundlet-run -o game ' game.trd 'two words.trd' games
# After "--" a word that starts with a hyphen is a file's name.
expect 'trundlet-format -- --c'
expect 'trundlet-lsp '
expect 'trundlet-lsp --check ' game.trd 'two words.trd' games

for command in trundlet trundlet-run trundlet-format trundlet-lsp; do
  complete -p "$command" >/dev/null 2>&1 || { echo "no completion for $command" >&2; failures=$((failures + 1)); }
done
if ((failures)); then exit 1; fi
echo "bash completion: as expected"
