# Copies the page and its icons next to the program (the offline pieces follow, from
# shell/install_shell.cmake).
file(COPY ${SHELL}/index.html DESTINATION ${OUT})
file(MAKE_DIRECTORY ${OUT}/icons)
foreach(size 192 256 512)
  set(icon ${ICONS}/hicolor/${size}x${size}/apps/org.tortivo.game.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "no ${size} px icon at ${icon}: build the native app_icons first (scripts/web does)")
  endif()
  file(COPY_FILE ${icon} ${OUT}/icons/icon-${size}.png)
endforeach()
