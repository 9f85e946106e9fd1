# Lays the page's offline pieces into the web build's folder, after the program and the pack:
#
#   cmake -DWEB_DIR=<build/web> -DSHELL_DIR=<platform/web/shell> -P install_shell.cmake
#
# sw.js gets a stamp made of the contents of the files it caches, so a build that changes any
# of them installs a new service worker with a new cache, and a build that changes nothing
# keeps the players' cache as it is. The manifest is copied as it stands. The icons are the
# build's to draw (icons/icon-192.png and icons/icon-512.png); a missing one is an error here,
# since the worker's install would fail on it in every browser.
cmake_minimum_required(VERSION 3.20)

foreach(var WEB_DIR SHELL_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_shell.cmake: -D${var}=... is needed")
  endif()
endforeach()

file(COPY ${SHELL_DIR}/manifest.webmanifest DESTINATION ${WEB_DIR})

set(cached index.html tortivo.js tortivo.wasm tortivo.data manifest.webmanifest
           icons/icon-192.png icons/icon-512.png)
set(hashes "")
foreach(f IN LISTS cached)
  if(NOT EXISTS ${WEB_DIR}/${f})
    message(FATAL_ERROR "install_shell.cmake: ${WEB_DIR}/${f} is missing; the service worker caches it")
  endif()
  file(SHA256 ${WEB_DIR}/${f} h)
  string(APPEND hashes "${f}=${h}\n")
endforeach()
file(READ ${SHELL_DIR}/sw.js sw_source)
string(SHA256 TORTIVO_WEB_STAMP "${hashes}${sw_source}")
string(SUBSTRING ${TORTIVO_WEB_STAMP} 0 16 TORTIVO_WEB_STAMP)
configure_file(${SHELL_DIR}/sw.js ${WEB_DIR}/sw.js @ONLY)
message(STATUS "service worker stamp ${TORTIVO_WEB_STAMP}")
