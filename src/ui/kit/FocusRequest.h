#pragma once

class QWidget;

namespace vr {

// A focus request held by an input: on the next turn of the event loop the input
// takes the keyboard focus, unless it has it already. Never takes focus away, does
// nothing while the window is hidden, and asks only once while a request is pending.
class FocusRequest final
{
public:
    FocusRequest() = default;
    FocusRequest(const FocusRequest &) = delete;
    FocusRequest &operator=(const FocusRequest &) = delete;

    // widget is the input that holds this request.
    void request(QWidget *widget, bool focused);
    bool isScheduled() const { return m_scheduled; }

private:
    bool m_scheduled = false;
};

} // namespace vr
