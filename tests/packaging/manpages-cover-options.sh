#!/usr/bin/env bash
# Every option that a command's --help names is described in the manual page,
# and so is every command: a new option cannot go undocumented.
#   manpages-cover-options.sh SLUVARA-CLI SLUVARA-CLI.1 SLUVARA SLUVARA.1
set -euo pipefail
cli=$1 cliPage=$2 app=$3 appPage=$4
status=0
covers() {  # covers PAGE OPTION WHERE
  local escaped=${2//-/\\\\-}
  if ! grep -q -- "$escaped" "$1"; then
    echo "$(basename "$1") does not describe $2 ($3)"
    status=1
  fi
}
for command in compute analyze show report plot batch design rating culvert culvert-curve serve help; do
  covers "$cliPage" "$command" "a command"
done
for command in compute analyze show report plot batch design rating culvert culvert-curve serve; do
  for option in $("$cli" help "$command" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    covers "$cliPage" "$option" "sluvara-cli $command"
  done
done
for option in $("$cli" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  covers "$cliPage" "$option" "sluvara-cli"
done
for option in $("$app" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  covers "$appPage" "$option" "sluvara"
done
exit $status
