#pragma once

#include "ui/deepwork/DeepWorkButton.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace vr {

class PomodoroTimerService;

// One length of the duration choice: the minutes over "min" on a rounded tile,
// filled with brand while chosen; a tile that is not chosen grows a little and
// brightens under the pointer. Checked while chosen (for assistive technology).
class DurationChip final : public DeepWorkButton
{
    Q_OBJECT
public:
    // The tile's size; the widget leaves room around it for the hover growth.
    static constexpr QSize kTileSize{64, 56};
    static constexpr int kRoom = 3;
    static constexpr qreal kHoverScale = 1.04;

    DurationChip(int duration, QWidget *parent = nullptr);

    int duration() const { return m_duration; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);
    // The scale the tile is drawn at now.
    qreal tileScale() const;

    QSize sizeHint() const override;

protected:
    QPainterPath outline() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF tileRect() const;
    void applyShadow();

    int m_duration;
};

// The duration choice of the session setup: the caption "session_duration" over one
// chip per length (15, 25, 45 and 60 minutes). A chip sets the timer's selected
// duration at once; the chosen chip follows that duration wherever it is changed.
class DurationChoice final : public QWidget
{
    Q_OBJECT
public:
    static const QList<int> &durations();

    explicit DurationChoice(PomodoroTimerService &timer, QWidget *parent = nullptr);

    QList<DurationChip *> chips() const { return m_chips; }
    QString captionText() const;

private:
    void refresh();
    void retranslate();

    PomodoroTimerService &m_timer;
    QLabel *m_caption = nullptr;
    QList<DurationChip *> m_chips;
};

} // namespace vr
