#pragma once

#include <QColor>
#include <QWidget>

#include <memory>

class QTextLayout;

namespace vr {

// Plain text wrapped at word boundaries onto as many lines as it needs, with extra
// space between the lines. The text is never read as markup, so text from other
// programs shows as written. Its height follows its width.
class ParagraphText final : public QWidget
{
    Q_OBJECT
public:
    ParagraphText(const QFont &font, const QColor &color, qreal lineSpacing, QWidget *parent = nullptr);
    ~ParagraphText() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QColor color() const { return m_color; }
    qreal lineSpacing() const { return m_lineSpacing; }
    // How many lines the text takes at a width.
    int lineCount(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Lays the text out at width; the height it takes.
    qreal layOut(QTextLayout &layout, qreal width) const;

    QString m_text;
    QColor m_color;
    qreal m_lineSpacing = 0;
    // The text laid out at the width it was last painted at: a card that animates
    // repaints it every frame without anything about the text changing.
    std::unique_ptr<QTextLayout> m_painted;
    int m_paintedWidth = -1;
};

} // namespace vr
