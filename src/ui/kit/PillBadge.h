#pragma once

#include <QColor>
#include <QWidget>

namespace vr {

// A capsule badge for a short, finished text (never looked up as a key): bold 11 in
// color, on color at 15 %, ringed with color at 30 %.
class PillBadge final : public QWidget
{
    Q_OBJECT
public:
    PillBadge(const QString &text, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QString m_text;
    QColor m_color;
};

} // namespace vr
