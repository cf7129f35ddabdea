#include "ui/kit/LazyList.h"

#include "ui/kit/QuietScrollArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// How long one slice of measuring the rows below may hold the event loop.
constexpr qint64 kMeasureSliceNs = 4'000'000;
// How long a layout pass may spend on the screenfuls around what can be seen
// (measuring and building); what it leaves comes on the next turns.
constexpr qint64 kMarginSliceNs = 8'000'000;
// The height a row counts for before any is measured.
constexpr int kFirstEstimate = 80;
// The least height taken for what can be seen, so a list not laid out yet (or in a
// tiny area) still builds its first screenful.
constexpr int kLeastSeenHeight = 480;

} // namespace

LazyList::LazyList(QScrollArea *scroll, Source source)
    : m_scroll(scroll)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("lazyList"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The scroll area asks the size policy, not the virtual, whether the height
    // follows the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    scroll->setWidget(this);
    scroll->setWidgetResizable(true);
}

LazyList::~LazyList() = default;

void LazyList::setMargins(const QMargins &margins)
{
    m_margins = margins;
    m_width = -1;
    arrange();
}

void LazyList::setSpacing(int rowSpacing)
{
    m_spacing = rowSpacing;
    m_width = -1;
    arrange();
}

void LazyList::setColumnRule(ColumnRule rule)
{
    m_rule = std::move(rule);
    m_width = -1;
    arrange();
}

void LazyList::setLeadingWidget(QWidget *widget)
{
    m_leading = widget;
    if (widget) {
        widget->setParent(this);
        widget->show();
    }
    m_width = -1;
    arrange();
}

void LazyList::setItems(const QList<Key> &keys)
{
    // The widget holding the keyboard focus, and its item's place.
    QWidget *focus = QApplication::focusWidget();
    QWidget *focused = nullptr;
    qsizetype focusedPlace = -1;
    for (auto it = m_built.cbegin(); focus && it != m_built.cend(); ++it) {
        if (it.value() == focus || it.value()->isAncestorOf(focus)) {
            focused = it.value();
            focusedPlace = m_indexes.value(it.key(), -1);
            break;
        }
    }
    m_keys = keys;
    m_indexes.clear();
    m_indexes.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_indexes.insert(keys.at(i), i);
    // Measures of items gone are dropped; those of items still listed are kept.
    QHash<Key, Measure> kept;
    kept.reserve(keys.size());
    for (Key key : keys) {
        const auto it = m_measures.constFind(key);
        if (it != m_measures.cend())
            kept.insert(key, *it);
    }
    m_measures = std::move(kept);
    // Built widgets of items still listed read them again; the others go.
    bool focusLeaves = false;
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (m_indexes.contains(it.key())) {
            if (m_source.refresh)
                m_source.refresh(it.value());
            ++it;
        } else {
            QWidget *widget = it.value();
            it = m_built.erase(it);
            // The focused one goes once the focus is handed on (below).
            if (widget == focused)
                focusLeaves = true;
            else
                retireWidget(widget);
        }
    }
    m_measuredRows = 0;
    arrange();
    if (focusLeaves) {
        handFocusOn(focused, focusedPlace);
        retireWidget(focused);
    }
}

// The item whose widget held the focus left the list: the widget of the item now at
// its place (or the last item's) takes it, else the next control after it, as the
// keyboard would go; in place, so that neither this list nor the screen around it
// scrolls (hidden with the focus, the widget would hand it on itself, and every
// scroll area around would bring the next control into view: after a drop of a
// card, the board jumped under the pointer).
void LazyList::handFocusOn(QWidget *leaving, qsizetype place)
{
    const auto takesFocus = [leaving](QWidget *w) {
        return w && w != leaving && !leaving->isAncestorOf(w) && w->isVisible() && w->isEnabled()
               && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy();
    };
    QWidget *heir = nullptr;
    if (!m_keys.isEmpty() && place >= 0) {
        QWidget *widget = m_built.value(m_keys.at(std::min(place, m_keys.size() - 1)), nullptr);
        // The item's widget or its first control.
        for (QWidget *w = widget; w && !heir; w = w->nextInFocusChain()) {
            if (w != widget && !widget->isAncestorOf(w))
                break;
            if (takesFocus(w))
                heir = w;
        }
    }
    int steps = 0;
    for (QWidget *w = leaving->nextInFocusChain(); !heir && w && w != leaving && steps < 10000;
         w = w->nextInFocusChain(), ++steps) {
        if (w->window() == leaving->window() && takesFocus(w))
            heir = w;
    }
    if (heir)
        QuietScrollArea::focusInPlace(heir);
    else
        leaving->clearFocus();
}

void LazyList::remeasure()
{
    m_measures.clear();
    m_measuredRows = 0;
    arrange();
}

void LazyList::ensureArranged() const
{
    // Asked for its widgets while out of sight (not shown yet): laid out now, at the
    // size it has.
    if (m_unarranged)
        const_cast<LazyList *>(this)->arrange(true);
}

QList<QWidget *> LazyList::widgets() const
{
    ensureArranged();
    QList<QWidget *> out;
    out.reserve(m_built.size());
    // In item order: the built ones are few, the items many.
    QList<std::pair<qsizetype, QWidget *>> byIndex;
    for (auto it = m_built.cbegin(); it != m_built.cend(); ++it)
        byIndex.append({m_indexes.value(it.key(), -1), it.value()});
    std::sort(byIndex.begin(), byIndex.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &entry : byIndex)
        out.append(entry.second);
    return out;
}

QWidget *LazyList::widgetAt(qsizetype index) const
{
    ensureArranged();
    if (index < 0 || index >= m_keys.size())
        return nullptr;
    return m_built.value(m_keys.at(index), nullptr);
}

qsizetype LazyList::indexOf(const QWidget *widget) const
{
    for (auto it = m_built.cbegin(); it != m_built.cend(); ++it)
        if (it.value() == widget)
            return m_indexes.value(it.key(), -1);
    return -1;
}

QWidget *LazyList::showItem(qsizetype index, int margin)
{
    if (index < 0 || index >= m_keys.size())
        return nullptr;
    ensureArranged();
    const QRect rect = itemRect(index);
    if (m_scroll)
        m_scroll->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + margin,
                                rect.height() / 2 + margin);
    arrange();
    return widgetAt(index);
}

QRect LazyList::itemRect(qsizetype index)
{
    if (index < 0 || index >= m_keys.size())
        return {};
    if (m_width != width())
        arrange(true);
    const qsizetype columns = std::max<qsizetype>(1, m_columns.lefts.size());
    const qsizetype row = index / columns;
    measureRows(row + 1);
    const int h = heightOf(index, m_columns.width);
    const int left = m_columns.lefts.value(index % columns);
    return {left, m_rowTops.at(row) + (m_rowHeights.at(row) - h) / 2, m_columns.width, h};
}

// --- measuring ---------------------------------------------------------------------

qsizetype LazyList::rowCount() const
{
    const qsizetype columns = std::max<qsizetype>(1, m_columns.lefts.size());
    return (m_keys.size() + columns - 1) / columns;
}

int LazyList::leadingHeight(int width) const
{
    if (!m_leading || m_leading->isHidden())
        return 0;
    const int inner = std::max(0, width - m_margins.left() - m_margins.right());
    return m_leading->hasHeightForWidth() ? m_leading->heightForWidth(inner) : m_leading->sizeHint().height();
}

int LazyList::top() const
{
    const int leading = leadingHeight(m_width);
    return m_margins.top() + leading + (leading > 0 && !m_keys.isEmpty() ? m_spacing : 0);
}

LazyList::Columns LazyList::columnsFor(int width) const
{
    if (m_rule)
        return m_rule(width);
    Columns one;
    one.lefts = {m_margins.left()};
    one.width = std::max(0, width - m_margins.left() - m_margins.right());
    return one;
}

int LazyList::heightOf(qsizetype index, int width)
{
    const Key key = m_keys.at(index);
    const size_t shape = m_source.shape ? m_source.shape(index) : 0;
    Measure &measure = m_measures[key];
    if (measure.width != width || measure.shape != shape) {
        measure.height = m_source.height ? m_source.height(index, width) : 0;
        measure.width = width;
        measure.shape = shape;
    }
    return measure.height;
}

void LazyList::measureRows(qsizetype rows)
{
    rows = std::min(rows, rowCount());
    if (m_measuredRows >= rows)
        return;
    const qsizetype columns = std::max<qsizetype>(1, m_columns.lefts.size());
    m_rowTops.resize(rows);
    m_rowHeights.resize(rows);
    for (qsizetype row = m_measuredRows; row < rows; ++row) {
        int height = 0;
        const qsizetype end = std::min(m_keys.size(), (row + 1) * columns);
        for (qsizetype i = row * columns; i < end; ++i)
            height = std::max(height, heightOf(i, m_columns.width));
        m_rowTops[row] = row == 0 ? top() : m_rowTops.at(row - 1) + m_rowHeights.at(row - 1) + m_spacing;
        m_rowHeights[row] = height;
    }
    m_measuredRows = rows;
}

void LazyList::measureRowsBelow(int y)
{
    // At least the first row, whose height stands for the rest until they are known.
    measureRows(1);
    while (m_measuredRows < rowCount()
           && m_rowTops.at(m_measuredRows - 1) + m_rowHeights.at(m_measuredRows - 1) <= y)
        measureRows(m_measuredRows + 1);
}

void LazyList::measureMore()
{
    m_measureQueued = false;
    if (m_width != width() || isFullyMeasured())
        return;
    QElapsedTimer slice;
    slice.start();
    while (!isFullyMeasured() && slice.nsecsElapsed() < kMeasureSliceNs)
        measureRows(m_measuredRows + 1);
    if (contentHeight() != m_reportedHeight)
        arrangeSoon();
    if (!isFullyMeasured() && !m_measureQueued) {
        m_measureQueued = true;
        QTimer::singleShot(0, this, &LazyList::measureMore);
    }
}

int LazyList::contentHeight() const
{
    if (m_keys.isEmpty())
        return m_margins.top() + leadingHeight(m_width) + m_margins.bottom();
    if (m_measuredRows == 0)
        return top() + int(rowCount()) * (kFirstEstimate + m_spacing) - m_spacing + m_margins.bottom();
    const int measuredBottom = m_rowTops.at(m_measuredRows - 1) + m_rowHeights.at(m_measuredRows - 1);
    const qsizetype rest = rowCount() - m_measuredRows;
    const double average = double(measuredBottom - top() + m_spacing) / double(m_measuredRows);
    return measuredBottom + int(std::ceil(double(rest) * average)) + m_margins.bottom();
}

int LazyList::heightForWidth(int) const
{
    // At another width than the one measured, the rows at the heights they have now
    // until the list is laid out at it.
    return contentHeight();
}

QSize LazyList::sizeHint() const
{
    return {std::max(0, m_width), contentHeight()};
}

// --- building and placing -----------------------------------------------------------

bool LazyList::isBusy(QWidget *widget) const
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == widget || widget->isAncestorOf(focus)))
        return true;
    return m_source.busy && m_source.busy(widget);
}

void LazyList::retireWidget(QWidget *widget)
{
    // Later: the widget may be the one whose own event led here.
    widget->hide();
    widget->deleteLater();
}

void LazyList::place(QWidget *widget, qsizetype index)
{
    const QRect rect = itemRect(index);
    if (widget->geometry() != rect)
        widget->setGeometry(rect);
}

void LazyList::arrangeSoon()
{
    if (m_arrangeQueued)
        return;
    m_arrangeQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_arrangeQueued = false;
        arrange();
    });
}

void LazyList::arrange(bool evenUnseen)
{
    // Nothing is measured or built for a list out of sight: a screen being put
    // together lays it out once it shows, at its size.
    if (!evenUnseen && !isVisible()) {
        m_unarranged = true;
        return;
    }
    m_unarranged = false;
    if (m_arranging) {
        arrangeSoon();
        return;
    }
    m_arranging = true;
    const int w = width();
    if (w != m_width) {
        m_width = w;
        m_columns = columnsFor(w);
        m_measuredRows = 0;
    }
    if (m_leading) {
        const int inner = std::max(0, w - m_margins.left() - m_margins.right());
        m_leading->setGeometry(m_margins.left(), m_margins.top(), inner, leadingHeight(w));
    }

    // What can be seen, and a screenful above and below it. What can be seen is
    // measured and built at once; the screenfuls around it as far as a slice of time
    // allows, the rest on the next turns.
    QElapsedTimer slice;
    slice.start();
    bool pending = false;
    const int seenHeight = std::max(kLeastSeenHeight, m_scroll && m_scroll->viewport() && m_scroll->isVisible()
                                                          ? m_scroll->viewport()->height()
                                                          : 0);
    const int seenTop = -y();
    const int seenBottom = seenTop + seenHeight;
    const int from = seenTop - seenHeight;
    const int to = seenTop + 2 * seenHeight;
    QHash<Key, qsizetype> wanted;
    QSet<Key> seen;
    if (!m_keys.isEmpty()) {
        measureRowsBelow(seenBottom);
        while (m_measuredRows < rowCount() && m_rowTops.at(m_measuredRows - 1) + m_rowHeights.at(m_measuredRows - 1) <= to
               && slice.nsecsElapsed() < kMarginSliceNs)
            measureRows(m_measuredRows + 1);
        pending = m_measuredRows < rowCount()
                  && m_rowTops.at(m_measuredRows - 1) + m_rowHeights.at(m_measuredRows - 1) <= to;
        const qsizetype columns = std::max<qsizetype>(1, m_columns.lefts.size());
        // The first row that reaches into the window, then every row that starts in it.
        const auto firstRow = std::upper_bound(m_rowTops.cbegin(), m_rowTops.cbegin() + m_measuredRows, from);
        qsizetype row = std::max<qsizetype>(0, (firstRow - m_rowTops.cbegin()) - 1);
        for (; row < m_measuredRows && m_rowTops.at(row) <= to; ++row) {
            const int rowBottom = m_rowTops.at(row) + m_rowHeights.at(row);
            if (rowBottom < from)
                continue;
            const bool inSight = rowBottom >= seenTop && m_rowTops.at(row) <= seenBottom;
            const qsizetype end = std::min(m_keys.size(), (row + 1) * columns);
            for (qsizetype i = row * columns; i < end; ++i) {
                wanted.insert(m_keys.at(i), i);
                if (inSight)
                    seen.insert(m_keys.at(i));
            }
        }
    }

    bool changed = false;
    // Widgets out of the window go, unless busy.
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        QWidget *widget = it.value();
        const qsizetype index = m_indexes.value(it.key(), -1);
        if (index >= 0 && isBusy(widget)) {
            place(widget, index);
            ++it;
            continue;
        }
        it = m_built.erase(it);
        retireWidget(widget);
        changed = true;
    }
    // Widgets for the window, made as needed, in order: those in sight first.
    QList<std::pair<qsizetype, Key>> order;
    order.reserve(wanted.size());
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        order.append({it.value(), it.key()});
    std::sort(order.begin(), order.end(), [&seen](const auto &a, const auto &b) {
        const bool aSeen = seen.contains(a.second);
        const bool bSeen = seen.contains(b.second);
        return aSeen != bSeen ? aSeen : a.first < b.first;
    });
    for (const auto &[index, key] : order) {
        QWidget *widget = m_built.value(key, nullptr);
        if (!widget) {
            if (!seen.contains(key) && slice.nsecsElapsed() >= kMarginSliceNs) {
                pending = true;
                continue;
            }
            widget = m_source.make ? m_source.make(index) : nullptr;
            if (!widget)
                continue;
            ++m_made;
            if (widget->parentWidget() != this)
                widget->setParent(this);
            m_built.insert(key, widget);
            changed = true;
        }
        place(widget, index);
        if (widget->isHidden())
            widget->show();
    }
    if (changed)
        chainFocus();
    m_arranging = false;

    const int height = contentHeight();
    if (height != m_reportedHeight) {
        m_reportedHeight = height;
        updateGeometry();
        // The scroll area takes the new height now, so a jump measured above lands
        // where it was meant to.
        if (m_scroll) {
            QEvent request(QEvent::LayoutRequest);
            QCoreApplication::sendEvent(m_scroll, &request);
        }
    }
    if (pending)
        arrangeSoon();
    else if (!isFullyMeasured() && !m_measureQueued) {
        m_measureQueued = true;
        QTimer::singleShot(0, this, &LazyList::measureMore);
    }
}

void LazyList::chainFocus()
{
    const QList<QWidget *> built = widgets();
    QWidget *previous = m_leading && m_leading->focusPolicy() != Qt::NoFocus ? m_leading.data() : nullptr;
    for (QWidget *widget : built) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = m_source.lastInFocusChain ? m_source.lastInFocusChain(widget) : widget;
    }
}

// --- events -------------------------------------------------------------------------

void LazyList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void LazyList::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Scrolled: what comes into the window is built before it is painted.
    arrange();
}

void LazyList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    arrange();
}

bool LazyList::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A widget of the list may ask for another height: the rows from the first
        // built item whose shape changed are laid out again.
        const qsizetype columns = std::max<qsizetype>(1, m_columns.lefts.size());
        for (auto it = m_built.cbegin(); it != m_built.cend(); ++it) {
            const qsizetype index = m_indexes.value(it.key(), -1);
            if (index < 0 || index / columns >= m_measuredRows)
                continue;
            const Measure before = m_measures.value(it.key());
            if (heightOf(index, m_columns.width) != before.height || before.width != m_columns.width)
                m_measuredRows = std::min(m_measuredRows, index / columns);
        }
        if (m_leading && m_measuredRows > 0 && m_rowTops.value(0) != top())
            m_measuredRows = 0;
        arrange();
    }
    return QWidget::event(event);
}

} // namespace vr
