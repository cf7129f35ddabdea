#pragma once

#include <QString>
#include <QWidget>

namespace vr {

// The title line of a statistics section: a small brand tile with a symbol, the
// title and a muted subtitle under it. The texts are shown as given.
class SectionLabel final : public QWidget
{
    Q_OBJECT
public:
    SectionLabel(const QString &icon, const QString &title, const QString &subtitle, QWidget *parent = nullptr);

    QString icon() const { return m_icon; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setTexts(const QString &title, const QString &subtitle);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QString m_title;
    QString m_subtitle;
};

} // namespace vr
