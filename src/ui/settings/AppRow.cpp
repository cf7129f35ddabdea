#include "ui/settings/AppRow.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AppBlockerService.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/Motion.h"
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
// The chevron turns, and the site panel comes and goes, on this spring.
constexpr Spring kExpandSpring{0.3, 0.8};
// The hover tint fades in and out over this long.
constexpr int kHoverFadeMs = 150;
// How far the site panel travels from the top edge as it fades in and out.
constexpr qreal kPanelTravel = 40;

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

    m_hoverFade = new QVariantAnimation(this);
    connect(m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toReal();
        updateLook();
    });

    if (hasBrowserExtras()) {
        m_panelArea = new QWidget;
        m_panelArea->setObjectName(QStringLiteral("sitePanelArea"));
        auto *area = new QVBoxLayout(m_panelArea);
        area->setContentsMargins(0, 0, 0, 0);
        area->setSpacing(0);
        auto *divider = new QWidget;
        auto *dividerRow = new QHBoxLayout(divider);
        dividerRow->setContentsMargins(10, 0, 10, 0);
        dividerRow->addWidget(new HorizontalRule(Palette::borderSubtle()));
        area->addWidget(divider);
        m_panelHost = new QWidget;
        auto *panelRow = new QVBoxLayout(m_panelHost);
        panelRow->setContentsMargins(10, 12, 10, 12);
        area->addWidget(m_panelHost);
        m_panelArea->hide();
        stack->addWidget(m_panelArea);
        CardTransition::Look above;
        above.opacity = 0;
        above.translation = QPointF(0, -kPanelTravel);
        m_panelMotion = new CardTransition(m_panelArea, kExpandSpring, above, above);
        // Closed: the panel goes once it has faded away.
        connect(m_panelMotion, &CardTransition::left, this, &AppRow::dropPanel);

        m_chevronTurn = new SpringAnimation(kExpandSpring, this);
        connect(m_chevronTurn, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { m_chevron->setSymbolRotation(value.toReal()); });
    }
}

void AppRow::dropPanel()
{
    if (!m_panel)
        return;
    m_panel->hide();
    m_panel->deleteLater();
    m_panel = nullptr;
}

void AppRow::turnChevron(bool expanded)
{
    // A quarter turn clockwise, pointing down, while the panel is open.
    const qreal target = expanded ? 90 : 0;
    if (target == m_chevronTarget)
        return;
    m_chevronTarget = target;
    if (!isVisible()) {
        m_chevronTurn->stop();
        m_chevron->setSymbolRotation(target);
        return;
    }
    m_chevronTurn->springTo(m_chevron->symbolRotation(), target);
}

void AppRow::retranslate()
{
    if (m_badgeText)
        m_badgeText->setText(localized(QStringLiteral("browser_badge")));
    if (m_chevron)
    {
        SettingsParts::makeReachable(m_chevron, localized(QStringLiteral("configure_sites_help")));
        m_chevron->setAccessibleName(localizedArgs(QStringLiteral("a11y_configure_sites_of"), titleText()));
    }
    SettingsParts::makeReachable(m_trash, localizedArgs(QStringLiteral("remove_app_accessibility"), titleText()));
}

void AppRow::loadAppInfo()
{
    m_appInfo = m_lookup ? m_lookup(m_bundleID) : std::nullopt;
    const qreal ratio = devicePixelRatioF();
    // Not installed, or its icon does not load: the placeholder.
    m_icon->setPixmap(m_appInfo ? SettingsParts::appIcon(m_appInfo->icon, kIconSide, 6, ratio)
                                : SettingsParts::placeholderIcon(kIconSide, 6, ratio));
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
        turnChevron(expanded);
        m_chevron->setProperty("expanded", expanded);
        const bool open = !m_panelArea->isHidden() && !m_panelMotion->isLeaving();
        if (expanded && !open) {
            // Built afresh on each opening: an empty field in legitimate mode (one
            // still fading away is replaced).
            dropPanel();
            m_panel = new BrowserSiteConfigView(m_bundleID, m_blocker);
            m_panelHost->layout()->addWidget(m_panel);
            m_panelMotion->enter();
        } else if (!expanded && open) {
            m_panelMotion->leave();
        }
    }
    updateLook();
}

void AppRow::updateLook()
{
    m_trash->setColor(mixed(Palette::textMuted(), Palette::error(), m_hoverAmount));
    update();
}

void AppRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_hoverFade->setStartValue(m_hoverAmount);
    m_hoverFade->setEndValue(hovered ? 1.0 : 0.0);
    Motion::start(m_hoverFade, isVisible() ? kHoverFadeMs : 0, Motion::easeInOut());
    if (m_hoverFade->state() != QAbstractAnimation::Running) {
        m_hoverAmount = hovered ? 1.0 : 0.0;
        updateLook();
    }
}

void AppRow::hideEvent(QHideEvent *event)
{
    // Out of sight: every motion of the row at its end at once.
    for (QVariantAnimation *animation : {m_hoverFade, static_cast<QVariantAnimation *>(m_chevronTurn)}) {
        if (animation && animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->duration());
    }
    QWidget::hideEvent(event);
}

void AppRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Expanded it stays cyan; otherwise the red hover tint fades in and out.
    QColor fill = mixed(withAlpha(Palette::bgElevated(), 0.5), withAlpha(Palette::error(), 0.06), m_hoverAmount);
    QColor outline = mixed(Palette::borderSubtle(), withAlpha(Palette::error(), 0.2), m_hoverAmount);
    if (isExpanded()) {
        fill = withAlpha(Palette::accentCyan(), 0.03);
        outline = withAlpha(Palette::accentCyan(), 0.15);
    }
    const QPainterPath path = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10);
    p.fillPath(path, fill);
    p.strokePath(path, QPen(outline, 1));
}

void AppRow::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void AppRow::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

} // namespace vr
