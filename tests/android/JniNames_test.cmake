# Run with `cmake -DSOURCE_DIR=<repo> -P`: the native-name prefixes for a table of class paths,
# against names worked out by hand from the JNI rules.
include(${SOURCE_DIR}/platform/android/JniNames.cmake)

set(failures 0)
function(expect_prefix classPath expected)
  tortivo_jni_native_prefix(got "${classPath}")
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "prefix of '${classPath}': expected '${expected}', got '${got}'")
  endif()
endfunction()

expect_prefix("org/tortivo/game/TortivoActivity" "Java_org_tortivo_game_TortivoActivity_")
expect_prefix("com/my_studio/cake_2/Main" "Java_com_my_1studio_cake_12_Main_")
expect_prefix("org/example/Outer$Inner" "Java_org_example_Outer_00024Inner_")
expect_prefix("Activity" "Java_Activity_")
expect_prefix("a1/_/B" "Java_a1__1_B_")

function(expect_parts classPath expectedPackage expectedName)
  tortivo_java_class_parts(package name "${classPath}")
  if(NOT package STREQUAL expectedPackage OR NOT name STREQUAL expectedName)
    message(SEND_ERROR "parts of '${classPath}': expected '${expectedPackage}' '${expectedName}', "
                       "got '${package}' '${name}'")
  endif()
endfunction()

expect_parts("org/tortivo/game/TortivoActivity" "org.tortivo.game" "TortivoActivity")
expect_parts("Activity" "" "Activity")
