#!/bin/sh
# The shared library defines exactly the six exported functions and nothing else.
set -eu
lib="$1"
expected="CreateCrossReference CreateTextFile GetNumberFolio LoadFile ReleaseProgram SetConstraint"
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVWtdbr]$/ {print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
    echo "exported: $actual"
    echo "expected: $expected"
    exit 1
fi
echo "exports: $actual"
