#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace vr {

// A layout that lays its items in rows, left to right, starting a new row when the
// next item would not fit; each item keeps its own ideal size, except that an item
// wider than the layout is narrowed to its width. `spacing` is both the
// gap between neighbours and the gap between rows.
//
// Measuring and placing use two different wrap tests, and that is relied on:
// measuring (for a proposed width) breaks when x + w + spacing exceeds the width,
// counting x from 0, and its width includes one spacing after the widest row's last
// item; placing (in bounds) breaks when x + w passes the right edge.
class FlowLayout final : public QLayout
{
    Q_OBJECT
public:
    // The size the items need for a proposed width; none: an unlimited width.
    static QSizeF measure(const QList<QSizeF> &sizes, qreal spacing, std::optional<qreal> proposedWidth);
    // The top-left corner of each item in bounds.
    static QList<QPointF> place(const QList<QSizeF> &sizes, qreal spacing, const QRectF &bounds);

    explicit FlowLayout(qreal spacing, QWidget *parent = nullptr);
    ~FlowLayout() override;

    qreal flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(m_items.size()); }

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // The items' ideal sizes, those wider than `width` narrowed to it.
    QList<QSizeF> itemSizes(std::optional<int> width = std::nullopt) const;

    qreal m_spacing;
    QList<QLayoutItem *> m_items;
};

} // namespace vr
