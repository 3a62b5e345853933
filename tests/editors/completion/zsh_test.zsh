#!/usr/bin/env zsh
# zsh_test.zsh [FOLDER]: the zsh completion in FOLDER (_trundlet), or where
# zsh finds it by itself without FOLDER, asked as a user asks it, with a tab in an interactive zsh on a terminal of its own, in
# a folder of scripts, a C++ file and a folder. What completion offers is
# caught where it is added.
zmodload zsh/zpty || exit 1
folder=${1:+${1:A}}
work=$(mktemp -d) && mkdir $work/scripts && cd $work/scripts || exit 1
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
touch game.trd game.cpp && mkdir games
offers=$work/offers
zpty shell zsh -f -i
zpty -w shell "PS1='> '; fpath=($folder \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell "compadd() { local -a hits; builtin compadd -O hits \"\$@\"; print -rl -- \$hits >> $offers; builtin compadd \"\$@\" }"
# A tab completes, then says so: keys typed ahead of a completion's end make
# it stop early, so the next key waits for that word.
zpty -w shell "_complete_and_say() { _main_complete; print -r -- COMPLETED >> $offers }"
zpty -w shell "zle -C complete-and-say complete-word _complete_and_say; bindkey '^I' complete-and-say"

integer failures=0
# expect "LINE" OFFER...: a tab at the end of LINE offers these, as a set.
expect() {
  local line=$1 got expected
  shift
  : >| $offers
  zpty -w -n shell "$line"$'\t'
  integer waited=0
  until [[ $(<$offers) == *COMPLETED* ]] || ((waited++ > 200)); do sleep 0.05; done
  zpty -w -n shell $'\x15'  # Ctrl-U: the line goes
  got=${(j:|:)${(ou)${(f)"$(<$offers)"}:#COMPLETED}}
  expected=${(j:|:)${(ou)@}}
  if [[ $got != $expected ]]; then
    print -r -- "'$line' offered $got, expected $expected" >&2
    failures+=1
  fi
}

expect 'trundlet --q' --quiet
expect 'trundlet-run --c' --clear-cache --cxx-flag
expect 'trundlet-run --w' --watch
expect 'trundlet-run -o ' game.cpp game.trd games
expect 'trundlet-format --d' --diff
expect 'trundlet-lsp --' --check --help --stdio --version
# A script where a script goes, any file for trundlet's OUTPUT and for the
# arguments that trundlet-run hands on.
expect 'trundlet ' game.trd games
expect 'trundlet game.trd ' game.cpp game.trd games
expect 'trundlet-format -i ' game.trd games
expect 'trundlet-run game.trd ' game.cpp game.trd games
# -i, --check and --diff exclude each other.
expect 'trundlet-format --check --' --help --version
((failures)) && exit 1
print "zsh completion: as expected"
