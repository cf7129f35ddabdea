list(APPEND VOSKEN_CUSTOM_TESTS TestXScreenSaverIdleTime)
vosken_add_test(TestXScreenSaverIdleTime SOURCES ${dir}/TestXScreenSaverIdleTime.cpp MODE xvfb TIMEOUT 60)
list(APPEND VOSKEN_CUSTOM_TESTS TestDBusNotifier)
vosken_add_test(TestDBusNotifier SOURCES ${dir}/TestDBusNotifier.cpp MODE dbus)
