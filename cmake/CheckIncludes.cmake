# Checks that the sources of one folder include only from the folders it may use.
#   cmake -DSOURCE_ROOT=<src> -DFOLDER=<ui/kit> -DALLOWED=<core|ui/kit> [-DEXCLUDE=<sub|...>] [-DSTAMP=<file>] -P CheckIncludes.cmake
# An include is "<area>/<File>.h" or "<area>/<sub>/<File>.h" below SOURCE_ROOT; its
# folder is the path without the file name. A folder not in ALLOWED fails the check
# with every offending line; the folder's own files may always include one another.
# Folders in EXCLUDE (below FOLDER) are libraries of their own and are not read.
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE_ROOT FOLDER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckIncludes: ${var} is not set")
  endif()
endforeach()
string(REPLACE "|" ";" allowed "${ALLOWED}")
list(APPEND allowed "${FOLDER}")
string(REPLACE "|" ";" excluded "${EXCLUDE}")

file(GLOB_RECURSE files ${SOURCE_ROOT}/${FOLDER}/*.cpp ${SOURCE_ROOT}/${FOLDER}/*.h)
set(faults "")
foreach(file IN LISTS files)
  file(RELATIVE_PATH rel ${SOURCE_ROOT} ${file})
  set(skip FALSE)
  foreach(ex IN LISTS excluded)
    if(rel MATCHES "^${FOLDER}/${ex}/")
      set(skip TRUE)
    endif()
  endforeach()
  if(skip)
    continue()
  endif()
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    get_filename_component(dir "${target}" DIRECTORY)
    # Only the project's own areas are checked (moc files, "support/..." and the
    # like are not folders of the sources).
    if(NOT dir MATCHES "^(core|services|platform|ui|app)(/|$)")
      continue()
    endif()
    if(NOT dir IN_LIST allowed)
      string(APPEND faults "\n  ${rel}: #include \"${target}\" (${dir} is not among: ${ALLOWED})")
    endif()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "${FOLDER} includes from a folder it may not use:${faults}")
endif()
if(DEFINED STAMP)
  file(TOUCH ${STAMP})
endif()
