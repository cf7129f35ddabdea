#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace vr {

// Makes sure typing reaches a sheet: 0.1 s after the view it is installed on comes
// on screen (each time), the fix activates a secondary window (first one raised
// above normal windows or a tool panel, else any other visible window that takes
// focus and is not the main window) and, unless told to leave the focus alone, when
// no text input in it has the focus, gives the focus to its first text input. It
// does nothing once the view is no longer on screen by then.
class SheetKeyWindowFix final : public QObject
{
    Q_OBJECT
public:
    enum class TextFocus {
        firstInput, // the first text input takes the focus when none has it
        leave,      // the window is activated and its focus left as it is
    };

    static SheetKeyWindowFix *install(QWidget *view, TextFocus textFocus = TextFocus::firstInput);

    // The window the fix would activate now, or nullptr.
    static QWidget *chooseWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SheetKeyWindowFix(QWidget *view, TextFocus textFocus);
    void apply();

    QPointer<QWidget> m_view;
    TextFocus m_textFocus;
};

} // namespace vr
