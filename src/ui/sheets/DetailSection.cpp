#include "ui/sheets/DetailSection.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vr {

DetailSection::DetailSection(const QString &titleKey, QWidget *content, Case titleCase, Look look, QWidget *parent)
    : QWidget(parent)
    , m_titleKey(titleKey)
    , m_case(titleCase)
    , m_content(content)
{
    setObjectName(QStringLiteral("detailSection_") + titleKey);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const bool task = look == Look::task;
    column->setSpacing(task ? 10 : 8);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    QFont font = task ? appFont(11, QFont::Bold) : appFont(12, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, task ? 0.5 : 0.6);
    m_title->setFont(font);
    setTextColor(m_title, Palette::textSecondary());
    column->addWidget(m_title);
    column->addWidget(content);
    retranslate();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &DetailSection::retranslate);
}

QString DetailSection::title() const
{
    return m_title->text();
}

void DetailSection::retranslate()
{
    const QString text = localized(m_titleKey);
    m_title->setText(m_case == Case::upper ? Localizer::instance().appLocale().toUpper(text) : text);
}

} // namespace vr
