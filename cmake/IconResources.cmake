# The icon map: resources/icons/icon-map.txt names, for every system symbol the
# screens use, a bootstrap-icons SVG (Debian package bootstrap-icons) or one of our
# own drawings in resources/icons/custom. Configuring turns the table into a .qrc
# whose aliases are "icons/<symbol>.svg"; rcc compiles it into the target at build
# time, so the running program needs no icon files of its own.
set(VOSKEN_BOOTSTRAP_ICONS_DIR /usr/share/bootstrap-icons/svg CACHE PATH
    "Folder holding the bootstrap-icons SVG files")

function(vosken_icon_resources target)
  set(map_file ${CMAKE_SOURCE_DIR}/resources/icons/icon-map.txt)
  set(custom_dir ${CMAKE_SOURCE_DIR}/resources/icons)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${map_file})
  if(NOT EXISTS ${VOSKEN_BOOTSTRAP_ICONS_DIR}/check-lg.svg)
    message(FATAL_ERROR "bootstrap-icons not found in ${VOSKEN_BOOTSTRAP_ICONS_DIR}: "
                        "run scripts/install-deps (Debian package bootstrap-icons)")
  endif()

  file(STRINGS ${map_file} lines)
  set(entries "")
  set(seen "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    string(REGEX MATCH "^([^ \t]+)[ \t]+([^ \t]+)$" matched "${line}")
    if(NOT matched)
      message(FATAL_ERROR "icon-map.txt: cannot read the line \"${line}\"")
    endif()
    set(symbol ${CMAKE_MATCH_1})
    set(source ${CMAKE_MATCH_2})
    if(symbol IN_LIST seen)
      message(FATAL_ERROR "icon-map.txt: \"${symbol}\" is mapped twice")
    endif()
    list(APPEND seen ${symbol})
    if(source MATCHES "^custom/")
      set(path ${custom_dir}/${source})
    else()
      set(path ${VOSKEN_BOOTSTRAP_ICONS_DIR}/${source}.svg)
    endif()
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "icon-map.txt: \"${symbol}\" names ${path}, which does not exist")
    endif()
    string(APPEND entries "    <file alias=\"icons/${symbol}.svg\">${path}</file>\n")
  endforeach()

  set(qrc ${CMAKE_BINARY_DIR}/generated/vosken_icons.qrc)
  set(content "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n${entries}  </qresource>\n</RCC>\n")
  # Written only when it changes, so an unchanged table does not recompile the icons.
  file(CONFIGURE OUTPUT ${qrc} CONTENT "${content}" @ONLY)
  target_sources(${target} PRIVATE ${qrc})
endfunction()
