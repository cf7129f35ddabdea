#include "ui/shell/ScreenPlaceholder.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "core/Project.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ElidedText.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace vr {

namespace {

QLabel *mutedTitle(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QStringLiteral("placeholderTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFont(appFont(22, QFont::DemiBold));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Palette::textMuted());
    label->setPalette(p);
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addWidget(label, 0, Qt::AlignCenter);
    return label;
}

} // namespace

ScreenPlaceholder::ScreenPlaceholder(const QString &titleKey, QWidget *parent)
    : QWidget(parent)
    , m_titleKey(titleKey)
{
    setObjectName(QStringLiteral("screenPlaceholder"));
    m_label = mutedTitle(this);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &ScreenPlaceholder::retranslate);
    retranslate();
}

QString ScreenPlaceholder::text() const
{
    return m_label->text();
}

void ScreenPlaceholder::retranslate()
{
    m_label->setText(localized(m_titleKey));
}

ProjectBoardPlaceholder::ProjectBoardPlaceholder(Project *project, QWidget *parent)
    : ProjectBoard(parent)
{
    setObjectName(QStringLiteral("projectBoardPlaceholder"));
    m_label = mutedTitle(this);
    m_label->setWordWrap(false); // refresh() breaks the lines at the width there is
    setProject(project);
}

void ProjectBoardPlaceholder::setProject(Project *project)
{
    if (m_project)
        disconnect(m_project, nullptr, this, nullptr);
    m_project = project;
    if (project)
        connect(project, &Project::changed, this, &ProjectBoardPlaceholder::refresh);
    refresh();
}

QString ProjectBoardPlaceholder::text() const
{
    return m_label->text();
}

void ProjectBoardPlaceholder::resizeEvent(QResizeEvent *event)
{
    ProjectBoard::resizeEvent(event);
    refresh();
}

void ProjectBoardPlaceholder::refresh()
{
    if (!m_project) {
        m_label->clear();
        return;
    }
    // Only the lines that show are laid out: a name of a megabyte froze the window.
    const QString emoji = m_project->emoji().trimmed();
    const QString name = emoji.isEmpty() ? m_project->name() : emoji + QLatin1Char(' ') + m_project->name();
    // Until a layout gives it a size, about the detail area's width in the
    // smallest window.
    const QMargins margins = layout()->contentsMargins();
    const int full = testAttribute(Qt::WA_Resized) ? this->width() : 900;
    const int width = std::max(1, full - margins.left() - margins.right());
    m_label->setText(ElidedText::lines(name, m_label->font(), width, kMaxLines));
}

} // namespace vr
