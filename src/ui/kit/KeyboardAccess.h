#pragma once

#include <QObject>
#include <QPointer>

class QApplication;
class QWidget;

namespace vr {

class FocusRingOverlay;

// The keyboard's side of the interface, installed once on the application:
//
// - The focus ring. While the keyboard moves the focus (Tab, the arrows), the
//   focused control is outlined in the kit's style: a ring of brandLight 2 wide,
//   3 outside the control, following its shape. A control sets its corner radius
//   with the property "focusRingRadius" (a number; below 0 a capsule, which is a
//   circle for a square control; 8 when unset). Text inputs show their caret
//   instead, and a control whose property "focusRing" is false shows none. A click
//   hides the ring until the keyboard is used again.
// - Return and Enter press the focused button, as Space does.
//
// Escape closing sheets (dialogs) and popovers (popups) is Qt's own behaviour.
class KeyboardAccess final : public QObject
{
    Q_OBJECT
public:
    // Installs it on the application; installing again changes nothing.
    static void install(QApplication &app);
    static KeyboardAccess *instance();

    // The control the ring outlines now, or null when no ring shows.
    QWidget *ringTarget() const;
    // The ring's overlay in a window, or null (for tests and screenshots).
    QWidget *ringOverlay() const;

    // Puts the controls of parts in the Tab order right after anchor, one part after
    // another: a part's controls are it and its descendants that take the focus, in
    // their present order; anchor stays where it is. Widgets made after the others
    // go last in the Tab order wherever they are laid out (rows added to a list);
    // this puts them back where they are drawn. Controls not in anchor's window are
    // left alone.
    static void chainTabOrder(QWidget *anchor, const QList<QWidget *> &parts);
    // The last of part and its descendants in the Tab order: the anchor that puts
    // what follows part after all it holds.
    static QWidget *lastInTabOrder(QWidget *part);

    static constexpr int kRingWidth = 2;
    static constexpr int kRingGap = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyboardAccess(QObject *parent);
    void focusChanged(QWidget *old, QWidget *now);
    void setKeyboardMode(bool keyboard);
    void updateRing();
    void follow(QWidget *target);
    bool wantsRing(const QWidget *widget) const;

    bool m_keyboardMode = false;
    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_followed; // the target and its ancestors, watched for moves
    QPointer<FocusRingOverlay> m_overlay;
};

} // namespace vr
