#include "ui/settings/BrowserSiteConfigView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AppBlockerService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/SymbolButton.h"
#include "ui/settings/SettingsParts.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

namespace {

// Every change of the lists moves on this spring: chips grow in from and shrink away
// to 0.8 as they fade, the information row fades.
constexpr Spring kListSpring{0.3, 0.7};

CardTransition *chipMotion(QWidget *chip)
{
    return chip->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly);
}

QColor kindColor(SiteChip::Kind kind)
{
    return kind == SiteChip::Kind::whitelisted ? Palette::success() : Palette::error();
}

QString chipSymbol(SiteChip::Kind kind)
{
    return kind == SiteChip::Kind::whitelisted ? QStringLiteral("checkmark.circle.fill")
                                               : QStringLiteral("xmark.circle.fill");
}

// One of the two add-mode switches: a capsule with a symbol and a title, coloured by
// its kind while it is the current mode.
class ModeChip final : public QAbstractButton
{
public:
    ModeChip(SiteChip::Kind kind, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_kind(kind)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFont(appFont(10, QFont::DemiBold));
        AccessibleControl::setRole(this, QAccessible::RadioButton);
    }
    void setCurrent(bool current)
    {
        m_current = current;
        AccessibleControl::setChosen(this, current);
        update();
    }
    QSize sizeHint() const override
    {
        const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
        return {8 + 10 + 4 + textWidth + 8, 5 + std::max(12, QFontMetrics(font()).height()) + 5};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = kindColor(m_kind);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = Shapes::capsule(r);
        p.fillPath(path, m_current ? withAlpha(color, 0.12) : withAlpha(Qt::white, 0.04));
        if (m_current)
            p.strokePath(path, QPen(withAlpha(color, 0.3), 1));
        if (hasFocus())
            p.strokePath(path, QPen(Palette::accentCyan(), 1.5));
        const QColor fg = m_current ? color : Palette::textMuted();
        const QString symbol = m_kind == SiteChip::Kind::whitelisted ? QStringLiteral("checkmark.circle")
                                                                     : QStringLiteral("xmark.circle");
        IconMap::paint(p, QRectF(8, (height() - 10) / 2.0, 10, 10), symbol, fg);
        p.setPen(fg);
        p.setFont(font());
        p.drawText(QRectF(22, 0, width() - 30, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    SiteChip::Kind m_kind;
    bool m_current = false;
};

} // namespace

// --- SiteChip ---------------------------------------------------------------------

SiteChip::SiteChip(const QString &site, Kind kind, std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent)
    , m_site(site)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("siteChip"));
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(SettingsParts::symbol(chipSymbol(kind), 9, kindColor(kind)));
    auto *text = SettingsParts::text(site, appFont(11, QFont::Medium, FontDesign::monospaced), Palette::textPrimary());
    text->setObjectName(QStringLiteral("siteText"));
    row->addWidget(text);
    m_remove = new SymbolButton(QStringLiteral("xmark"), 7, Palette::textMuted(), QSize(12, 12));
    m_remove->setObjectName(QStringLiteral("removeSiteButton"));
    SettingsParts::makeReachable(m_remove, localizedArgs(QStringLiteral("remove_site_accessibility"), site));
    connect(m_remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] {
        if (onRemove)
            onRemove();
    });
    row->addWidget(m_remove);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SiteChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = kindColor(m_kind);
    const QPainterPath path = Shapes::continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
    p.fillPath(path, withAlpha(color, m_hovered ? 0.12 : 0.06));
    p.strokePath(path, QPen(withAlpha(color, 0.15), 1));
}

void SiteChip::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QWidget::enterEvent(event);
}

void SiteChip::leaveEvent(QEvent *event)
{
    setHovered(false);
    QWidget::leaveEvent(event);
}

void SiteChip::setHovered(bool hovered)
{
    m_hovered = hovered;
    m_remove->setColor(hovered ? Palette::textPrimary() : Palette::textMuted());
    update();
}

// --- BrowserSiteConfigView ------------------------------------------------------------

BrowserSiteConfigView::BrowserSiteConfigView(const QString &browserBundleID, AppBlockerService &blocker,
                                             QWidget *parent)
    : QWidget(parent)
    , m_browserBundleID(browserBundleID)
    , m_blocker(blocker)
{
    setObjectName(QStringLiteral("browserSiteConfig"));
    buildUi();
    retranslate();
    refresh();
    updateMode();
    connect(&m_blocker, &AppBlockerService::browserWhitelistedSitesChanged, this, &BrowserSiteConfigView::refresh);
    connect(&m_blocker, &AppBlockerService::browserBlockedSitesChanged, this, &BrowserSiteConfigView::refresh);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &BrowserSiteConfigView::retranslate);
}

BrowserSiteConfigView::~BrowserSiteConfigView()
{
    // Chips still on their way out say nothing while the panel is taken apart.
    for (CardTransition *motion : findChildren<CardTransition *>())
        motion->blockSignals(true);
}

QStringList BrowserSiteConfigView::sortedSites(const QSet<QString> &sites)
{
    QStringList list(sites.cbegin(), sites.cend());
    list.sort(Qt::CaseSensitive);
    return list;
}

void BrowserSiteConfigView::buildUi()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_info = new ShapeBox(8, withAlpha(Palette::accentCyan(), 0.06), withAlpha(Palette::accentCyan(), 0.1));
    m_info->setObjectName(QStringLiteral("noSitesInfo"));
    auto *infoRow = new QHBoxLayout(m_info);
    infoRow->setContentsMargins(10, 10, 10, 10);
    infoRow->setSpacing(8);
    infoRow->addWidget(SettingsParts::symbol(QStringLiteral("info.circle.fill"), 12, Palette::accentCyan()),
                       0, Qt::AlignTop);
    m_infoText = SettingsParts::text({}, appFont(11), Palette::textSecondary());
    m_infoText->setWordWrap(true);
    infoRow->addWidget(m_infoText, 1);
    column->addWidget(m_info);
    CardTransition::Look faded;
    faded.opacity = 0;
    m_infoMotion = new CardTransition(m_info, kListSpring, faded, faded);

    const auto makeSection = [&](SiteType kind, QWidget *&section, QLabel *&title, FlowLayout *&flow) {
        section = new QWidget;
        section->setObjectName(kind == SiteType::whitelisted ? QStringLiteral("legitimateSites")
                                                             : QStringLiteral("blockedSites"));
        auto *stack = new QVBoxLayout(section);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        auto *header = new QHBoxLayout;
        header->setSpacing(5);
        header->addWidget(SettingsParts::symbol(chipSymbol(kind), 10, kindColor(kind)));
        QFont font = appFont(10, QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
        title = SettingsParts::text({}, font, Palette::textMuted());
        header->addWidget(title);
        header->addStretch(1);
        stack->addLayout(header);
        auto *chips = new QWidget;
        flow = new FlowLayout(6, chips);
        stack->addWidget(chips);
        column->addWidget(section);
    };
    makeSection(SiteType::whitelisted, m_legitimateSection, m_legitimateTitle, m_legitimateFlow);
    makeSection(SiteType::blocked, m_blockedSection, m_blockedTitle, m_blockedFlow);

    auto *add = new QVBoxLayout;
    add->setSpacing(8);
    auto *modes = new QHBoxLayout;
    modes->setSpacing(6);
    auto *legitimateMode = new ModeChip(SiteType::whitelisted);
    legitimateMode->setObjectName(QStringLiteral("legitimateModeButton"));
    auto *blockedMode = new ModeChip(SiteType::blocked);
    blockedMode->setObjectName(QStringLiteral("blockedModeButton"));
    m_legitimateMode = legitimateMode;
    m_blockedMode = blockedMode;
    connect(legitimateMode, &QAbstractButton::clicked, this, [this] { setSiteAddMode(SiteType::whitelisted); });
    connect(blockedMode, &QAbstractButton::clicked, this, [this] { setSiteAddMode(SiteType::blocked); });
    modes->addWidget(legitimateMode);
    modes->addWidget(blockedMode);
    modes->addStretch(1);
    add->addLayout(modes);

    auto *inputBox = new ShapeBox(8, withAlpha(Qt::white, 0.03), Palette::borderSubtle());
    auto *input = new QHBoxLayout(inputBox);
    input->setContentsMargins(10, 6, 10, 6);
    input->setSpacing(8);
    m_globe = SettingsParts::symbol(QStringLiteral("globe"), 11, Palette::success());
    input->addWidget(m_globe);
    m_field = new MacTextField({}, appFont(12, QFont::Normal, FontDesign::standard));
    m_field->setObjectName(QStringLiteral("siteField"));
    m_field->setFixedHeight(18);
    m_field->setBinding({[this] { return m_newSiteText; }, [this](const QString &text) { setNewSiteText(text); }});
    m_field->setOnSubmit([this] { addSite(); });
    input->addWidget(m_field, 1);
    m_returnButton = new SymbolButton(QStringLiteral("return"), 9, Palette::success(), QSize(16, 16));
    m_returnButton->setObjectName(QStringLiteral("addSiteButton"));
    connect(m_returnButton, &QAbstractButton::clicked, this, &BrowserSiteConfigView::addSite);
    input->addWidget(m_returnButton);
    add->addWidget(inputBox);
    column->addLayout(add);
}

void BrowserSiteConfigView::retranslate()
{
    m_infoText->setText(localized(QStringLiteral("no_sites_configured_info")));
    m_legitimateTitle->setText(localized(QStringLiteral("legitimate_sites")).toUpper());
    m_blockedTitle->setText(localized(QStringLiteral("blocked_sites")).toUpper());
    m_legitimateMode->setText(localized(QStringLiteral("add_legitimate_site")));
    m_blockedMode->setText(localized(QStringLiteral("add_blocked_site")));
    m_legitimateMode->updateGeometry();
    m_blockedMode->updateGeometry();
    m_field->setPlaceholderText(localized(QStringLiteral("site_placeholder")));
    m_field->setAccessibleName(localized(QStringLiteral("a11y_site_field")));
    SettingsParts::makeReachable(m_returnButton, localized(QStringLiteral("add_site_accessibility")));
}

void BrowserSiteConfigView::setNewSiteText(const QString &text)
{
    m_newSiteText = text;
    m_field->refresh();
    // Shown while anything is typed, blanks included.
    m_returnButton->setVisible(!m_newSiteText.isEmpty());
}

void BrowserSiteConfigView::setSiteAddMode(SiteType mode)
{
    m_siteAddMode = mode;
    updateMode();
}

void BrowserSiteConfigView::updateMode()
{
    const QColor color = kindColor(m_siteAddMode);
    static_cast<ModeChip *>(m_legitimateMode)->setCurrent(m_siteAddMode == SiteType::whitelisted);
    static_cast<ModeChip *>(m_blockedMode)->setCurrent(m_siteAddMode == SiteType::blocked);
    SettingsParts::setSymbol(m_globe, QStringLiteral("globe"), 11, color);
    m_returnButton->setColor(color);
    m_returnButton->setVisible(!m_newSiteText.isEmpty());
}

void BrowserSiteConfigView::addSite()
{
    const QString site = m_newSiteText.trimmed();
    if (site.isEmpty() || AppBlockerService::normalizeSite(site).isEmpty())
        return;
    if (m_siteAddMode == SiteType::blocked)
        m_blocker.addSiteToBlocklist(m_browserBundleID, site);
    else
        m_blocker.addSiteToWhitelist(m_browserBundleID, site);
    setNewSiteText(QString());
}

void BrowserSiteConfigView::removeSite(const QString &site, SiteType kind)
{
    if (kind == SiteType::blocked)
        m_blocker.removeSiteFromBlocklist(m_browserBundleID, site);
    else
        m_blocker.removeSiteFromWhitelist(m_browserBundleID, site);
}

void BrowserSiteConfigView::refresh()
{
    const QSet<QString> legitimate = m_blocker.getWhitelistedSites(m_browserBundleID);
    const QSet<QString> blocked = m_blocker.getBlockedSites(m_browserBundleID);
    // The information row fades in and out with the change that empties or fills
    // the lists.
    m_infoMotion->setShown(legitimate.isEmpty() && blocked.isEmpty());
    rebuildSection(m_legitimateSection, m_legitimateFlow, legitimate, SiteType::whitelisted);
    rebuildSection(m_blockedSection, m_blockedFlow, blocked, SiteType::blocked);
}

void BrowserSiteConfigView::rebuildSection(QWidget *section, FlowLayout *flow, const QSet<QString> &sites,
                                           SiteType kind)
{
    QList<SiteChip *> all;
    for (int i = 0; i < flow->count(); ++i) {
        if (auto *chip = qobject_cast<SiteChip *>(flow->itemAt(i)->widget()))
            all << chip;
    }
    // A chip whose site left the list shrinks away, then goes (it may be the one
    // whose click removed it); a new site gets a chip that grows in.
    QSet<QString> shown;
    for (SiteChip *chip : std::as_const(all)) {
        CardTransition *motion = chipMotion(chip);
        if (motion->isLeaving() || chip->isHidden())
            continue;
        if (sites.contains(chip->site()))
            shown.insert(chip->site());
        else
            motion->leave();
    }
    QWidget *host = flow->parentWidget();
    QList<SiteChip *> arrivals;
    for (const QString &site : sites) {
        if (shown.contains(site))
            continue;
        auto *chip = new SiteChip(site, kind, [this, site, kind] { removeSite(site, kind); }, host);
        chip->hide();
        CardTransition::Look small;
        small.opacity = 0;
        small.scale = 0.8;
        auto *motion = new CardTransition(chip, kListSpring, small, small);
        connect(motion, &CardTransition::left, chip, [chip, section, flow] {
            chip->deleteLater();
            section->setVisible(hasShownChip(flow));
        });
        all << chip;
        arrivals << chip;
    }
    // In ascending order of their text, one on its way out before a new one of the
    // same text.
    std::stable_sort(all.begin(), all.end(), [](SiteChip *a, SiteChip *b) {
        const int order = a->site().compare(b->site(), Qt::CaseSensitive);
        if (order != 0)
            return order < 0;
        return chipMotion(a)->isLeaving() && !chipMotion(b)->isLeaving();
    });
    while (QLayoutItem *item = flow->takeAt(0))
        delete item;
    for (SiteChip *chip : std::as_const(all))
        flow->addWidget(chip);
    // A section goes with its last chip, once that has shrunk away.
    section->setVisible(!sites.isEmpty() || hasShownChip(flow));
    for (SiteChip *chip : std::as_const(arrivals))
        chipMotion(chip)->enter();
}

bool BrowserSiteConfigView::hasShownChip(FlowLayout *flow)
{
    for (int i = 0; i < flow->count(); ++i) {
        QWidget *chip = flow->itemAt(i)->widget();
        if (chip && !chip->isHidden())
            return true;
    }
    return false;
}

QList<SiteChip *> BrowserSiteConfigView::chips() const
{
    QList<SiteChip *> out;
    for (FlowLayout *flow : {m_legitimateFlow, m_blockedFlow}) {
        for (int i = 0; i < flow->count(); ++i) {
            auto *chip = qobject_cast<SiteChip *>(flow->itemAt(i)->widget());
            if (chip && !chip->isHidden() && !chipMotion(chip)->isLeaving())
                out << chip;
        }
    }
    return out;
}

} // namespace vr
