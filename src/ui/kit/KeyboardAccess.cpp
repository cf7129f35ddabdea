#include "ui/kit/KeyboardAccess.h"

#include "core/Palette.h"
#include "ui/kit/Shapes.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vr {

// The ring itself: a child of the focused control's window, just large enough for
// the ring, above everything else of the window and transparent to the pointer.
class FocusRingOverlay final : public QWidget
{
public:
    explicit FocusRingOverlay(QWidget *window)
        : QWidget(window)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    // Outlines target (in window coordinates: ring, radius), clipped to clip.
    void outline(const QRect &ring, qreal radius, const QRect &clip)
    {
        m_radius = radius;
        m_ring = ring;
        const QRect area = ring.intersected(clip);
        if (area.isEmpty()) {
            hide();
            return;
        }
        m_offset = area.topLeft() - ring.topLeft();
        setGeometry(area);
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-m_offset);
        const qreal half = KeyboardAccess::kRingWidth / 2.0;
        const QRectF box = QRectF(0, 0, m_ring.width(), m_ring.height()).adjusted(half, half, -half, -half);
        const QPainterPath path = m_radius < 0 ? Shapes::capsule(box) : Shapes::continuousRoundedRect(box, m_radius);
        p.setPen(QPen(Palette::brandLight(), KeyboardAccess::kRingWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

private:
    QRect m_ring;
    QPoint m_offset;
    qreal m_radius = 8;
};

namespace {

KeyboardAccess *g_instance = nullptr;

bool isTextInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
           || qobject_cast<const QTextEdit *>(widget);
}

} // namespace

KeyboardAccess::KeyboardAccess(QObject *parent)
    : QObject(parent)
{
}

void KeyboardAccess::install(QApplication &app)
{
    if (g_instance)
        return;
    g_instance = new KeyboardAccess(&app);
    app.installEventFilter(g_instance);
    connect(&app, &QApplication::focusChanged, g_instance, &KeyboardAccess::focusChanged);
}

KeyboardAccess *KeyboardAccess::instance()
{
    return g_instance;
}

QWidget *KeyboardAccess::ringTarget() const
{
    return m_overlay && m_overlay->isVisible() ? m_target.data() : nullptr;
}

QWidget *KeyboardAccess::ringOverlay() const
{
    return m_overlay;
}

bool KeyboardAccess::wantsRing(const QWidget *widget) const
{
    if (!widget || widget->isWindow())
        return false;
    if (isTextInput(widget) || qobject_cast<const QMenu *>(widget))
        return false;
    const QVariant enabled = widget->property("focusRing");
    return !enabled.isValid() || enabled.toBool();
}

bool KeyboardAccess::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // The application sees each key once, at the widget it goes to.
        if (!watched->isWidgetType())
            break;
        setKeyboardMode(true);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto *button = qobject_cast<QAbstractButton *>(watched);
            if (button && button->hasFocus() && button->isEnabled() && button->isVisible()) {
                button->click();
                return true;
            }
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType())
            setKeyboardMode(false);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (m_target && m_followed.contains(qobject_cast<QWidget *>(watched)))
            updateRing();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardAccess::setKeyboardMode(bool keyboard)
{
    if (keyboard == m_keyboardMode)
        return;
    m_keyboardMode = keyboard;
    updateRing();
}

void KeyboardAccess::focusChanged(QWidget *, QWidget *now)
{
    follow(now);
    updateRing();
}

void KeyboardAccess::follow(QWidget *target)
{
    m_target = target;
    m_followed.clear();
    for (QWidget *w = target; w; w = w->isWindow() ? nullptr : w->parentWidget())
        m_followed.append(w);
}

void KeyboardAccess::updateRing()
{
    QWidget *target = m_target;
    const bool show = m_keyboardMode && wantsRing(target) && target->isVisible();
    QWidget *window = show ? target->window() : nullptr;
    if (m_overlay && m_overlay->parentWidget() != window) {
        m_overlay->hide();
        if (!window) {
            return;
        }
        m_overlay->deleteLater();
        m_overlay.clear();
    }
    if (!show)
        return;
    if (!m_overlay)
        m_overlay = new FocusRingOverlay(window);

    const int outset = kRingGap + kRingWidth;
    const QRect rect(target->mapTo(window, QPoint(0, 0)), target->size());
    const QRect ring = rect.adjusted(-outset, -outset, outset, outset);
    const QVariant radiusProperty = target->property("focusRingRadius");
    const qreal radius = radiusProperty.isValid() ? radiusProperty.toReal() : 8.0;
    // What is scrolled out of a scroll area stays out, ring included.
    QRect clip = window->rect();
    for (QWidget *w = target->parentWidget(); w && w != window; w = w->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(w->parentWidget());
        if (area && area->viewport() == w)
            clip &= QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }
    m_overlay->outline(ring, radius < 0 ? -1 : radius + outset, clip);
}

void KeyboardAccess::chainTabOrder(QWidget *anchor, const QList<QWidget *> &parts)
{
    if (!anchor)
        return;
    const auto takesFocus = [](const QWidget *w) { return w->focusPolicy() != Qt::NoFocus && !w->focusProxy(); };
    QList<QWidget *> controls;
    for (QWidget *part : parts) {
        if (!part)
            continue;
        if (takesFocus(part))
            controls << part;
        for (QWidget *w = part->nextInFocusChain(); w && w != part; w = w->nextInFocusChain())
            if (part->isAncestorOf(w) && takesFocus(w))
                controls << w;
    }
    const QWidget *window = anchor->window();
    QWidget *before = anchor;
    for (QWidget *control : std::as_const(controls)) {
        if (control->window() != window || control == before)
            continue;
        QWidget::setTabOrder(before, control);
        before = control;
    }
}

QWidget *KeyboardAccess::lastInTabOrder(QWidget *part)
{
    QWidget *last = part;
    for (QWidget *w = part ? part->nextInFocusChain() : nullptr; w && w != part; w = w->nextInFocusChain())
        if (part->isAncestorOf(w))
            last = w;
    return last;
}

} // namespace vr
