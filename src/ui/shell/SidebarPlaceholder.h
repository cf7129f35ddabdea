#pragma once

#include "core/NavigationItem.h"

#include <QHash>
#include <QWidget>

class QPushButton;

namespace vr {

class NavigationSelectionModel;

// Stands in for the sidebar until it is built: a column of plain entries for the
// fixed screens, bound to the window's selection both ways.
class SidebarPlaceholder final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;

    explicit SidebarPlaceholder(NavigationSelectionModel &selection, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();
    void follow();

    NavigationSelectionModel &m_selection;
    QList<QPair<NavigationItem, QPushButton *>> m_entries;
    QHash<QPushButton *, QString> m_keys;
};

} // namespace vr
