#include "ui/settings/AppRow.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AppBlockerService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/SymbolButton.h"
#include "ui/settings/BrowserSiteConfigView.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vr {

namespace {

constexpr int kIconSide = 28;

// The placeholder of an application that is not installed: a faint rounded square
// with a generic application symbol.
QPixmap placeholderIcon(qreal ratio)
{
    QPixmap pixmap(QSize(kIconSide, kIconSide) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::continuousRoundedRect(QRectF(0, 0, kIconSide, kIconSide), 6), withAlpha(Qt::white, 0.06));
    IconMap::paint(p, QRectF(7, 7, 14, 14), QStringLiteral("app.fill"), Palette::textMuted());
    return pixmap;
}

} // namespace

AppRow::AppRow(const QString &bundleID, RowType type, AppBlockerService &blocker, AppLookup lookup,
               std::optional<ExpandedBrowserBinding> expanded, QWidget *parent)
    : QWidget(parent)
    , m_bundleID(bundleID)
    , m_type(type)
    , m_blocker(blocker)
    , m_lookup(std::move(lookup))
    , m_expanded(std::move(expanded))
{
    setObjectName(QStringLiteral("appRow"));
    setAttribute(Qt::WA_Hover);
    buildUi();
    retranslate();
    loadAppInfo();
    refresh();
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        retranslate();
        loadAppInfo();
        refresh();
    });
}

bool AppRow::hasBrowserExtras() const
{
    return m_type == RowType::whitelisted && AppBlockerService::knownBrowserBundleIDs().contains(m_bundleID);
}

bool AppRow::isExpanded() const
{
    return m_expanded && m_expanded->get && m_expanded->get() == m_bundleID;
}

QString AppRow::titleText() const
{
    return m_appInfo ? m_appInfo->name : m_bundleID;
}

QString AppRow::siteCountText() const
{
    if (!hasBrowserExtras() || !m_appInfo || !m_blocker.hasSiteConfiguration(m_bundleID))
        return {};
    const qsizetype count =
        m_blocker.getWhitelistedSites(m_bundleID).size() + m_blocker.getBlockedSites(m_bundleID).size();
    return QStringLiteral("(") + QString::number(count) + QLatin1Char(' ')
           + localized(QStringLiteral("sites_configured_short")) + QStringLiteral(")");
}

void AppRow::buildUi()
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *main = new QHBoxLayout;
    main->setContentsMargins(14, 10, 14, 10);
    main->setSpacing(12);
    m_icon = new QLabel;
    m_icon->setObjectName(QStringLiteral("appIcon"));
    m_icon->setFixedSize(kIconSide, kIconSide);
    main->addWidget(m_icon);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    m_title = SettingsParts::text(m_bundleID, appFont(13, QFont::DemiBold), Palette::textPrimary());
    m_title->setObjectName(QStringLiteral("appTitle"));
    first->addWidget(m_title);
    if (hasBrowserExtras()) {
        m_badge = new ShapeBox(-1, withAlpha(Palette::accentCyan(), 0.12));
        m_badge->setObjectName(QStringLiteral("browserBadge"));
        auto *badgeRow = new QHBoxLayout(m_badge);
        badgeRow->setContentsMargins(6, 2, 6, 2);
        badgeRow->setSpacing(3);
        badgeRow->addWidget(SettingsParts::symbol(QStringLiteral("globe"), 8, Palette::accentCyan()));
        m_badgeText = SettingsParts::text({}, appFont(8, QFont::Bold), Palette::accentCyan());
        badgeRow->addWidget(m_badgeText);
        first->addWidget(m_badge);
    }
    first->addStretch(1);
    column->addLayout(first);

    m_secondLine = new QWidget;
    auto *second = new QHBoxLayout(m_secondLine);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(4);
    auto *id = SettingsParts::text(m_bundleID, appFont(10), Palette::textMuted());
    id->setObjectName(QStringLiteral("appBundleID"));
    second->addWidget(id);
    m_siteCount = SettingsParts::text({}, appFont(9, QFont::Medium), withAlpha(Palette::accentCyan(), 0.7));
    m_siteCount->setObjectName(QStringLiteral("siteCount"));
    second->addWidget(m_siteCount);
    second->addStretch(1);
    column->addWidget(m_secondLine);
    main->addLayout(column, 1);

    if (hasBrowserExtras()) {
        m_chevron = new SymbolButton(QStringLiteral("chevron.right"), 10, Palette::accentCyan(), QSize(24, 24));
        m_chevron->setObjectName(QStringLiteral("chevronButton"));
        m_chevron->setCircleFill(withAlpha(Palette::accentCyan(), 0.1));
        connect(m_chevron, &QAbstractButton::clicked, this, &AppRow::toggleExpanded);
        main->addWidget(m_chevron);
    }
    m_trash = new SymbolButton(QStringLiteral("trash"), 12, Palette::textMuted(), QSize(20, 20));
    m_trash->setObjectName(QStringLiteral("trashButton"));
    connect(m_trash, &QAbstractButton::clicked, this, &AppRow::removeApp);
    main->addWidget(m_trash);
    stack->addLayout(main);

    if (hasBrowserExtras()) {
        m_divider = new QWidget;
        auto *dividerRow = new QHBoxLayout(m_divider);
        dividerRow->setContentsMargins(10, 0, 10, 0);
        dividerRow->addWidget(new HorizontalRule(Palette::borderSubtle()));
        stack->addWidget(m_divider);
        m_panelHost = new QWidget;
        auto *panelRow = new QVBoxLayout(m_panelHost);
        panelRow->setContentsMargins(10, 12, 10, 12);
        stack->addWidget(m_panelHost);
    }
}

void AppRow::retranslate()
{
    if (m_badgeText)
        m_badgeText->setText(localized(QStringLiteral("browser_badge")));
    if (m_chevron)
        SettingsParts::makeReachable(m_chevron, localized(QStringLiteral("configure_sites_help")));
    SettingsParts::makeReachable(m_trash, localizedArgs(QStringLiteral("remove_app_accessibility"), titleText()));
}

void AppRow::loadAppInfo()
{
    m_appInfo = m_lookup ? m_lookup(m_bundleID) : std::nullopt;
    const qreal ratio = devicePixelRatioF();
    m_icon->setPixmap(m_appInfo && !m_appInfo->icon.isNull() ? SettingsParts::roundedIcon(m_appInfo->icon, kIconSide, 6, ratio)
                                                             : placeholderIcon(ratio));
    m_title->setText(titleText());
    m_secondLine->setVisible(m_appInfo.has_value());
    retranslate();
}

void AppRow::toggleExpanded()
{
    if (!m_expanded || !m_expanded->set)
        return;
    m_expanded->set(isExpanded() ? std::nullopt : std::optional<QString>(m_bundleID));
}

void AppRow::removeApp()
{
    if (m_type == RowType::blocked)
        m_blocker.removeAppFromBlocklist(m_bundleID);
    else
        m_blocker.removeAppFromWhitelist(m_bundleID);
}

void AppRow::refresh()
{
    const QString count = siteCountText();
    m_siteCount->setText(count);
    m_siteCount->setVisible(!count.isEmpty());
    if (hasBrowserExtras()) {
        const bool expanded = isExpanded();
        m_chevron->setSymbol(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
        m_chevron->setProperty("expanded", expanded);
        // The panel is built afresh on each opening: an empty field in legitimate mode.
        if (expanded && !m_panel) {
            m_panel = new BrowserSiteConfigView(m_bundleID, m_blocker);
            m_panelHost->layout()->addWidget(m_panel);
        } else if (!expanded && m_panel) {
            m_panel->hide();
            m_panel->deleteLater();
            m_panel = nullptr;
        }
        m_divider->setVisible(expanded);
        m_panelHost->setVisible(expanded);
    }
    updateLook();
}

void AppRow::updateLook()
{
    m_trash->setColor(m_hovered ? Palette::error() : Palette::textMuted());
    update();
}

void AppRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = withAlpha(Palette::bgElevated(), 0.5);
    QColor outline = Palette::borderSubtle();
    if (isExpanded()) {
        fill = withAlpha(Palette::accentCyan(), 0.03);
        outline = withAlpha(Palette::accentCyan(), 0.15);
    } else if (m_hovered) {
        fill = withAlpha(Palette::error(), 0.06);
        outline = withAlpha(Palette::error(), 0.2);
    }
    const QPainterPath path = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
    p.fillPath(path, fill);
    p.strokePath(path, QPen(outline, 1));
}

void AppRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    updateLook();
    QWidget::enterEvent(event);
}

void AppRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    updateLook();
    QWidget::leaveEvent(event);
}

} // namespace vr
