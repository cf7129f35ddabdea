# Each library is made of every source below its folder, so adding a class means
# adding its two files, nothing more. EXCLUDE_REGEX leaves out matching paths.
# A library with no source yet is an interface library, so the ones that link it
# need not change when it gets its first class.
function(vosken_library name dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE_REGEX;PUBLIC_LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  foreach(ex IN LISTS ARG_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(cpp)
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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
  endif()
endfunction()
