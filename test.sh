#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Debian's Inkscape
# is installed too, for the tests that check merged drawings in it; where it
# cannot be installed those tests skip with a message.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
tools/install-editor.sh || echo "test.sh: Inkscape could not be installed; the tests that run it will skip" >&2
scripts/build.sh
ctest --test-dir build --output-on-failure
