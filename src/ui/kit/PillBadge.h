#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace vr {

// A capsule badge for a short, finished text (never looked up as a key): bold 11 in
// color, on color at 15 %, ringed with color at 30 %.
class PillBadge final : public QWidget
{
    Q_OBJECT
public:
    PillBadge(const QString &text, const QColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The badge's look for screens that paint it among other content.
    static QSizeF sizeFor(const QString &text);
    static void paint(QPainter &painter, const QRectF &rect, const QString &text, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
};

} // namespace vr
