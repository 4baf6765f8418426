#!/usr/bin/env bash
# Writes the golden pictures under tests/golden/ (and the documentation
# pictures made by the same tests) anew, after a look was changed on purpose.
# An optional argument is a GoogleTest filter, e.g. tools/bless.sh 'WidgetGallery*'.
# Review the pictures (git diff shows which changed) before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
cmake -S . -B "$dir" -G Ninja >/dev/null
cmake --build "$dir" --target nx320_tests
NX_BLESS=1 "$dir/tests/nx320_tests" --gtest_filter="${1:-*}" --gtest_brief=1
git status --short tests/golden docs
