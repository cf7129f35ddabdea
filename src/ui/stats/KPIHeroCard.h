#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace vr {

class DelayedSpring;

// One key figure of the statistics: a symbol disc in the card's colour, the figure
// in large type, a caption and a smaller second caption, on a glass card ringed in
// the colour. When it first shows, the figure grows from 85 % and fades in.
class KPIHeroCard final : public QWidget
{
    Q_OBJECT
public:
    KPIHeroCard(const QString &icon, const QString &title, const QString &value, const QString &subtitle,
                const QColor &color, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString value() const { return m_value; }
    // The figure as drawn at the card's width, and the font size it is drawn in:
    // a long figure (a duration in German) takes a smaller size before it is cut.
    QString shownValue() const;
    qreal shownValueSize() const;
    QString subtitle() const { return m_subtitle; }
    QColor color() const { return m_color; }
    // A figure that moves (a running phase) changes without replaying the entry.
    void setValue(const QString &value);
    void setTexts(const QString &title, const QString &subtitle);
    // Plays the entry again, as a card built anew would.
    void replayEntry();
    // 0 before the entry, 1 once it has played.
    qreal appearance() const { return m_appearance; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateAccessibleName();

    QString m_icon;
    QString m_title;
    QString m_value;
    QString m_subtitle;
    QColor m_color;
    qreal m_appearance = 0;
    bool m_appeared = false;
    DelayedSpring *m_entry;
};

} // namespace vr
