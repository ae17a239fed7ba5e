#!/usr/bin/env bash
# The changelog names every command that sluvara-cli --help lists, each as
# an item of its own ("    - compute: ...").
#   changelog-names-commands.sh SLUVARA-CLI CHANGELOG
set -euo pipefail
cli=$1 changelog=$2
commands=$("$cli" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || { echo "sluvara-cli --help lists no commands"; exit 1; }
status=0
for command in $commands; do
  if ! grep -q -- "^    - $command: " "$changelog"; then
    echo "$(basename "$changelog") does not name the command $command"
    status=1
  fi
done
exit $status
