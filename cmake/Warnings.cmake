# Every target of ours gets the same strict warnings; third-party headers come in as SYSTEM.
add_library(tortivo_warnings INTERFACE)
target_compile_options(tortivo_warnings INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 warns "-Wrestrict" inside libstdc++'s own std::string code (basic_string::_M_replace,
# through char_traits::copy) wherever an assignment, insert or replace of a short literal is
# inlined: GCC bug 105329, fixed in GCC 13. The warning names no line of ours and cannot be
# mended in our code, so it is off for that compiler alone; a real overlapping copy of ours is
# still caught at run time by the AddressSanitizer build (memcpy-param-overlap).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tortivo_warnings INTERFACE -Wno-restrict)
endif()
