# Finds every outside library. A missing one stops the configure step with one line
# naming the Debian package that brings it (scripts/setup installs them all).
find_package(PkgConfig QUIET)
if(NOT PkgConfig_FOUND)
  message(FATAL_ERROR "pkg-config not found: install the Debian package 'pkg-config' (or run scripts/setup)")
endif()

function(tortivo_require_pkg target module debian_package)
  pkg_check_modules(${target} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${target}_FOUND)
    message(FATAL_ERROR "${module} not found: install the Debian package '${debian_package}' (or run scripts/setup)")
  endif()
endfunction()

tortivo_require_pkg(CAIRO cairo libcairo2-dev)
tortivo_require_pkg(LIBPNG libpng libpng-dev)
tortivo_require_pkg(ZLIB zlib zlib1g-dev)
tortivo_require_pkg(LIBDEFLATE libdeflate libdeflate-dev)

# rapidxml is headers only, with no pkg-config file: it is looked for where the compiler looks
# anyway, so that no build (the browser's neither) gets the system's whole include folder.
include(CheckIncludeFileCXX)
check_include_file_cxx(rapidxml/rapidxml.hpp TORTIVO_HAVE_RAPIDXML)
if(NOT TORTIVO_HAVE_RAPIDXML)
  message(FATAL_ERROR "rapidxml/rapidxml.hpp not found: install the Debian package 'librapidxml-dev' (or run scripts/setup)")
endif()

if(TORTIVO_BUILD_DESKTOP)
  tortivo_require_pkg(SDL2 sdl2 libsdl2-dev)
  tortivo_require_pkg(SDL2_MIXER SDL2_mixer libsdl2-mixer-dev)
endif()

find_library(MP3LAME_LIBRARY mp3lame)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h)
if(NOT MP3LAME_LIBRARY OR NOT MP3LAME_INCLUDE_DIR)
  message(FATAL_ERROR "libmp3lame not found: install the Debian package 'libmp3lame-dev' (or run scripts/setup)")
endif()
find_library(ESPEAKNG_LIBRARY espeak-ng)
find_path(ESPEAKNG_INCLUDE_DIR espeak-ng/speak_lib.h)
if(NOT ESPEAKNG_LIBRARY OR NOT ESPEAKNG_INCLUDE_DIR)
  message(FATAL_ERROR "libespeak-ng not found: install the Debian package 'libespeak-ng-dev' (or run scripts/setup)")
endif()

set(CMAKE_FIND_PACKAGE_PREFER_CONFIG ON)
find_package(Threads REQUIRED)
if(TORTIVO_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest not found: install the Debian packages 'libgtest-dev libgmock-dev' (or run scripts/setup)")
  endif()
endif()
if(TORTIVO_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    message(FATAL_ERROR "Google Benchmark not found: install the Debian package 'libbenchmark-dev' (or run scripts/setup)")
  endif()
endif()

# The Android glue builds against the JDK's jni.h and its contract test runs on the JDK's JVM.
find_package(JNI QUIET COMPONENTS JVM)
find_package(Java QUIET COMPONENTS Development Runtime)
if(NOT JNI_FOUND OR NOT Java_FOUND)
  message(FATAL_ERROR "the JDK (jni.h, javac, java) not found: install the Debian package 'default-jdk-headless' (or run scripts/setup)")
endif()
