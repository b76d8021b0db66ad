# Writes the text of IN as a C++ string view named IDENT into the header OUT.
# Bytes go out as hex escapes in chunks, so any content (quotes, accents, raw-string
# delimiters) survives unchanged.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" n)
set(body "")
set(pos 0)
while(pos LESS n)
  string(SUBSTRING "${hex}" ${pos} 160 chunk)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
  string(APPEND body "    \"${chunk}\"\n")
  math(EXPR pos "${pos} + 160")
endwhile()
if(body STREQUAL "")
  set(body "    \"\"\n")
endif()
file(WRITE "${OUT}.tmp" "// Generated from ${IN}; do not edit.\n#pragma once\n#include <string_view>\nnamespace embedded {\ninline constexpr char ${IDENT}_data[] =\n${body};\ninline constexpr std::string_view ${IDENT}{${IDENT}_data, sizeof(${IDENT}_data) - 1};\n}  // namespace embedded\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
