# Writes the built-in glyph sets into a C++ file, so the tool carries the very texts that are
# installed in share/ldgraph/glyphs.
#   OUT      the file to write
#   ASCII    the ASCII set
#   UNICODE  the box-drawing set
cmake_minimum_required(VERSION 3.25)

function(embed variable file result)
    file(READ "${file}" hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\"\\\\x\\1\" " pieces "${hex}")
    string(REGEX REPLACE "((\"[^\"]*\" ){16})" "\\1\n    " pieces "${pieces}")
    set(${result} "extern const char ${variable}[];\nconst char ${variable}[] =\n    ${pieces}\"\";\n" PARENT_SCOPE)
endfunction()

embed(kLdcliAsciiGlyphs "${ASCII}" ascii)
embed(kLdcliUnicodeGlyphs "${UNICODE}" unicode)
file(WRITE "${OUT}.new" "// Generated from the glyph files by EmbedGlyphs.cmake.\n${ascii}\n${unicode}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
