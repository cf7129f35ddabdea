# Installs the build into a temporary prefix and starts the installed program, also
# on a virtual X server to read its window's class and icon.
list(APPEND VOSKEN_CUSTOM_TESTS TestPackaging)
vosken_add_test(TestPackaging SOURCES ${dir}/TestPackaging.cpp MODE xvfb TIMEOUT 240)
target_link_libraries(TestPackaging PRIVATE Qt6::Svg PkgConfig::XCB)
target_compile_definitions(TestPackaging PRIVATE
  VOSKEN_BUILD_DIR="${CMAKE_BINARY_DIR}"
  VOSKEN_CMAKE_COMMAND="${CMAKE_COMMAND}")
if(VOSKEN_SANITIZE)
  # The instrumented program is several times larger; only its sections are checked.
  target_compile_definitions(TestPackaging PRIVATE VOSKEN_INSTRUMENTED_BUILD=1)
endif()
# Everything `cmake --install` copies.
add_dependencies(TestPackaging vosken_icons)
# The installed program under a real KWin that checks its desktop entry (no
# permission override), installed with the README's command into the test's home.
# In the normal pass only, as the other compositors' tests.
list(APPEND VOSKEN_CUSTOM_TESTS TestInstalledOnKde)
if(NOT VOSKEN_SANITIZE)
  vosken_add_test(TestInstalledOnKde SOURCES ${dir}/TestInstalledOnKde.cpp ${CMAKE_CURRENT_SOURCE_DIR}/platform/wayland/CompositorControl.h
                  MODE kwin-home TIMEOUT 180 LIBS Qt6::DBus)
  target_compile_definitions(TestInstalledOnKde PRIVATE
    VOSKEN_BUILD_DIR="${CMAKE_BINARY_DIR}"
    VOSKEN_CMAKE_COMMAND="${CMAKE_COMMAND}")
  add_dependencies(TestInstalledOnKde vosken_icons vosken-client-window)
endif()
