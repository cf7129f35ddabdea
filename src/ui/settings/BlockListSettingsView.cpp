#include "ui/settings/BlockListSettingsView.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AppBlockerService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/CardTransition.h"
#include "ui/kit/GlassMorphism.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/IconMap.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/RollingNumber.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/Shapes.h"
#include "ui/settings/AppRow.h"
#include "ui/settings/InstalledAppPickerSheet.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vr {

namespace {

// Every change of a list moves on this spring: rows coming and going, figures rolling.
constexpr Spring kListSpring{0.3, 0.7};
// A change of filter fades the sections in and out over this long.
constexpr int kFilterFadeMs = 200;

CardTransition::Look faded()
{
    CardTransition::Look look;
    look.opacity = 0;
    return look;
}

// A figure of the screen: a symbol, the number and what it counts, on a card tinted
// with its colour.
class StatCard final : public ShapeBox
{
public:
    StatCard(const QString &symbol, const QColor &color)
        : ShapeBox(12, withAlpha(color, 0.06), withAlpha(color, 0.18))
    {
        setObjectName(QStringLiteral("statCard"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(8);
        auto *top = new QHBoxLayout;
        top->addWidget(SettingsParts::symbol(symbol, 14, color));
        top->addStretch(1);
        // Its digits roll when the number changes.
        value = new RollingNumber(kListSpring);
        value->setTextFormat(Qt::PlainText);
        value->setFont(appFont(22, QFont::Bold));
        setTextColor(value, Palette::textPrimary());
        value->setObjectName(QStringLiteral("statValue"));
        top->addWidget(value);
        column->addLayout(top);
        label = SettingsParts::text({}, appFont(11, QFont::Medium), Palette::textMuted());
        column->addWidget(label);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setFigure(int figure, const QString &text)
    {
        value->setNumber(figure);
        label->setText(text);
        setAccessibleName(text + QStringLiteral(": ") + QString::number(figure));
    }
    RollingNumber *value = nullptr;
    QLabel *label = nullptr;
};

// One tab of the filter bar: its title and count, on a capsule of its colour while
// it is the chosen one.
class FilterTab final : public QAbstractButton
{
public:
    FilterTab(const QColor &color, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_color(color)
    {
        setObjectName(QStringLiteral("filterTab"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        AccessibleControl::setRole(this, QAccessible::PageTab);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void set(const QString &title, int count, bool selected)
    {
        m_title = title;
        m_count = count;
        m_selected = selected;
        setText(title);
        setProperty("count", count);
        AccessibleControl::setName(this, title + QStringLiteral(" (") + QString::number(count) + QStringLiteral(")"));
        AccessibleControl::setChosen(this, selected);
        updateGeometry();
        update();
    }
    int count() const { return m_count; }
    bool isChosen() const { return m_selected; }
    QSize sizeHint() const override
    {
        const QFontMetrics title(appFont(12, QFont::DemiBold));
        const QFontMetrics count(appFont(10, QFont::Bold));
        return {title.horizontalAdvance(m_title) + 5 + count.horizontalAdvance(QString::number(m_count)) + 24,
                title.height() + 14};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = Shapes::capsule(QRectF(rect()));
        if (m_selected)
            p.fillPath(capsule, m_color);
        if (hasFocus())
            p.strokePath(capsule, QPen(Palette::accentCyan(), 1.5));
        const QColor fg = m_selected ? QColor(Qt::white) : Palette::textMuted();
        const QFont titleFont = appFont(12, QFont::DemiBold);
        const QFont countFont = appFont(10, QFont::Bold);
        const QString countText = QString::number(m_count);
        const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(m_title);
        const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(countText);
        const qreal x = (width() - titleWidth - 5 - countWidth) / 2;
        p.setFont(titleFont);
        p.setPen(fg);
        p.drawText(QRectF(x, 0, titleWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_title);
        p.setFont(countFont);
        p.setPen(withAlpha(fg, 0.7));
        p.drawText(QRectF(x + titleWidth + 5, 0, countWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   countText);
    }

private:
    QColor m_color;
    QString m_title;
    int m_count = 0;
    bool m_selected = false;
};

// The call to action of an empty section: "+" and a text in brand on a faint capsule.
class CallToAction final : public QAbstractButton
{
public:
    explicit CallToAction(QWidget *parent = nullptr)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("emptyStateAddButton"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics fm(appFont(12, QFont::DemiBold));
        return {12 + 10 + 5 + fm.horizontalAdvance(text()) + 12, fm.height() + 14};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath capsule = Shapes::capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.fillPath(capsule, withAlpha(Palette::brand(), 0.12));
        p.strokePath(capsule, QPen(withAlpha(Palette::brand(), hasFocus() ? 0.9 : 0.3), 1));
        IconMap::paint(p, QRectF(12, (height() - 10) / 2.0, 10, 10), QStringLiteral("plus"), Palette::brand());
        p.setFont(appFont(12, QFont::DemiBold));
        p.setPen(Palette::brand());
        p.drawText(QRectF(27, 0, width() - 27, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

BlockListSettingsView::BlockListSettingsView(AppBlockerService &blocker, AppLookup lookup, AppScan scan,
                                             QWidget *parent)
    : QWidget(parent)
    , m_blocker(blocker)
    , m_lookup(std::move(lookup))
    , m_scan(std::move(scan))
{
    setObjectName(QStringLiteral("settingsScreen"));
    buildUi();
    retranslate();
    refresh();
    for (auto signal : {&AppBlockerService::whitelistedAppBundleIDsChanged, &AppBlockerService::blockedAppBundleIDsChanged,
                        &AppBlockerService::browserWhitelistedSitesChanged, &AppBlockerService::browserBlockedSitesChanged})
        connect(&m_blocker, signal, this, &BlockListSettingsView::refresh);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, [this] {
        retranslate();
        refresh();
    });
}

BlockListSettingsView::~BlockListSettingsView()
{
    // Rows and panels still on their way say nothing while the screen is taken apart.
    for (CardTransition *motion : findChildren<CardTransition *>())
        motion->blockSignals(true);
    if (m_picker)
        delete m_picker.data();
}

QStringList BlockListSettingsView::sortedIds(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    list.sort(Qt::CaseSensitive);
    return list;
}

int BlockListSettingsView::configuredBrowserCount(const AppBlockerService &blocker)
{
    int count = 0;
    for (const QString &id : blocker.whitelistedAppBundleIDs()) {
        if (AppBlockerService::knownBrowserBundleIDs().contains(id) && blocker.hasSiteConfiguration(id))
            ++count;
    }
    return count;
}

int BlockListSettingsView::filterCount(ListFilter filter, int legitimateCount, int blockedCount)
{
    switch (filter) {
    case ListFilter::legitimate:
        return legitimateCount;
    case ListFilter::blocked:
        return blockedCount;
    case ListFilter::all:
        break;
    }
    return legitimateCount + blockedCount;
}

void BlockListSettingsView::buildUi()
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Header: badge, title and description, the add button.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(28, 28, 28, 24);
    header->setSpacing(12);
    auto *badge = new ShapeBox(10, withAlpha(Palette::brand(), 0.15));
    badge->setFixedSize(40, 40);
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(SettingsParts::symbol(QStringLiteral("shield.lefthalf.filled"), 18, Palette::brandLight()),
                           0, Qt::AlignCenter);
    header->addWidget(badge);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = SettingsParts::text({}, appFont(22, QFont::Bold), Palette::textPrimary());
    m_title->setObjectName(QStringLiteral("screenTitle"));
    m_description = SettingsParts::text({}, appFont(13), Palette::textMuted());
    titles->addWidget(m_title);
    titles->addWidget(m_description);
    header->addLayout(titles, 1);
    auto *add = new PrimaryButton;
    add->setObjectName(QStringLiteral("addAppButton"));
    add->setSymbol(QStringLiteral("plus"));
    connect(add, &QAbstractButton::clicked, this, &BlockListSettingsView::showAppPicker);
    m_addButton = add;
    header->addWidget(add);
    page->addLayout(header);

    auto *divider = new QHBoxLayout;
    divider->setContentsMargins(20, 0, 20, 0);
    divider->addWidget(new HorizontalRule(Palette::borderSubtle()));
    page->addLayout(divider);

    auto *scroll = new QuietScrollArea;
    scroll->setObjectName(QStringLiteral("blockListScroll"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(22);

    auto *stats = new QHBoxLayout;
    stats->setSpacing(12);
    m_statCards = {new StatCard(QStringLiteral("checkmark.shield.fill"), Palette::success()),
                   new StatCard(QStringLiteral("shield.slash.fill"), Palette::error()),
                   new StatCard(QStringLiteral("globe"), Palette::accentCyan())};
    for (QWidget *card : m_statCards)
        stats->addWidget(card, 1);
    column->addLayout(stats);

    auto *bar = new ShapeBox(-1, withAlpha(Palette::bgElevated(), 0.5), Palette::borderSubtle());
    bar->setObjectName(QStringLiteral("filterBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 4, 4, 4);
    barLayout->setSpacing(4);
    const QList<std::pair<ListFilter, QColor>> tabs = {{ListFilter::all, Palette::brand()},
                                                       {ListFilter::legitimate, Palette::success()},
                                                       {ListFilter::blocked, Palette::error()}};
    for (const auto &[filter, color] : tabs) {
        auto *tab = new FilterTab(color);
        connect(tab, &QAbstractButton::clicked, this, [this, filter = filter] { setFilter(filter); });
        barLayout->addWidget(tab, 1);
        m_filterTabs << tab;
    }
    column->addWidget(bar);

    column->addWidget(buildSection(m_legitimate, true));
    column->addWidget(buildSection(m_blocked, false));

    auto *legend = new GlassCard(12, withAlpha(Palette::accentCyan(), 0.2));
    legend->setObjectName(QStringLiteral("legend"));
    auto *legendColumn = new QVBoxLayout(legend);
    legendColumn->setContentsMargins(14, 14, 14, 14);
    legendColumn->setSpacing(10);
    const QList<std::pair<QString, QColor>> legendRows = {{QStringLiteral("checkmark.shield.fill"), Palette::success()},
                                                          {QStringLiteral("shield.slash.fill"), Palette::error()},
                                                          {QStringLiteral("globe"), Palette::accentCyan()}};
    for (const auto &[symbol, color] : legendRows) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(SettingsParts::symbol(symbol, 14, color, 18), 0, Qt::AlignTop);
        auto *text = SettingsParts::text({}, appFont(12), Palette::textSecondary());
        text->setWordWrap(true);
        row->addWidget(text, 1);
        legendColumn->addLayout(row);
        m_legendTexts << text;
    }
    column->addWidget(legend);
    column->addStretch(1);

    scroll->setWidget(content);
    page->addWidget(scroll, 1);
}

QWidget *BlockListSettingsView::buildSection(Section &section, bool legitimate)
{
    const QColor color = legitimate ? Palette::success() : Palette::error();
    section.widget = new QWidget;
    section.widget->setObjectName(legitimate ? QStringLiteral("legitimateSection") : QStringLiteral("blockedSection"));
    auto *stack = new QVBoxLayout(section.widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(SettingsParts::symbol(
        legitimate ? QStringLiteral("checkmark.shield.fill") : QStringLiteral("shield.slash.fill"), 12, color));
    section.title = SettingsParts::text({}, appFont(13, QFont::Bold), Palette::textPrimary());
    header->addWidget(section.title);
    auto *pill = new ShapeBox(-1, withAlpha(color, 0.12));
    auto *pillLayout = new QHBoxLayout(pill);
    pillLayout->setContentsMargins(7, 2, 7, 2);
    section.count = SettingsParts::text(QStringLiteral("0"), appFont(11, QFont::Bold), color);
    section.count->setObjectName(QStringLiteral("sectionCount"));
    pillLayout->addWidget(section.count);
    header->addWidget(pill);
    header->addStretch(1);
    stack->addLayout(header);

    section.motion = new CardTransition(section.widget, kFilterFadeMs, Motion::easeInOut(), faded(), faded());

    auto *empty = new GlassCard(14, Palette::borderSubtle());
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setContentsMargins(16, 28, 16, 28);
    emptyColumn->setSpacing(12);
    emptyColumn->addWidget(
        SettingsParts::symbol(legitimate ? QStringLiteral("checkmark.shield") : QStringLiteral("shield.slash"), 26,
                              withAlpha(Palette::textMuted(), 0.4)),
        0, Qt::AlignHCenter);
    section.emptyMessage = SettingsParts::text({}, appFont(13), Palette::textMuted());
    section.emptyMessage->setObjectName(QStringLiteral("emptyMessage"));
    section.emptyMessage->setAlignment(Qt::AlignCenter);
    section.emptyMessage->setWordWrap(true);
    emptyColumn->addWidget(section.emptyMessage);
    auto *cta = new CallToAction;
    connect(cta, &QAbstractButton::clicked, this, &BlockListSettingsView::showAppPicker);
    section.emptyButton = cta;
    emptyColumn->addWidget(cta, 0, Qt::AlignHCenter);
    section.empty = empty;
    stack->addWidget(empty);

    section.rowsHost = new QWidget;
    section.rows = new QVBoxLayout(section.rowsHost);
    section.rows->setContentsMargins(0, 0, 0, 0);
    section.rows->setSpacing(6);
    stack->addWidget(section.rowsHost);
    return section.widget;
}

void BlockListSettingsView::retranslate()
{
    m_title->setText(localized(QStringLiteral("block_list")));
    m_description->setText(localized(QStringLiteral("block_list_description")));
    m_addButton->setText(localized(QStringLiteral("add_app")));
    m_legitimate.title->setText(localized(QStringLiteral("stat_legitimate")));
    m_blocked.title->setText(localized(QStringLiteral("stat_blocked")));
    m_legitimate.emptyMessage->setText(localized(QStringLiteral("no_whitelisted_apps")));
    m_blocked.emptyMessage->setText(localized(QStringLiteral("no_blocked_apps")));
    for (Section *section : {&m_legitimate, &m_blocked}) {
        section->emptyButton->setText(localized(QStringLiteral("add_app")));
        section->emptyButton->updateGeometry();
    }
    m_legendTexts.at(0)->setText(localized(QStringLiteral("whitelist_info")));
    m_legendTexts.at(1)->setText(localized(QStringLiteral("blocklist_info")));
    m_legendTexts.at(2)->setText(localized(QStringLiteral("browser_sites_info")));
}

void BlockListSettingsView::refresh()
{
    const QStringList legitimate = sortedIds(m_blocker.whitelistedAppBundleIDs());
    const QStringList blocked = sortedIds(m_blocker.blockedAppBundleIDs());
    const int legitimateCount = int(legitimate.size());
    const int blockedCount = int(blocked.size());

    static_cast<StatCard *>(m_statCards.at(0))->setFigure(legitimateCount, localized(QStringLiteral("stat_legitimate")));
    static_cast<StatCard *>(m_statCards.at(1))->setFigure(blockedCount, localized(QStringLiteral("stat_blocked")));
    static_cast<StatCard *>(m_statCards.at(2))
        ->setFigure(configuredBrowserCount(m_blocker), localized(QStringLiteral("stat_browsers")));

    const QStringList titles = {localized(QStringLiteral("block_filter_all")),
                                localized(QStringLiteral("stat_legitimate")),
                                localized(QStringLiteral("stat_blocked"))};
    const QList<ListFilter> filters = {ListFilter::all, ListFilter::legitimate, ListFilter::blocked};
    for (int i = 0; i < m_filterTabs.size(); ++i) {
        static_cast<FilterTab *>(m_filterTabs.at(i))
            ->set(titles.at(i), filterCount(filters.at(i), legitimateCount, blockedCount), m_filter == filters.at(i));
    }

    // Sections fade in and out as the filter changes.
    m_legitimate.motion->setShown(showsLegitimate(m_filter));
    m_blocked.motion->setShown(showsBlocked(m_filter));
    syncRows(m_legitimate, legitimate, true);
    syncRows(m_blocked, blocked, false);
}

void BlockListSettingsView::syncRows(Section &section, const QStringList &ids, bool legitimate)
{
    section.count->setText(QString::number(ids.size()));
    section.empty->setVisible(ids.isEmpty());

    // Rows of ids that left the list fade out on the list's spring and then go
    // (after the click that removed them); the others are kept with their state.
    for (auto it = section.byId.begin(); it != section.byId.end();) {
        if (!ids.contains(it.key())) {
            AppRow *row = it.value();
            it = section.byId.erase(it);
            if (auto *motion = row->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly))
                motion->leave();
        } else {
            ++it;
        }
    }
    for (const QString &id : ids) {
        AppRow *row = section.byId.value(id);
        if (row) {
            row->refresh();
            continue;
        }
        std::optional<ExpandedBrowserBinding> expanded;
        if (legitimate) {
            QPointer<BlockListSettingsView> self(this);
            expanded = ExpandedBrowserBinding{
                [self]() -> std::optional<QString> { return self ? self->m_expandedBrowserID : std::nullopt; },
                [self](const std::optional<QString> &value) {
                    if (self)
                        self->setExpandedBrowserID(value);
                }};
        }
        row = new AppRow(id, legitimate ? AppRow::RowType::whitelisted : AppRow::RowType::blocked, m_blocker,
                         m_lookup, expanded, section.rowsHost);
        row->hide();
        section.byId.insert(id, row);
        auto *motion = new CardTransition(row, kListSpring, faded(), faded());
        QPointer<BlockListSettingsView> self(this);
        Section *where = &section;
        connect(motion, &CardTransition::left, row, [self, where, row] {
            row->deleteLater();
            if (self)
                self->settleRowsHost(*where);
        });
    }
    orderRows(section);
    settleRowsHost(section);
    for (AppRow *row : std::as_const(section.byId)) {
        if (auto *motion = row->findChild<CardTransition *>(QString(), Qt::FindDirectChildrenOnly))
            motion->setShown(true);
    }
}

void BlockListSettingsView::orderRows(Section &section)
{
    // Listed rows by identifier; one on its way out keeps its place among them, before
    // the listed row of the same id if the application came straight back.
    QList<AppRow *> rows;
    for (int i = 0; i < section.rows->count(); ++i) {
        if (auto *row = qobject_cast<AppRow *>(section.rows->itemAt(i)->widget()))
            rows << row;
    }
    for (AppRow *row : std::as_const(section.byId)) {
        if (!rows.contains(row))
            rows << row;
    }
    std::stable_sort(rows.begin(), rows.end(), [&section](AppRow *a, AppRow *b) {
        const int byId = a->bundleID().compare(b->bundleID(), Qt::CaseSensitive);
        if (byId != 0)
            return byId < 0;
        return section.byId.value(a->bundleID()) != a && section.byId.value(b->bundleID()) == b;
    });
    for (int i = 0; i < rows.size(); ++i) {
        if (section.rows->indexOf(rows.at(i)) != i) {
            section.rows->removeWidget(rows.at(i));
            section.rows->insertWidget(i, rows.at(i));
        }
    }
}

void BlockListSettingsView::settleRowsHost(Section &section)
{
    // Shown while a row is listed or still fading out.
    bool any = !section.byId.isEmpty();
    for (int i = 0; !any && i < section.rows->count(); ++i) {
        QWidget *row = section.rows->itemAt(i)->widget();
        any = row && !row->isHidden();
    }
    section.rowsHost->setVisible(any);
}

void BlockListSettingsView::setFilter(ListFilter filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    refresh();
}

void BlockListSettingsView::setExpandedBrowserID(const std::optional<QString> &id)
{
    if (id == m_expandedBrowserID)
        return;
    m_expandedBrowserID = id;
    for (AppRow *row : std::as_const(m_legitimate.byId))
        row->refresh();
}

void BlockListSettingsView::showAppPicker()
{
    if (m_picker)
        return;
    m_picker = new InstalledAppPickerSheet(m_blocker, m_scan, this);
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    // Opened from an empty list's own button, which goes once the list holds an
    // application: the header's button does the same.
    QPointer<QAbstractButton> add(m_addButton);
    m_picker->setFocusReturn([add]() -> QWidget * { return add; });
    m_picker->open();
}

InstalledAppPickerSheet *BlockListSettingsView::appPicker() const
{
    return m_picker.data();
}

QList<AppRow *> BlockListSettingsView::rowsOf(const Section &section) const
{
    QList<AppRow *> out;
    if (section.rowsHost->isHidden())
        return out;
    for (int i = 0; i < section.rows->count(); ++i) {
        auto *row = qobject_cast<AppRow *>(section.rows->itemAt(i)->widget());
        if (row && section.byId.value(row->bundleID()) == row)
            out << row;
    }
    return out;
}

QList<AppRow *> BlockListSettingsView::legitimateRows() const
{
    return rowsOf(m_legitimate);
}

QList<AppRow *> BlockListSettingsView::blockedRows() const
{
    return rowsOf(m_blocked);
}

QList<int> BlockListSettingsView::figures() const
{
    QList<int> out;
    for (QWidget *card : m_statCards)
        out << static_cast<StatCard *>(card)->value->number();
    return out;
}

} // namespace vr
