#!/usr/bin/env bash
# The completion offers, in order, the commands sluvara-cli --help lists, and
# help.
#   completion-names-commands.sh SLUVARA-CLI COMPLETION
set -euo pipefail
cli=$1 completion=$2
listed=$("$cli" --help | sed -n '/^commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' | tr '\n' ' ')
[ -n "$listed" ] || { echo "sluvara-cli --help lists no commands"; exit 1; }
offered=$(sed -n 's/^ *local commands="\(.*\)"$/\1/p' "$completion")
if [ "$offered" != "${listed}help" ]; then
  echo "$(basename "$completion") offers '$offered'"
  echo "sluvara-cli --help lists '${listed}help'"
  exit 1
fi
