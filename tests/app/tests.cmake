# A screen reader's view needs the accessibility bus, which a session bus starts, and
# windows a real X server shows.
list(APPEND VOSKEN_CUSTOM_TESTS TestAccessibleApp)
vosken_add_test(TestAccessibleApp SOURCES ${dir}/TestAccessibleApp.cpp ${dir}/AppFixture.h MODE xvfb-dbus TIMEOUT 300
                LIBS Qt6::DBus)
