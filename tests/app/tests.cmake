# A screen reader's view needs the accessibility bus, which a session bus starts, and
# windows a real X server shows.
list(APPEND VOSKEN_CUSTOM_TESTS TestAccessibleApp)
vosken_add_test(TestAccessibleApp SOURCES ${dir}/TestAccessibleApp.cpp ${dir}/AppFixture.h MODE xvfb-dbus TIMEOUT 300
                LIBS Qt6::DBus)
# The chart module opened as the program opens it: the charts are not linked in, and
# the program's own functions are exported to the module as the program exports them.
list(APPEND VOSKEN_CUSTOM_TESTS TestChartModule)
set(linked_charts ${VOSKEN_TEST_LIBS})
set(VOSKEN_TEST_LIBS vosken_app)
vosken_add_test(TestChartModule SOURCES ${dir}/TestChartModule.cpp ${dir}/AppFixture.h)
set(VOSKEN_TEST_LIBS ${linked_charts})
target_link_options(TestChartModule PRIVATE "LINKER:--dynamic-list=${VOSKEN_EXPORTED_SYMBOLS}")
add_dependencies(TestChartModule vosken-charts)
# What the X server draws over the main window after it is minimised, covered, moved,
# resized or left for another desktop, on a real X server with a window manager.
list(APPEND VOSKEN_CUSTOM_TESTS TestServerDrawnWindowChanges)
vosken_add_test(TestServerDrawnWindowChanges SOURCES ${dir}/TestServerDrawnWindowChanges.cpp ${dir}/AppFixture.h
                LIBS vosken_platform_linux
                MODE xvfb TIMEOUT 150)
