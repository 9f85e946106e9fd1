# Runs a JVM test (MAIN_CLASS) on the JVM with JNI checking on. Fails when the test fails and when
# the checker (or a sanitizer) prints any complaint, even if the test itself passed: a JNI misuse
# that happens to work on this JVM may crash on a device. The library's own report of an
# exception it found left pending (a lookup that failed without clearing it) counts too.
#
# Expects JAVA, CLASSPATH (":"-separated), MAIN_CLASS, VARIANT, LIBRARY, PROBE and WORK_DIR. May be
# empty: REAL_TIME_SLACK (seconds a real-time check may run late);
# ASSETS (the picture and sound pack); LIBLOG_DIR (a folder with a stand-in liblog.so, which
# writes what the library logs to logcat.txt in WORK_DIR); PRELOAD (a sanitizer runtime to load
# before the JVM) with SANITIZER_OPTIONS_NAME and SANITIZER_OPTIONS (its options variable and
# value).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
# The game's store and secrets file live under the home folders: keep them inside this run.
set(ENV{HOME} "${WORK_DIR}")
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/config")
set(ENV{XDG_DATA_HOME} "${WORK_DIR}/data")

set(logcat "")
if(LIBLOG_DIR)
  set(ENV{LD_LIBRARY_PATH} "${LIBLOG_DIR}")
  set(logcat "${WORK_DIR}/logcat.txt")
  set(ENV{TORTIVO_FAKE_LOGCAT} "${logcat}")
endif()
if(PRELOAD)
  set(ENV{LD_PRELOAD} "${PRELOAD}")
  set(ENV{${SANITIZER_OPTIONS_NAME}} "${SANITIZER_OPTIONS}")
endif()

execute_process(
  COMMAND "${JAVA}" -Xcheck:jni -Djava.awt.headless=true
          "-Dtortivo.variant=${VARIANT}" "-Dtortivo.library=${LIBRARY}" "-Dtortivo.probe=${PROBE}"
          "-Dtortivo.workDir=${WORK_DIR}" "-Dtortivo.assets=${ASSETS}"
          "-Dtortivo.logcat=${logcat}" "-Dtortivo.realTimeSlack=${REAL_TIME_SLACK}" -cp "${CLASSPATH}" ${MAIN_CLASS}
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  TIMEOUT 300)
message("${out}")
if(err)
  message("${err}")
endif()

foreach(stream out err)
  if(${stream} MATCHES "WARNING[^\n]*|FATAL ERROR in native method[^\n]*|[^\n]*left pending before calling[^\n]*")
    message(FATAL_ERROR "the JVM run printed a complaint: ${CMAKE_MATCH_0}")
  endif()
endforeach()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${MAIN_CLASS} failed (${result})")
endif()
