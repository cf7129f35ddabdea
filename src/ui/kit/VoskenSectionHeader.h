#pragma once

#include <QWidget>

namespace vr {

// The heading of a group of rows: the translation of a key, in capitals, bold 10 in
// textMuted with 1.2 of letter spacing, inset 16 / 8 / 16 / 4, as wide as offered.
// Follows a change of interface language.
class VoskenSectionHeader final : public QWidget
{
    Q_OBJECT
public:
    // titleKey is a localisation key (mark literals with VR_KEY).
    explicit VoskenSectionHeader(const QString &titleKey, QWidget *parent = nullptr);

    QString titleKey() const { return m_key; }
    // The text shown: the key's translation in capitals.
    QString displayText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QString m_key;
};

} // namespace vr
