# Writes a C++ source that holds the game's pictures as resources 101 to 133 of type "CUSTOM".
# Run as: cmake -DRES_DIR=<dir> -DOUT=<file.cpp> -P EmbedResources.cmake
set(body "")
set(table "")
foreach(id RANGE 101 133)
  set(file "${RES_DIR}/${id}.jpg")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "missing picture ${file}")
  endif()
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" len)
  math(EXPR size "${len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND body "const std::uint8_t r${id}[${size}] = {\n${bytes}};\n")
  string(APPEND table "        {${id}, \"CUSTOM\", r${id}, sizeof r${id}},\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from src/resources by cmake/EmbedResources.cmake; do not edit.
#include \"ui/toolkit/Services.h\"

namespace {
${body}
} // namespace

const std::vector<tk::Resource>& tk::EmbeddedResources() {
    static std::vector<tk::Resource> table = {
${table}    };
    return table;
}
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
