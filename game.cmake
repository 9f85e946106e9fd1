# The game: one static library on top of the engine, in layers that only include downwards.
# Lowest first: app/ the foundation (shared state, host bridge and calls, layout, sound names,
# clock, secrets, build settings, parental gate, web-address check, scene routes); ads/ the ad
# networks; loading/ the splash and loading screens; panel/ the step panel; kitchen/ the kitchen
# and its stages; home/ the home screen; launch/ the application object, the natives exported
# to the host and the registration of the routes. tests/layers checks the order.
# Sources are globbed per folder so each subsystem can grow without touching this file.
set(TORTIVO_GAME_LAYERS app ads loading panel kitchen home launch)

# Build settings that differ per published build (never literals in the code).
set(TORTIVO_HOST_ACTIVITY_CLASS_PATH "org/tortivo/game/TortivoActivity" CACHE STRING
  "Host activity class path (slash notation) whose static methods the game calls")
set(TORTIVO_APP_STORE_PAGE "https://play.google.com/store/apps/details?id=org.tortivo.game" CACHE STRING
  "The game's page in the app store")
set(TORTIVO_DEVELOPER_STORE_PAGE "https://play.google.com/store/apps/developer?id=Tortivo" CACHE STRING
  "The developer's page in the app store")
set(TORTIVO_PRIVACY_POLICY_PAGE "https://tortivo.org/privacy" CACHE STRING
  "The privacy-policy page")
# The AppLovin SDK key is a secret and deliberately not a cache variable: it is read at run time
# from TORTIVO_APPLOVIN_SDK_KEY or $XDG_CONFIG_HOME/tortivo/secrets.conf (app/Secrets.hpp).

set(TORTIVO_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/app/BuildSettings.hpp.in
  ${TORTIVO_GENERATED_DIR}/app/BuildSettings.hpp @ONLY)

set(TORTIVO_GAME_SOURCES)
foreach(dir IN LISTS TORTIVO_GAME_LAYERS)
  file(GLOB_RECURSE dir_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND TORTIVO_GAME_SOURCES ${dir_sources})
endforeach()

# The words of every language, one translations file each (assets/strings/), built into the game.
file(GLOB TORTIVO_STRINGS_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/strings/*.txt)
string(REPLACE ";" "|" TORTIVO_STRINGS_ARG "${TORTIVO_STRINGS_FILES}")
add_custom_command(
  OUTPUT ${TORTIVO_GENERATED_DIR}/app/BuiltInStrings.cpp
  COMMAND ${CMAKE_COMMAND} -DOUT=${TORTIVO_GENERATED_DIR}/app/BuiltInStrings.cpp -DFILES=${TORTIVO_STRINGS_ARG}
          -P ${PROJECT_SOURCE_DIR}/cmake/EmbedStrings.cmake
  DEPENDS ${TORTIVO_STRINGS_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedStrings.cmake
  COMMENT "Building the translations into the game"
  VERBATIM)
list(APPEND TORTIVO_GAME_SOURCES ${TORTIVO_GENERATED_DIR}/app/BuiltInStrings.cpp)

add_library(tortivo_game STATIC ${TORTIVO_GAME_SOURCES})
target_include_directories(tortivo_game PUBLIC ${PROJECT_SOURCE_DIR} ${TORTIVO_GENERATED_DIR})
target_link_libraries(tortivo_game PUBLIC tortivo_engine PRIVATE tortivo_warnings)
