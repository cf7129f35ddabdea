#include "ui/kit/QuietScrollArea.h"

#include "core/Palette.h"
#include "ui/kit/IconMap.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cstdlib>

namespace vr {

namespace {

int g_focusingInPlace = 0;

} // namespace

void QuietScrollArea::focusInPlace(QWidget *control)
{
    if (!control)
        return;
    ++g_focusingInPlace;
    control->setFocus(Qt::OtherFocusReason);
    --g_focusingInPlace;
}

bool QuietScrollArea::isFocusingInPlace()
{
    return g_focusingInPlace > 0;
}

QuietScrollArea::QuietScrollArea(Qt::Orientation orientation, QWidget *parent)
    : QScrollArea(parent)
    , m_orientation(orientation)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // Without scroll bars there is nothing to do with the keyboard here: the content
    // scrolls to the control that takes the focus, however it came there (Tab from
    // outside the area, a sheet's first field, a focus request), but not under a
    // click, which would move what the pointer is on.
    setFocusPolicy(Qt::NoFocus);
    m_followFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && widget() && widget()->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton
            && !isFocusingInPlace())
            showWhole(now);
    });
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::transparent);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    viewport()->setPalette(p);
}

QuietScrollArea::~QuietScrollArea()
{
    // Destroying a widget that holds the focus moves it once more, after this
    // area's own part is gone.
    disconnect(m_followFocus);
}

void QuietScrollArea::showWhole(QWidget *control)
{
    // The whole control, not only its caret as ensureWidgetVisible does for a text
    // input; centred when it is larger than the area.
    const QRect rect(control->mapTo(widget(), QPoint(0, 0)), control->size());
    const int xMargin = qMin(rect.width() / 2 + kFocusMargin, viewport()->width() / 2);
    const int yMargin = qMin(rect.height() / 2 + kFocusMargin, viewport()->height() / 2);
    ensureVisible(rect.center().x(), rect.center().y(), xMargin, yMargin);
}

// The fade and chevron at an edge where the content goes on.
class QuietScrollArea::EdgeCue final : public QWidget
{
public:
    EdgeCue(bool atEnd, const QColor &background, QWidget *parent)
        : QWidget(parent)
        , m_atEnd(atEnd)
        , m_background(background)
    {
        setObjectName(atEnd ? QStringLiteral("trailingEdgeCue") : QStringLiteral("leadingEdgeCue"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fade(QPointF(m_atEnd ? 0 : width(), 0), QPointF(m_atEnd ? width() : 0, 0));
        QColor clear = m_background;
        clear.setAlphaF(0);
        fade.setColorAt(0, clear);
        fade.setColorAt(0.6, m_background);
        fade.setColorAt(1, m_background);
        p.fillRect(rect(), fade);
        const qreal side = 10;
        const QRectF chevron(m_atEnd ? width() - side - 4 : 4, (height() - side) / 2, side, side);
        IconMap::paint(p, chevron, m_atEnd ? QStringLiteral("chevron.right") : QStringLiteral("chevron.left"),
                       Palette::textMuted());
    }

private:
    bool m_atEnd;
    QColor m_background;
};

void QuietScrollArea::setEdgeCues(const QColor &background)
{
    if (m_startCue)
        return;
    m_startCue = new EdgeCue(false, background, this);
    m_endCue = new EdgeCue(true, background, this);
    QScrollBar *bar = m_orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &QuietScrollArea::placeEdgeCues);
    connect(bar, &QScrollBar::rangeChanged, this, &QuietScrollArea::placeEdgeCues);
    placeEdgeCues();
}

bool QuietScrollArea::showsEdgeCue(Qt::Edge edge) const
{
    const EdgeCue *cue = edge == Qt::LeftEdge || edge == Qt::TopEdge ? m_startCue : m_endCue;
    return cue && !cue->isHidden();
}

void QuietScrollArea::placeEdgeCues()
{
    if (!m_startCue)
        return;
    const QScrollBar *bar = m_orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    const QRect area = viewport()->geometry();
    constexpr int kCueWidth = 36;
    m_startCue->setGeometry(area.left(), area.top(), std::min(kCueWidth, area.width()), area.height());
    m_endCue->setGeometry(area.right() + 1 - std::min(kCueWidth, area.width()), area.top(),
                          std::min(kCueWidth, area.width()), area.height());
    m_startCue->setVisible(bar->value() > bar->minimum());
    m_endCue->setVisible(bar->value() < bar->maximum());
    m_startCue->raise();
    m_endCue->raise();
}

void QuietScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeEdgeCues();
}

void QuietScrollArea::wheelEvent(QWheelEvent *event)
{
    if (m_orientation == Qt::Vertical) {
        QScrollArea::wheelEvent(event);
        // An area that scrolls keeps the wheel at its ends too: the page around it
        // (a board column's, a sheet's) does not start scrolling under the pointer.
        // One whose content fits lets it through.
        if (verticalScrollBar()->maximum() > verticalScrollBar()->minimum())
            event->accept();
        return;
    }
    const QPoint delta = event->angleDelta();
    const int steps = std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - steps / 2);
    event->accept();
}

} // namespace vr
