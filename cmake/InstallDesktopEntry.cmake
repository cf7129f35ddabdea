# Run by `cmake --install` (see data/CMakeLists.txt): writes the desktop entry with
# Exec naming the installed program by its absolute path. KDE Plasma offers its
# window list, which the guard follows, only to a program whose desktop entry names
# its exact path and asks for it (X-KDE-Wayland-Interfaces); the path is known only
# now, since --prefix may differ from the prefix configured.
#   VOSKEN_DESKTOP_SOURCE  the entry in the sources (Exec=vosken-rarar)
#   VOSKEN_DESKTOP_DIR     its folder below the prefix
#   VOSKEN_PROGRAM         the program below the prefix
set(program "${CMAKE_INSTALL_PREFIX}/${VOSKEN_PROGRAM}")
# An Exec argument with characters the format reserves is quoted, and within the
# quotes ", `, $ and \ are escaped (a backslash is itself written twice in the file).
if(NOT program MATCHES "^[A-Za-z0-9/._+-]+$")
  string(REPLACE "\\" "\\\\\\\\" program "${program}")
  string(REPLACE "\"" "\\\\\"" program "${program}")
  string(REPLACE "`" "\\\\`" program "${program}")
  string(REPLACE "$" "\\\\$" program "${program}")
  set(program "\"${program}\"")
endif()
file(READ "${VOSKEN_DESKTOP_SOURCE}" entry)
string(REPLACE "\nExec=vosken-rarar\n" "\nExec=${program}\n" entry "${entry}")
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VOSKEN_DESKTOP_DIR}")
file(MAKE_DIRECTORY "${destination}")
message(STATUS "Installing: ${destination}/vosken-rarar.desktop")
file(WRITE "${destination}/vosken-rarar.desktop" "${entry}")
