#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

#include <algorithm>

namespace vr {

// A list of widgets showing a list of items, brought up to date without rebuilding
// what still stands: for each item in order, the widget of `old` that already shows it
// (taken out of `old`, then passed to `keep`) or a new one from `make`. The widgets
// left in `old` show nothing any more; `retire` takes them away.
template <typename Widget, typename Item, typename Shows, typename Keep, typename Make>
QList<Widget *> keepOrMake(QList<Widget *> &old, const QList<Item> &items, Shows shows, Keep keep, Make make)
{
    QList<Widget *> next;
    next.reserve(items.size());
    for (const Item &item : items) {
        const auto found = std::find_if(old.begin(), old.end(), [&](Widget *w) { return shows(w, item); });
        Widget *widget = nullptr;
        if (found != old.end()) {
            widget = *found;
            old.erase(found);
            keep(widget);
        } else {
            widget = make(item);
        }
        next.append(widget);
    }
    return next;
}

// Hides and deletes widgets that show nothing any more, later: one of them may be the
// widget whose own button asked for the change.
template <typename Widget>
void retire(const QList<Widget *> &gone, QLayout *layout = nullptr)
{
    for (Widget *widget : gone) {
        if (layout)
            layout->removeWidget(widget);
        widget->hide();
        widget->deleteLater();
    }
}

} // namespace vr
