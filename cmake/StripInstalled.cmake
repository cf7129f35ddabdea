# Run by `cmake --install` (see src/CMakeLists.txt): the installed program and its
# modules lose their debug sections and symbol tables, whatever the build type (the
# build folder keeps its copies whole for debugging). The dynamic symbols the
# modules call stay. A desktop may read the whole executable before it trusts it:
# KDE Plasma does, on its main thread, before it lists its windows to the program,
# and 130 MB of debug sections held it (and the whole desktop) for seconds.
#   VOSKEN_STRIP        the strip tool (CMAKE_STRIP); nothing is done without one
#   VOSKEN_STRIP_FILES  the installed files, below the prefix
if(NOT VOSKEN_STRIP)
  message(STATUS "No strip tool: the installed program keeps its debug sections")
  return()
endif()
foreach(file IN LISTS VOSKEN_STRIP_FILES)
  set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${file}")
  if(NOT EXISTS "${path}")
    continue()
  endif()
  execute_process(COMMAND "${VOSKEN_STRIP}" "${path}" RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not strip ${path}: ${error}")
  endif()
  message(STATUS "Stripped: ${path}")
endforeach()
