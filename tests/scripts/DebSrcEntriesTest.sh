#!/usr/bin/env bash
# Each folder of deb-src-entries/ holds a machine's apt folder (etc/) and the source entries
# scripts/deb-src-entries.sh must derive from it (expected), compared byte for byte.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=$here/../../scripts/deb-src-entries.sh
failed=0
for case in "$here"/deb-src-entries/*/; do
    name=$(basename "$case")
    if diff -u "$case/expected" <("$script" "$case/etc"); then
        echo "ok: $name"
    else
        echo "FAILED: $name"
        failed=1
    fi
done
exit $failed
