# The browser build has no system libraries but the compiler's own: the header-only Debian
# libraries come in from a folder of their own (the whole of /usr/include would bring the host's
# C library headers in front of emscripten's), and what the desktop takes from cairo, libpng,
# libdeflate and zlib is given by platform/web on the browser's canvas and stb.
set(TORTIVO_WEB_HEADERS ${CMAKE_BINARY_DIR}/web-headers)
file(MAKE_DIRECTORY ${TORTIVO_WEB_HEADERS})
foreach(pair "rapidxml;librapidxml-dev" "stb;libstb-dev")
  list(GET pair 0 dir)
  list(GET pair 1 package)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} not found: install the Debian package '${package}' (or run scripts/setup)")
  endif()
  if(NOT EXISTS ${TORTIVO_WEB_HEADERS}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${TORTIVO_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(tortivo_web_headers INTERFACE)
target_include_directories(tortivo_web_headers SYSTEM INTERFACE ${TORTIVO_WEB_HEADERS}
  ${PROJECT_SOURCE_DIR}/platform/web/compat ${PROJECT_SOURCE_DIR}/platform/web/cairo)
# Exceptions are caught in a few places (a bad settings file, a file system error): keep them.
target_compile_options(tortivo_web_headers INTERFACE -fexceptions)
target_link_options(tortivo_web_headers INTERFACE -fexceptions)
# What the engine's PNG code calls of libpng, libdeflate and zlib, on stb.
# And the desktop C library's random generator, so that a seed plays the same cake.
add_library(tortivo_web_codecs STATIC ${PROJECT_SOURCE_DIR}/platform/web/compat/StbCodecs.cpp
  ${PROJECT_SOURCE_DIR}/platform/web/compat/GlibcRandom.cpp)
target_include_directories(tortivo_web_codecs SYSTEM PRIVATE ${TORTIVO_WEB_HEADERS})
target_link_libraries(tortivo_web_headers INTERFACE tortivo_web_codecs)
# cairo's calls for the overlay and the bars, on the browser's 2D canvas.
file(GLOB TORTIVO_WEB_CANVAS_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/web/cairo/*.cpp)
if(TORTIVO_WEB_CANVAS_SOURCES)
  add_library(tortivo_web_canvas STATIC ${TORTIVO_WEB_CANVAS_SOURCES})
else()
  add_library(tortivo_web_canvas INTERFACE)
endif()
target_include_directories(tortivo_web_canvas SYSTEM INTERFACE ${PROJECT_SOURCE_DIR}/platform/web/cairo)
if(TORTIVO_WEB_CANVAS_SOURCES)
  target_include_directories(tortivo_web_canvas PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform/web/cairo)
endif()
