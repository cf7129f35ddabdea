# The feedback form's tests answer its requests from a local web server of their own.
list(APPEND VOSKEN_CUSTOM_TESTS TestFeedbackView)
vosken_add_test(TestFeedbackView SOURCES ${dir}/TestFeedbackView.cpp LIBS Qt6::Network)
# The bubbles the X server draws, compared on a real X server with those the process draws.
list(APPEND VOSKEN_CUSTOM_TESTS TestServerDrawnBubbles)
vosken_add_test(TestServerDrawnBubbles SOURCES ${dir}/TestServerDrawnBubbles.cpp MODE xvfb)
# A breathing glow's frames the X server draws, compared on a real X server with what
# the process paints.
list(APPEND VOSKEN_CUSTOM_TESTS TestServerDrawnGlow)
vosken_add_test(TestServerDrawnGlow SOURCES ${dir}/TestServerDrawnGlow.cpp MODE xvfb)
# Screens holding a day of 50,000 tasks, a board of 5,000, 2,000 projects: most of its
# time goes to putting the records in (about 25 s in all on this machine).
list(APPEND VOSKEN_CUSTOM_TESTS TestLargeContentScreens)
vosken_add_test(TestLargeContentScreens SOURCES ${dir}/TestLargeContentScreens.cpp TIMEOUT 180)
