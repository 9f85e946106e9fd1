# Names the JVM looks for when it links a native method: "Java_", the class in slash notation
# with every character escaped, "_", the escaped method name. The host activity's class path is
# a build setting, so these names are computed at configure time rather than written down.

# Escapes a class path or a method name the way the JVM mangles the short names of natives:
# letters and digits stay, "/" becomes "_", "_" becomes "_1", "[" "_3", and any other character
# its UTF-16 code in four lower-case hex digits after "_0" ("$" of a nested class: "_00024").
function(tortivo_jni_escape out text)
  string(LENGTH "${text}" length)
  if(length EQUAL 0)
    message(FATAL_ERROR "tortivo_jni_escape: empty name")
  endif()
  set(escaped "")
  math(EXPR last "${length} - 1")
  foreach(i RANGE 0 ${last})
    string(SUBSTRING "${text}" ${i} 1 c)
    if(c MATCHES "^[A-Za-z0-9]$")
      string(APPEND escaped "${c}")
    elseif(c STREQUAL "/")
      string(APPEND escaped "_")
    elseif(c STREQUAL "_")
      string(APPEND escaped "_1")
    elseif(c STREQUAL "[")
      string(APPEND escaped "_3")
    else()
      string(HEX "${c}" hex)
      string(LENGTH "${hex}" hexLength)
      if(NOT hexLength EQUAL 2)
        message(FATAL_ERROR "tortivo_jni_escape: '${text}' holds a character outside ASCII; "
                            "write the class path in ASCII")
      endif()
      string(APPEND escaped "_000${hex}")
    endif()
  endforeach()
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# The prefix every native of a class shares: "Java_<escaped class path>_". A class path in dot
# notation is refused: the JVM would never find natives named after it.
function(tortivo_jni_native_prefix out classPath)
  if(classPath MATCHES "[.]")
    message(FATAL_ERROR "host activity class path '${classPath}' must use slash notation "
                        "(org/example/Activity), not dots")
  endif()
  if(classPath MATCHES "^/|/$|//")
    message(FATAL_ERROR "host activity class path '${classPath}' has an empty package or class name")
  endif()
  tortivo_jni_escape(escaped "${classPath}")
  set(${out} "Java_${escaped}_" PARENT_SCOPE)
endfunction()

# Splits a slash-notation class path into its Java package ("org.example", empty for the
# default package) and its simple class name ("Activity").
function(tortivo_java_class_parts outPackage outName classPath)
  string(FIND "${classPath}" "/" slash REVERSE)
  if(slash EQUAL -1)
    set(${outPackage} "" PARENT_SCOPE)
    set(${outName} "${classPath}" PARENT_SCOPE)
  else()
    string(SUBSTRING "${classPath}" 0 ${slash} package)
    math(EXPR nameStart "${slash} + 1")
    string(SUBSTRING "${classPath}" ${nameStart} -1 name)
    string(REPLACE "/" "." package "${package}")
    set(${outPackage} "${package}" PARENT_SCOPE)
    set(${outName} "${name}" PARENT_SCOPE)
  endif()
endfunction()
