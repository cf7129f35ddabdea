list(APPEND VOSKEN_CUSTOM_TESTS TestXScreenSaverIdleTime)
vosken_add_test(TestXScreenSaverIdleTime SOURCES ${dir}/TestXScreenSaverIdleTime.cpp MODE xvfb TIMEOUT 60)
