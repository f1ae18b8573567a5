# Writes the double-size pictures, rendered PNG files, into one C++ source as
# byte arrays with a table by picture name (cmake -P, at build time):
#   cmake -DOUTPUT=pictures_2x.inc -DPICTURES="a.png|b.png" -P embed_pictures.cmake
# SPDX-License-Identifier: GPL-3.0-or-later
string(REPLACE "|" ";" PICTURES "${PICTURES}")
set(table "")
set(arrays "")
foreach(png ${PICTURES})
  get_filename_component(name ${png} NAME_WE)
  file(READ ${png} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char k_${name}[] = {\n    ${bytes}\n};\n")
  string(APPEND table "    {\"${name}\", k_${name}, sizeof k_${name}},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from resources/svg by resources/embed_pictures.cmake: the\n"
  "// double-size pictures as PNG data, by name.\n${arrays}\n"
  "const CDoubleSizePicture kDoubleSizePictures[] = {\n${table}};\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
