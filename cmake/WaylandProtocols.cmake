# vosken_wayland_protocols(<target> <protocol.xml>...)
# A static library of the client code wayland-scanner makes from each protocol; its
# users include "<protocol>-client-protocol.h" (the XML file's name without .xml).
function(vosken_wayland_protocols target)
  set(out ${CMAKE_BINARY_DIR}/generated/wayland/${target})
  set(sources "")
  foreach(xml IN LISTS ARGN)
    get_filename_component(name ${xml} NAME)
    string(REGEX REPLACE "\\.xml$" "" name "${name}")
    add_custom_command(OUTPUT ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
      COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${out}/${name}-client-protocol.h
      COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${out}/${name}-protocol.c
      DEPENDS ${xml}
      COMMENT "Generating the client code of ${name}"
      VERBATIM)
    list(APPEND sources ${out}/${name}-client-protocol.h ${out}/${name}-protocol.c)
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${out})
  target_link_libraries(${target} PUBLIC PkgConfig::WAYLAND)
endfunction()
