#include "ui/kit/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace vr {

QSizeF FlowLayout::measure(const QList<QSizeF> &sizes, qreal spacing, std::optional<qreal> proposedWidth)
{
    if (sizes.isEmpty())
        return {0, 0};
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    qreal width = 0;
    for (const QSizeF &size : sizes) {
        if (proposedWidth && x + size.width() + spacing > *proposedWidth) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
        width = std::max(width, x);
    }
    return {width, y + rowHeight};
}

QList<QPointF> FlowLayout::place(const QList<QSizeF> &sizes, qreal spacing, const QRectF &bounds)
{
    QList<QPointF> out;
    out.reserve(sizes.size());
    qreal x = bounds.left();
    qreal y = bounds.top();
    qreal rowHeight = 0;
    for (const QSizeF &size : sizes) {
        if (x + size.width() > bounds.right()) {
            x = bounds.left();
            y += rowHeight + spacing;
            rowHeight = 0;
        }
        out.append(QPointF(x, y));
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return out;
}

FlowLayout::FlowLayout(qreal spacing, QWidget *parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSizeF> FlowLayout::itemSizes(std::optional<int> width) const
{
    QList<QSizeF> sizes;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        // An item wider than the whole row takes the row (no less than its minimum):
        // it never widens what holds the layout.
        if (width && size.width() > *width)
            size.setWidth(std::max(*width, item->minimumSize().width()));
        sizes.append(QSizeF(size));
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    return int(std::ceil(measure(itemSizes(width), m_spacing, qreal(width)).height()));
}

QSize FlowLayout::sizeHint() const
{
    const QSizeF size = measure(itemSizes(), m_spacing, std::nullopt);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as its widest item may be: everything else wraps, and an item wider
    // than the row is narrowed to it.
    int width = 0;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            width = std::max(width, item->minimumSize().width());
    return {width, 0};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            shown.append(item);
    const QList<QSizeF> sizes = itemSizes(rect.width());
    const QList<QPointF> corners = place(sizes, m_spacing, QRectF(rect));
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown.at(i)->setGeometry(QRect(corners.at(i).toPoint(), sizes.at(i).toSize()));
}

} // namespace vr
