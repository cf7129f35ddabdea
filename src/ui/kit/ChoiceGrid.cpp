#include "ui/kit/ChoiceGrid.h"

#include "ui/kit/AccessibleControl.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QKeyEvent>

namespace vr {

ChoiceGrid::ChoiceGrid(int columns, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_columns(qMax(1, columns))
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(spacing);
    m_grid->setVerticalSpacing(spacing);
}

void ChoiceGrid::addTile(QAbstractButton *tile, const QString &value)
{
    const int index = int(m_tiles.size());
    m_tiles.append(tile);
    m_values.append(value);
    m_grid->addWidget(tile, index / m_columns, index % m_columns);
    tile->setCursor(Qt::PointingHandCursor);
    AccessibleControl::setRole(tile, QAccessible::RadioButton);
    AccessibleControl::setChosen(tile, value == m_value);
    tile->installEventFilter(this);
    connect(tile, &QAbstractButton::clicked, this, [this, tile] { choose(int(m_tiles.indexOf(tile))); });
    updateTabStop();
}

QString ChoiceGrid::valueOf(const QAbstractButton *tile) const
{
    const qsizetype index = m_tiles.indexOf(const_cast<QAbstractButton *>(tile));
    return index < 0 ? QString() : m_values.at(index);
}

void ChoiceGrid::setValue(const QString &value)
{
    m_value = value;
    for (int i = 0; i < m_tiles.size(); ++i) {
        QAbstractButton *tile = m_tiles.at(i);
        const bool chosen = m_values.at(i) == value;
        if (AccessibleControl::isChosen(tile) == chosen)
            continue;
        AccessibleControl::setChosen(tile, chosen);
        chosenChanged(tile, chosen);
        tile->update();
    }
    updateTabStop();
}

void ChoiceGrid::choose(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return;
    Q_EMIT picked(m_values.at(index));
}

void ChoiceGrid::updateTabStop()
{
    // One stop of the Tab chain: the chosen tile, else the first one.
    qsizetype stop = m_values.indexOf(m_value);
    if (stop < 0)
        stop = 0;
    QWidget *focused = nullptr;
    for (int i = 0; i < m_tiles.size(); ++i) {
        QAbstractButton *tile = m_tiles.at(i);
        if (tile->hasFocus())
            focused = tile;
        tile->setFocusPolicy(i == stop ? Qt::TabFocus : Qt::NoFocus);
    }
    // The focus follows the choice when it was in the grid.
    if (focused && stop < m_tiles.size() && m_tiles.at(stop) != focused)
        m_tiles.at(stop)->setFocus(Qt::OtherFocusReason);
}

bool ChoiceGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *tile = qobject_cast<QAbstractButton *>(watched);
    const int index = int(m_tiles.indexOf(tile));
    if (index < 0)
        return QWidget::eventFilter(watched, event);
    const int count = int(m_tiles.size());
    int target = -1;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Left:
        target = index - 1;
        break;
    case Qt::Key_Right:
        target = index + 1;
        break;
    case Qt::Key_Up:
        target = index - m_columns;
        break;
    case Qt::Key_Down:
        target = index + m_columns;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    if (target >= 0 && target < count) {
        choose(target); // the grid's owner makes it the value, and so the tab stop
        m_tiles.at(target)->setFocus(Qt::TabFocusReason);
    }
    return true; // an arrow at the edge stays on the grid
}

} // namespace vr
