#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>


namespace vr {

class WindowOcclusion;

// Whether a widget can be seen now: it is shown, its window is not minimised and is
// exposed, and other windows do not cover it whole. What only pleases the eye (a
// breathing glow, rising bubbles) runs while this holds and rests otherwise.
class ScreenPresence final : public QObject
{
    Q_OBJECT
public:
    // Follows widget; belongs to owner (the widget itself when none is given).
    explicit ScreenPresence(QWidget *widget, QObject *owner = nullptr);

    QWidget *widget() const { return m_widget; }

    bool isOnScreen() const { return m_onScreen; }

    // The judge of covered windows for the whole application (none: a window is
    // never thought covered). The composition root sets it once.
    static void setOcclusion(WindowOcclusion *occlusion);
    static WindowOcclusion *occlusion();

Q_SIGNALS:
    void onScreenChanged(bool onScreen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void reevaluate();

    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    bool m_onScreen = false;
};

} // namespace vr
