#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vr {

// A titled section of a task sheet: the title (a localisation key, shown in the
// interface language) in bold 11 secondary text, then the content 10 below. The
// new-task sheet shows its titles in capitals.
class DetailSection final : public QWidget
{
    Q_OBJECT
public:
    enum class Case { asWritten, upper };

    DetailSection(const QString &titleKey, QWidget *content, Case titleCase = Case::asWritten,
                  QWidget *parent = nullptr);

    QString titleKey() const { return m_titleKey; }
    QString title() const;
    QWidget *content() const { return m_content; }

private:
    void retranslate();

    QString m_titleKey;
    Case m_case;
    QLabel *m_title = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace vr
