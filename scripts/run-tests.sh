#!/usr/bin/env bash
# Builds everything and runs all tests. Database tests run on the embedded
# engine and, when TOLMA_TEST_PG names a server ("host:port"), on PostgreSQL too.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)"
