#!/usr/bin/env bash
# Runs the bash completion of marlovan-cli for a table of command lines, and checks it
# offers every option that each command's --help lists.
# usage: completion_test.sh COMPLETION_FILE MARLOVAN_CLI
set -uo pipefail
completion=$1 cli=$2

source /usr/share/bash-completion/bash_completion 2>/dev/null || {
    echo "skipped: bash-completion is not installed"
    exit 0
}
source "$completion"

failures=0
# complete WORDS...: what the completion offers for the last word, sorted, one line.
complete_line() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _marlovan_cli marlovan-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() { # expect "OFFERED" WORDS...
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    if [ "$got" = "$want" ]; then
        echo "ok: $* -> $got"
    else
        echo "FAILED: $* -> '$got', expected '$want'"
        failures=$((failures + 1))
    fi
}

expect "decode defaults" marlovan-cli de
expect "--version" marlovan-cli --v
expect "--simulate" marlovan-cli --s
expect "info" marlovan-cli --simulate in
expect "--simulate --strict" marlovan-cli send --s
expect "--force" marlovan-cli send --f
expect "--help --plain-serial --port --simulate --verbose" marlovan-cli flash --
expect "--verbose" marlovan-cli flash firmware.bin --v
expect "--help" marlovan-cli decode --
expect "watch" marlovan-cli wa
expect "--help --simulate" marlovan-cli ports --

# Every option each command's own help names is offered after "COMMAND --".
commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && /^  [a-z]/ {print $1}')
[ -n "$commands" ] || { echo "FAILED: no commands in marlovan-cli --help"; failures=$((failures + 1)); }
for command in $commands; do
    helped=$("$cli" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ' | sed 's/ $//')
    expect "$helped" marlovan-cli "$command" --
done
helped=$("$cli" --help | sed '/^Subcommands:/,$d' | grep -o -- '--[a-z][a-z-]*' | sort -u | tr '\n' ' ' | sed 's/ $//')
expect "$helped" marlovan-cli --

[ "$failures" -eq 0 ]
