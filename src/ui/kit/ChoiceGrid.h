#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QGridLayout;

namespace vr {

// A grid of tiles to choose one value from (the icons and colours of a sheet). At
// most one tile is the chosen one; none when the value is not among the tiles.
//
// Keyboard: the grid is one stop of the Tab chain, on the chosen tile (else the
// first); the arrow keys move to the neighbouring tile and choose it, as in a group
// of radio buttons. Assistive technology sees radio buttons, checked when chosen.
class ChoiceGrid : public QWidget
{
    Q_OBJECT
public:
    QString value() const { return m_value; }
    // Marks the tile of this value as chosen (no tile for a value not among them).
    // Emits nothing: only the user's choices are reported.
    void setValue(const QString &value);

    QList<QAbstractButton *> tiles() const { return m_tiles; }
    QString valueOf(const QAbstractButton *tile) const;
    int columns() const { return m_columns; }

Q_SIGNALS:
    // The user chose a tile (a click, an arrow key, Space or Return).
    void picked(const QString &value);

protected:
    ChoiceGrid(int columns, int spacing, QWidget *parent);
    // Adds the next tile, in reading order, standing for value.
    void addTile(QAbstractButton *tile, const QString &value);
    // A tile became the chosen one, or stopped being it (it is repainted after).
    virtual void chosenChanged(QAbstractButton *tile, bool chosen) {}

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(int index);
    void updateTabStop();

    int m_columns;
    QGridLayout *m_grid;
    QList<QAbstractButton *> m_tiles;
    QStringList m_values;
    QString m_value;
};

} // namespace vr
