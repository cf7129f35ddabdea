# vosken_library(<name> <folder below src> [USES <folder>...] [EXCLUDE_DIRS <sub>...]
#                [EXCLUDE_REGEX <regex>...] [PUBLIC_LIBS <target>...])
# Each library is made of every source below its folder, so adding a class means
# adding its two files, nothing more. EXCLUDE_DIRS leaves out sub-folders that are
# libraries of their own; EXCLUDE_REGEX leaves out matching paths.
# USES names the folders below src whose headers the library's sources may include
# (its own folder always); an include from any other folder fails the build.
# A library with no source yet (its folder may not exist) is an interface library,
# so the ones that link it need not change when it gets its first class.
function(vosken_library name folder)
  cmake_parse_arguments(ARG "" "" "USES;EXCLUDE_DIRS;EXCLUDE_REGEX;PUBLIC_LIBS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  foreach(sub IN LISTS ARG_EXCLUDE_DIRS)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${sub}/")
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    return()
  endif()

  add_library(${name} STATIC ${sources})
  # Qt's code generator reruns when a header it has read changes, not when a
  # class is added to the folder: when the list of sources differs from the
  # last one, its stamp is removed so the next build runs it again.
  set(list_file ${CMAKE_BINARY_DIR}/source-lists/${name}.txt)
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL "${sources}")
    file(WRITE ${list_file} "${sources}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})

  # The folder rules, checked before anything of the library is compiled.
  list(JOIN ARG_USES "|" uses)
  list(JOIN ARG_EXCLUDE_DIRS "|" excluded)
  set(stamp ${CMAKE_BINARY_DIR}/include-rules/${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${CMAKE_SOURCE_DIR}/src -DFOLDER=${folder}
            "-DALLOWED=${uses}" "-DEXCLUDE=${excluded}" -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking what src/${folder} includes"
    VERBATIM)
  add_custom_target(${name}_include_rules DEPENDS ${stamp})
  add_dependencies(${name} ${name}_include_rules)
endfunction()
