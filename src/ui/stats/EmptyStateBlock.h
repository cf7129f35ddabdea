#pragma once

#include <QStaticText>
#include <QString>
#include <QWidget>

namespace vr {

// The placeholder of a statistics section without data: a faint symbol over a
// muted, centred message, on a glass card at least 120 high and as wide as offered.
class EmptyStateBlock final : public QWidget
{
    Q_OBJECT
public:
    EmptyStateBlock(const QString &icon, const QString &message, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString message() const { return m_message; }
    void setMessage(const QString &message);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF messageRect(qreal width) const;

    QString m_icon;
    QString m_message;
    // The message laid out for one width, and its bounds: the block repaints under
    // every bubble that rises over it, and laying the message out again each time
    // cost more than the rest of its painting.
    mutable qreal m_laidOutWidth = -1;
    mutable QRectF m_messageRect;
    QStaticText m_text;
};

} // namespace vr
