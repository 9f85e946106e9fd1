# cmake -DOUT=file.cpp -DFILES="a.txt|b.txt" -P EmbedStrings.cmake
# Writes a C++ source holding every translations file as one string (see app/BuiltInStrings.hpp).
string(REPLACE "|" ";" files "${FILES}")
set(entries "")
foreach(f IN LISTS files)
  get_filename_component(code "${f}" NAME_WE)
  file(READ "${f}" text)
  if(text MATCHES "\\)tortivo_words\"")
    message(FATAL_ERROR "${f}: the text )tortivo_words\" cannot be built in")
  endif()
  string(APPEND entries "    {\"${code}\", R\"tortivo_words(${text})tortivo_words\"},\n")
endforeach()
list(LENGTH files count)
file(WRITE "${OUT}.new" "// Generated from assets/strings/*.txt by cmake/EmbedStrings.cmake; edit those files instead.\n"
  "#include \"app/BuiltInStrings.hpp\"\n\n"
  "const BuiltInStrings kBuiltInStrings[] = {\n${entries}};\n"
  "const std::size_t kBuiltInStringsCount = ${count};\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
