#pragma once

#include <QWidget>

namespace vr {

// A title and an icon: the translation of a localisation key after the named system
// symbol. It has no style or colour of its own: it draws in its font and its
// foreground colour, and follows a change of interface language.
class Label final : public QWidget
{
    Q_OBJECT
public:
    // localizedKey is a localisation key (mark literals with VR_KEY).
    Label(const QString &localizedKey, const QString &systemImage, QWidget *parent = nullptr);

    QString key() const { return m_key; }
    QString systemImage() const { return m_symbol; }
    QString title() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal iconSide() const;

    const QString m_key;
    const QString m_symbol;
};

} // namespace vr
