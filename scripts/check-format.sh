#!/usr/bin/env bash
# Fails when a C++ source file differs from the project's .clang-format style.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every C++ file follows .clang-format"
