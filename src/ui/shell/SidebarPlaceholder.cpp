#include "ui/shell/SidebarPlaceholder.h"

#include "core/Localizer.h"
#include "core/NavigationSelectionModel.h"
#include "core/Palette.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/VoskenLogo.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vr {

SidebarPlaceholder::SidebarPlaceholder(NavigationSelectionModel &selection, QWidget *parent)
    : QWidget(parent)
    , m_selection(selection)
{
    setObjectName(QStringLiteral("sidebar"));
    setFixedWidth(kWidth);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 20, 16, 20);
    layout->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new VoskenLogo(28, this));
    auto *name = new QLabel(QStringLiteral("Vosken Rarar"), this);
    name->setFont(appFont(16, QFont::Bold));
    header->addWidget(name);
    header->addStretch(1);
    layout->addLayout(header);
    layout->addSpacing(18);

    const QList<QPair<NavigationItem, QString>> entries{
        {NavigationItem::deepWork(), VR_KEY("deep_work")},
        {NavigationItem::agenda(), VR_KEY("daily_agenda")},
        {NavigationItem::allProjects(), VR_KEY("all_projects")},
        {NavigationItem::statistics(), VR_KEY("statistics")},
        {NavigationItem::settings(), VR_KEY("block_list")},
        {NavigationItem::profile(), VR_KEY("manage_profile")},
        {NavigationItem::feedback(), VR_KEY("feedback_title")},
    };
    for (const auto &[item, key] : entries) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("sidebarEntry%1").arg(item.discriminator()));
        button->setCheckable(true);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(appFont(14, QFont::Medium));
        button->setStyleSheet(QStringLiteral(
            "QPushButton { text-align: left; padding: 8px 12px; border-radius: 8px; color: %1; background: transparent; }"
            "QPushButton:hover { background: rgba(255,255,255,0.05); }"
            "QPushButton:checked { color: %2; background: rgba(124,58,237,0.22); }")
                                  .arg(Palette::textSecondary().name(), Palette::textPrimary().name()));
        const NavigationItem target = item;
        connect(button, &QPushButton::clicked, this, [this, target] { m_selection.select(target); });
        layout->addWidget(button);
        m_entries.append({item, button});
        m_keys.insert(button, key);
    }
    layout->addStretch(1);

    connect(&m_selection, &NavigationSelectionModel::selectionChanged, this, &SidebarPlaceholder::follow);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &SidebarPlaceholder::retranslate);
    retranslate();
    follow();
}

void SidebarPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Palette::bgSurface());
    p.fillRect(QRect(width() - 1, 0, 1, height()), Palette::borderSubtle());
}

void SidebarPlaceholder::retranslate()
{
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
        it.key()->setText(localized(it.value()));
}

void SidebarPlaceholder::follow()
{
    const NavigationSelection &current = m_selection.selection();
    for (const auto &[item, button] : m_entries)
        button->setChecked(current && *current == item);
}

} // namespace vr
