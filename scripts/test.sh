#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test under the Croatian locale
# (a decimal comma), as on the users' machines.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DNK_TESTS=ON
cmake --build build/test -j 2
LANG=hr_HR.UTF-8 LC_ALL=hr_HR.UTF-8 ctest --test-dir build/test --output-on-failure -j 2
