# Installs the build into a temporary prefix and starts the installed program, also
# on a virtual X server to read its window's class and icon.
list(APPEND VOSKEN_CUSTOM_TESTS TestPackaging)
vosken_add_test(TestPackaging SOURCES ${dir}/TestPackaging.cpp MODE xvfb TIMEOUT 240)
target_link_libraries(TestPackaging PRIVATE Qt6::Svg PkgConfig::XCB)
target_compile_definitions(TestPackaging PRIVATE
  VOSKEN_BUILD_DIR="${CMAKE_BINARY_DIR}"
  VOSKEN_CMAKE_COMMAND="${CMAKE_COMMAND}")
# Everything `cmake --install` copies.
add_dependencies(TestPackaging vosken_icons)
