#include "ui/kit/CachedPainting.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace vr {

void CachedPainting::paint(QPainter &painter, const QPointF &origin, const QSize &size, const QString &key,
                           const std::function<void(QPainter &)> &draw)
{
    if (size.isEmpty())
        return;
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)));
    if (m_image.isNull() || key != m_key || m_image.size() != pixels || m_image.devicePixelRatio() != dpr) {
        m_image = QImage(pixels, m_opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        m_image.setDevicePixelRatio(dpr);
        m_image.fill(m_opaque ? Qt::black : Qt::transparent);
        QPainter p(&m_image);
        draw(p);
        m_key = key;
        ++m_draws;
    }
    painter.drawImage(origin, m_image);
}

} // namespace vr
