list(APPEND VOSKEN_CUSTOM_TESTS TestXScreenSaverIdleTime)
vosken_add_test(TestXScreenSaverIdleTime SOURCES ${dir}/TestXScreenSaverIdleTime.cpp MODE xvfb TIMEOUT 60)
list(APPEND VOSKEN_CUSTOM_TESTS TestDBusNotifier)
vosken_add_test(TestDBusNotifier SOURCES ${dir}/TestDBusNotifier.cpp MODE dbus)
list(APPEND VOSKEN_CUSTOM_TESTS TestGaplessAmbientPlayerPulse)
vosken_add_test(TestGaplessAmbientPlayerPulse SOURCES ${dir}/TestGaplessAmbientPlayerPulse.cpp ${dir}/AudioTestSupport.h TIMEOUT 120
                LIBS vosken_sound)
list(APPEND VOSKEN_CUSTOM_TESTS TestPulseTickOutputPulse)
vosken_add_test(TestPulseTickOutputPulse SOURCES ${dir}/TestPulseTickOutputPulse.cpp TIMEOUT 120 LIBS vosken_sound)
list(APPEND VOSKEN_CUSTOM_TESTS TestX11Workspace)
vosken_add_test(TestX11Workspace SOURCES ${dir}/TestX11Workspace.cpp MODE xvfb TIMEOUT 240)
list(APPEND VOSKEN_CUSTOM_TESTS TestCanberraEffectPlayerPulse)
vosken_add_test(TestCanberraEffectPlayerPulse SOURCES ${dir}/TestCanberraEffectPlayerPulse.cpp TIMEOUT 120
                LIBS vosken_sound)
# The browser tab test, built once against each real browser.
list(APPEND VOSKEN_CUSTOM_TESTS TestAtspiBrowserTabs)
vosken_add_test(TestAtspiBrowserTabsFirefox SOURCES ${dir}/TestAtspiBrowserTabs.cpp MODE xvfb-dbus TIMEOUT 900
                LIBS vosken_ui_deepwork Qt6::Network)
target_compile_definitions(TestAtspiBrowserTabsFirefox PRIVATE VOSKEN_TEST_BROWSER="firefox-esr")
vosken_add_test(TestAtspiBrowserTabsChromium SOURCES ${dir}/TestAtspiBrowserTabs.cpp MODE xvfb-dbus TIMEOUT 900
                LIBS vosken_ui_deepwork Qt6::Network)
target_compile_definitions(TestAtspiBrowserTabsChromium PRIVATE VOSKEN_TEST_BROWSER="chromium")
# The sound module's players, linked straight in; the program's players
# (TestSoundModule) open the module as the program does.
list(APPEND VOSKEN_CUSTOM_TESTS TestGaplessAmbientPlayer TestCanberraEffectPlayer TestPulseTickOutput TestNoiseSounds)
foreach(test TestGaplessAmbientPlayer TestCanberraEffectPlayer TestPulseTickOutput)
  vosken_add_test(${test} SOURCES ${dir}/${test}.cpp LIBS vosken_sound)
endforeach()
vosken_add_test(TestNoiseSounds SOURCES ${dir}/TestNoiseSounds.cpp LIBS Qt6::Multimedia)
# The Wayland workspace and idle time against real compositors (KWin, sway), with
# this program's Qt on Wayland and on xcb under XWayland: one program, four runs.
# They run in the normal pass only: their time marks mean little under the
# sanitizers' slowdown, and what they reach that reads other programs' input (sway's
# replies, app ids, the tree) is run under the sanitizers by TestWaylandBackends.
list(APPEND VOSKEN_CUSTOM_TESTS TestWaylandWorkspace)
if(NOT VOSKEN_SANITIZE)
  add_executable(vosken-client-window ${dir}/wayland/ClientWindow.cpp)
  target_link_libraries(vosken-client-window PRIVATE Qt6::Widgets)
  set_target_properties(vosken-client-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  vosken_wayland_protocols(vosken_test_wayland_protocols ${PLASMA_WAYLAND_PROTOCOLS_DIR}/fake-input.xml)
  vosken_add_test(TestWaylandWorkspace SOURCES ${dir}/TestWaylandWorkspace.cpp MODES sway sway-xcb kwin kwin-xcb
                  TIMEOUT 180 LIBS Qt6::Network vosken_test_wayland_protocols)
  add_dependencies(TestWaylandWorkspace vosken-client-window)
endif()
# The X11 workspace the guard falls back on under a compositor that lists it no
# windows, against a real sway with a native window and an XWayland one.
list(APPEND VOSKEN_CUSTOM_TESTS TestX11FallbackUnderWayland)
if(NOT VOSKEN_SANITIZE)
  vosken_add_test(TestX11FallbackUnderWayland SOURCES ${dir}/TestX11FallbackUnderWayland.cpp MODE sway TIMEOUT 120
                  LIBS vosken_services)
  add_dependencies(TestX11FallbackUnderWayland vosken-client-window)
endif()
# This program's own windows (the blocked site's alert, a second start) under real
# compositors that decide the focus themselves, with Qt on Wayland.
list(APPEND VOSKEN_CUSTOM_TESTS TestOwnWindowsOnWayland)
if(NOT VOSKEN_SANITIZE)
  vosken_add_test(TestOwnWindowsOnWayland SOURCES ${dir}/TestOwnWindowsOnWayland.cpp ${dir}/wayland/CompositorControl.h
                  MODES kwin sway TIMEOUT 120 LIBS vosken_ui_shell)
  add_dependencies(TestOwnWindowsOnWayland vosken-client-window)
endif()
list(APPEND VOSKEN_CUSTOM_TESTS TestWaylandBackends)
# With a compositor of its own, made with the server library, that is slow to answer.
pkg_check_modules(WAYLAND_SERVER REQUIRED IMPORTED_TARGET wayland-server)
vosken_add_test(TestWaylandBackends SOURCES ${dir}/TestWaylandBackends.cpp LIBS Qt6::Network PkgConfig::WAYLAND_SERVER)
# Against a real, headless GNOME Shell on Wayland (tests/gnome-shell-session.sh):
# with our shell extension installed from this build and enabled, and without it.
# In the normal pass only, as the other compositors' tests: their waits mean little
# under the sanitizers' slowdown.
list(APPEND VOSKEN_CUSTOM_TESTS TestGnomeShellWorkspace TestGnomeShellWithoutExtension)
if(NOT VOSKEN_SANITIZE)
  vosken_add_test(TestGnomeShellWorkspace SOURCES ${dir}/TestGnomeShellWorkspace.cpp MODE gnome-shell
                  TIMEOUT 240 LABELS integration)
  vosken_add_test(TestGnomeShellWithoutExtension SOURCES ${dir}/TestGnomeShellWithoutExtension.cpp
                  MODE gnome-shell-without-extension TIMEOUT 240 LABELS integration LIBS vosken_ui_screens)
  set_tests_properties(TestGnomeShellWorkspace TestGnomeShellWithoutExtension PROPERTIES ENVIRONMENT
    "VOSKEN_BUILD_DIR=${CMAKE_BINARY_DIR};VOSKEN_GUARD_UUID=${VOSKEN_GUARD_UUID};VOSKEN_TEST_APPLICATIONS=${CMAKE_SOURCE_DIR}/tests/fixtures/gnome-shell-applications")
endif()
# The extension in the module format of GNOME 45 and later, which Debian 12's shell
# does not load: driven by gjs with stand-ins for the shell's own modules.
add_test(NAME GnomeShellExtensionModuleFormat
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/run-test.sh dbus gjs -m ${dir}/gnome-shell-module-check.js
                 ${CMAKE_BINARY_DIR}/gnome-shell/module/${VOSKEN_GUARD_UUID}/extension.js)
set_tests_properties(GnomeShellExtensionModuleFormat PROPERTIES TIMEOUT 60 LABELS dbus)
