#include "ui/kit/CachedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTextDocument>

namespace vr {

CachedLabel::CachedLabel(QWidget *parent)
    : QLabel(parent)
{
}

CachedLabel::CachedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

bool CachedLabel::cacheable() const
{
    // Plain text has no links to follow, whatever the flags say (QLabel's default
    // lets the mouse follow links).
    const bool plain = textFormat() == Qt::PlainText
                       || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    const Qt::TextInteractionFlags flags = textInteractionFlags();
    return (flags == Qt::NoTextInteraction || (plain && flags == Qt::LinksAccessibleByMouse))
           && pixmap().isNull() && !movie() && picture().isNull();
}

CachedLabel::Layout CachedLabel::layoutNow() const
{
    return Layout{alignment(), wordWrap(), margin(), indent(), textFormat(), textInteractionFlags()};
}

// A picture is drawn only for a label that may have one; a change of what decides
// that (the text, its format, the interaction flags, a pixmap, a movie or a picture,
// which all replace the text) leaves the picture out of date, so the text need not
// be read for markup again on every repaint.
bool CachedLabel::pictureCurrent() const
{
    const qreal dpr = devicePixelRatioF();
    return m_valid && m_text == text() && m_layout == layoutNow() && m_picture.devicePixelRatio() == dpr
           && m_picture.size() == size() * dpr && pixmap().isNull() && !movie() && picture().isNull();
}

void CachedLabel::paintEvent(QPaintEvent *event)
{
    if (!m_rendering && pictureCurrent()) {
        QPainter p(this);
        p.drawPixmap(0, 0, m_picture);
        return;
    }
    if (m_rendering || !cacheable()) {
        QLabel::paintEvent(event);
        return;
    }
    // This time as QLabel paints; the picture is drawn once this paint is over (a
    // widget cannot be rendered from within its own paint event).
    QLabel::paintEvent(event);
    if (m_drawPosted)
        return;
    m_drawPosted = true;
    QMetaObject::invokeMethod(this, [this] {
        m_drawPosted = false;
        if (cacheable() && !pictureCurrent())
            drawPicture();
    }, Qt::QueuedConnection);
}

void CachedLabel::drawPicture()
{
    const qreal dpr = devicePixelRatioF();
    m_picture = QPixmap(size() * dpr);
    m_picture.setDevicePixelRatio(dpr);
    m_picture.fill(Qt::transparent);
    // QLabel draws itself into the picture (this paint event again, passed on).
    m_rendering = true;
    render(&m_picture, QPoint(), QRegion(), QWidget::DrawChildren);
    m_rendering = false;
    m_text = text();
    m_layout = layoutNow();
    m_valid = true;
    ++m_draws;
}

void CachedLabel::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::EnabledChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
        m_valid = false;
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void CachedLabel::resizeEvent(QResizeEvent *event)
{
    m_valid = false;
    QLabel::resizeEvent(event);
}

} // namespace vr
