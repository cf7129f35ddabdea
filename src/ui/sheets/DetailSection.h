#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vr {

// A titled section of a sheet: the title (a localisation key, shown in the interface
// language) in secondary text, then the content. A task sheet's title is bold 11
// with the content 10 below; a project form's is semibold 12 with the content 8
// below. The new-task and project sheets show their titles in capitals.
class DetailSection final : public QWidget
{
    Q_OBJECT
public:
    enum class Case { asWritten, upper };
    enum class Look { task, projectForm };

    DetailSection(const QString &titleKey, QWidget *content, Case titleCase = Case::asWritten,
                  Look look = Look::task, QWidget *parent = nullptr);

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
