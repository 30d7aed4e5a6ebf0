# Writes the bytes of IN as a C++ array NAME of std::uint8_t into OUT.
# cmake -DIN=file -DOUT=file.cpp -DNAME=identifier -P embed_bytes.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" body "${body}")
file(WRITE "${OUT}" "// Made at build time from ${IN}; not to be edited.\n#include <cstddef>\n#include <cstdint>\n\nextern const std::size_t ${NAME}Size = ${size};\nextern const std::uint8_t ${NAME}[] = {\n${body}\n};\n")
