#!/bin/sh
# The shared library defines exactly the six exported functions and nothing else, each under the
# version node LDGRAPH_1.0 of src/api/ldgraph.map.
set -eu
lib="$1"
expected="CreateCrossReference CreateTextFile GetNumberFolio LoadFile ReleaseProgram SetConstraint"
symbols=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVWtdbr]$/ {print $3}')
actual=$(echo "$symbols" | sed 's/@.*//' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
    echo "exported: $actual"
    echo "expected: $expected"
    exit 1
fi
versioned=$(objdump -T "$lib" | awk '$NF ~ /^(CreateCrossReference|CreateTextFile|GetNumberFolio|LoadFile|ReleaseProgram|SetConstraint)$/ && $(NF-1) == "LDGRAPH_1.0"' | wc -l)
if [ "$versioned" -ne 6 ]; then
    echo "only $versioned of the six functions carry the version LDGRAPH_1.0:"
    objdump -T "$lib"
    exit 1
fi
echo "exports: $actual (LDGRAPH_1.0)"
