#pragma once

#include <QHash>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace vr {

// The content of a scroll area that shows a long list of items, in rows of one or
// more columns, and builds a widget only for the items that can be seen and a
// screenful on either side: the others are places in the list, laid out from their
// heights alone. A list of thousands opens, scrolls and takes a change in the time
// of a few dozen widgets, at any depth.
//
// Heights are asked from the top down as far as the list is seen, and kept for each
// item with what they depend on (its shape) and the width: an item is measured again
// only when its shape or the width changes. What lies below the measured part counts
// at the measured rows' average height until it is measured, a slice at a time
// between other work, so the list soon has its exact height; a jump past the
// measured part (to the end) measures as far as it goes first.
//
// A widget whose item leaves the window is deleted, unless it is busy (it holds the
// keyboard focus, or the client says it is in use): then it stays where its item is.
// A widget whose item leaves the list hands the focus it holds to the item taking
// its place, without scrolling anything.
// Built widgets follow each other in the focus chain in the items' order.
class LazyList final : public QWidget
{
    Q_OBJECT
public:
    using Key = const void *;

    struct Source
    {
        // The height of item i at a width, and a value standing for what the height
        // depends on: the height is asked again only when that value or the width
        // changes.
        std::function<int(qsizetype index, int width)> height;
        std::function<size_t(qsizetype index)> shape;
        // A new widget for item i; the list parents, places and shows it.
        std::function<QWidget *(qsizetype index)> make;
        // A built widget whose item is listed again (it reads its item anew).
        std::function<void(QWidget *widget)> refresh;
        // Whether a built widget must stay built out of sight (a press or a drag in
        // progress); one holding the keyboard focus always does. Optional.
        std::function<bool(QWidget *widget)> busy;
        // The last control of an item's widget in the focus chain (the widget
        // itself when not given).
        std::function<QWidget *(QWidget *widget)> lastInFocusChain;
    };

    // How a width is shared into columns: their number, the left edge of each and
    // their width. Items fill the rows left to right; a row is as high as its tallest
    // item, and a shorter item stands in the middle of its row.
    struct Columns
    {
        QList<int> lefts;
        int width = 0;
    };
    using ColumnRule = std::function<Columns(int width)>;

    // Becomes the scroll area's content.
    LazyList(QScrollArea *scroll, Source source);
    ~LazyList() override;

    QScrollArea *scrollArea() const { return m_scroll; }
    void setMargins(const QMargins &margins);
    void setSpacing(int rowSpacing);
    // One column between the margins unless set.
    void setColumnRule(ColumnRule rule);
    // A widget above the items, always built, as high as its height for the width.
    void setLeadingWidget(QWidget *widget);

    // The items, by identity, in order. Built widgets of items still listed are
    // kept (and refreshed); the others go.
    void setItems(const QList<Key> &keys);
    const QList<Key> &items() const { return m_keys; }
    qsizetype count() const { return m_keys.size(); }
    // Every item is asked for its shape again (the texts or the language changed).
    void remeasure();

    // The built widgets, in the order of their items.
    QList<QWidget *> widgets() const;
    QWidget *widgetAt(qsizetype index) const;
    qsizetype indexOf(const QWidget *widget) const;
    // Builds the item's widget if it is not, scrolling the least that shows it whole.
    QWidget *showItem(qsizetype index, int margin = 0);
    // The item's place in the list (what lies above it is measured first).
    QRect itemRect(qsizetype index);
    bool isFullyMeasured() const { return m_measuredRows >= rowCount(); }
    // How many item widgets were made since the list was.
    int madeCount() const { return m_made; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Measure
    {
        size_t shape = 0;
        int width = -1;
        int height = 0;
    };
    qsizetype rowCount() const;
    int leadingHeight(int width) const;
    int top() const;
    Columns columnsFor(int width) const;
    int heightOf(qsizetype index, int width);
    void measureRows(qsizetype rows);
    void measureRowsBelow(int y);
    void measureMore();
    int contentHeight() const;
    void arrange(bool evenUnseen = false);
    void ensureArranged() const;
    void arrangeSoon();
    void place(QWidget *widget, qsizetype index);
    bool isBusy(QWidget *widget) const;
    void retireWidget(QWidget *widget);
    void handFocusOn(QWidget *leaving, qsizetype place);
    void chainFocus();

    QPointer<QScrollArea> m_scroll;
    Source m_source;
    QMargins m_margins;
    int m_spacing = 0;
    ColumnRule m_rule;
    QPointer<QWidget> m_leading;

    QList<Key> m_keys;
    QHash<Key, qsizetype> m_indexes;
    QHash<Key, Measure> m_measures;
    QHash<Key, QWidget *> m_built;
    // Rows measured from the top (their tops and heights at m_width), and the
    // columns used for them.
    QList<int> m_rowTops;
    QList<int> m_rowHeights;
    qsizetype m_measuredRows = 0;
    int m_width = -1;
    Columns m_columns;
    int m_reportedHeight = -1;
    bool m_arranging = false;
    bool m_unarranged = true;
    bool m_arrangeQueued = false;
    bool m_measureQueued = false;
    int m_made = 0;
};

} // namespace vr
