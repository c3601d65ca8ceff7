#!/usr/bin/env bash
# Builds the suite, creates the embedded database with dictionaries and demo
# data when there is none yet, and starts EntryDesk on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

bin=build/bin
created=$("$bin/tolma" init --if-missing)
echo "$created"
if [[ "$created" == *"создана"* ]]; then
  "$bin/tolma" demo --persons "${TOLMA_DEMO_PERSONS:-5000}" --seed 1
  "$bin/tolma" check
fi

if [[ -x "$bin/EntryDesk" ]]; then
  exec "$bin/EntryDesk" "$@"
fi
echo "База данных готова. Программа EntryDesk ещё не собрана в этой версии."
