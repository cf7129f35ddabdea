# The feedback form's tests answer its requests from a local web server of their own.
list(APPEND VOSKEN_CUSTOM_TESTS TestFeedbackView)
vosken_add_test(TestFeedbackView SOURCES ${dir}/TestFeedbackView.cpp LIBS Qt6::Network)
