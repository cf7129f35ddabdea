#include "ui/settings/InstalledAppPickerSheet.h"

#include "core/Localizer.h"
#include "core/Palette.h"
#include "services/AppBlockerService.h"
#include "ui/kit/AccessibleControl.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/ButtonStyles.h"
#include "ui/kit/ElidedLabel.h"
#include "ui/kit/HorizontalRule.h"
#include "ui/kit/KeyboardAccess.h"
#include "ui/kit/MacTextField.h"
#include "ui/kit/Motion.h"
#include "ui/kit/QuietScrollArea.h"
#include "ui/kit/ShapeBox.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SheetKeyWindowFix.h"
#include "ui/kit/SheetRoom.h"
#include "ui/kit/SymbolButton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vr {

namespace {

// A toggle takes its new look on the lists' spring.
constexpr Spring kToggleSpring{0.3, 0.7};

} // namespace

// --- AppPickerRow -----------------------------------------------------------------

AppPickerRow::AppPickerRow(const AppInfo &app, AppBlockerService &blocker, QWidget *parent)
    : QWidget(parent)
    , m_app(app)
    , m_blocker(blocker)
{
    setObjectName(QStringLiteral("appPickerRow"));
    setAttribute(Qt::WA_Hover);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto *icon = new QLabel;
    icon->setFixedSize(32, 32);
    icon->setObjectName(QStringLiteral("appIcon"));
    icon->setPixmap(SettingsParts::appIcon(app.icon, 32, 7, devicePixelRatioF()));
    row->addWidget(icon);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    // Name and id take the room the toggles leave and are cut with an ellipsis: a
    // long name never pushes the toggles out of the sheet. Their whole texts stay
    // their accessible names and show as tooltips.
    auto *name = new ElidedLabel(app.name, appFont(13, QFont::DemiBold), Palette::textPrimary());
    name->setObjectName(QStringLiteral("appName"));
    name->setToolTip(app.name);
    column->addWidget(name);
    auto *id = new ElidedLabel(app.bundleID, appFont(10, QFont::Normal, FontDesign::monospaced), Palette::textMuted());
    id->setObjectName(QStringLiteral("appID"));
    id->setToolTip(app.bundleID);
    column->addWidget(id);
    row->addLayout(column, 1);
    m_legitimate = new SymbolButton(QStringLiteral("checkmark.shield"), 14, Palette::textMuted(), QSize(32, 32));
    m_legitimate->setObjectName(QStringLiteral("legitimateToggle"));
    m_blocked = new SymbolButton(QStringLiteral("shield"), 14, Palette::textMuted(), QSize(32, 32));
    m_blocked->setObjectName(QStringLiteral("blockedToggle"));
    for (SymbolButton *button : {m_legitimate, m_blocked}) {
        button->setCheckable(false);
        button->setCircularHitArea(true);
        // A toggle button: on while the application is on that list.
        AccessibleControl::setRole(button, QAccessible::Button);
    }
    for (int which : {0, 1}) {
        m_spring[which] = new SpringAnimation(kToggleSpring, this);
        connect(m_spring[which], &QVariantAnimation::valueChanged, this, [this, which](const QVariant &value) {
            m_amount[which] = value.toReal();
            paintToggle(which);
        });
    }
    connect(m_legitimate, &QAbstractButton::clicked, this, &AppPickerRow::toggleLegitimate);
    connect(m_blocked, &QAbstractButton::clicked, this, &AppPickerRow::toggleBlocked);
    row->addWidget(m_legitimate);
    row->addSpacing(-4);
    row->addWidget(m_blocked);
    retranslate();
    refresh();
    connect(&m_blocker, &AppBlockerService::whitelistedAppBundleIDsChanged, this, &AppPickerRow::refresh);
    connect(&m_blocker, &AppBlockerService::blockedAppBundleIDsChanged, this, &AppPickerRow::refresh);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &AppPickerRow::retranslate);
}

AppPickerRow::Status AppPickerRow::statusOf(const AppBlockerService &blocker, const QString &bundleID)
{
    if (blocker.blockedAppBundleIDs().contains(bundleID))
        return Status::blocked;
    if (blocker.whitelistedAppBundleIDs().contains(bundleID))
        return Status::whitelisted;
    return Status::none;
}

void AppPickerRow::toggleLegitimate()
{
    if (status() == Status::whitelisted)
        m_blocker.removeAppFromWhitelist(m_app.bundleID);
    else
        m_blocker.addAppToWhitelist(m_app.bundleID);
}

void AppPickerRow::toggleBlocked()
{
    if (status() == Status::blocked)
        m_blocker.removeAppFromBlocklist(m_app.bundleID);
    else
        m_blocker.addAppToBlocklist(m_app.bundleID);
}

void AppPickerRow::retranslate()
{
    SettingsParts::makeReachable(m_legitimate, localized(QStringLiteral("add_to_whitelist_help")));
    SettingsParts::makeReachable(m_blocked, localized(QStringLiteral("add_to_blocklist_help")));
    m_legitimate->setAccessibleName(localizedArgs(QStringLiteral("a11y_mark_app_legitimate"), m_app.name));
    m_blocked->setAccessibleName(localizedArgs(QStringLiteral("a11y_block_app"), m_app.name));
}

void AppPickerRow::refresh()
{
    const Status current = status();
    const bool legitimate = current == Status::whitelisted;
    const bool blocked = current == Status::blocked;
    m_legitimate->setSymbol(legitimate ? QStringLiteral("checkmark.shield.fill") : QStringLiteral("checkmark.shield"));
    m_legitimate->setProperty("active", legitimate);
    m_blocked->setSymbol(blocked ? QStringLiteral("shield.fill") : QStringLiteral("shield"));
    m_blocked->setProperty("active", blocked);
    AccessibleControl::setChosen(m_legitimate, legitimate);
    AccessibleControl::setChosen(m_blocked, blocked);
    // The colours follow on the spring (at once while the row cannot be seen).
    const bool active[2] = {legitimate, blocked};
    for (int which : {0, 1}) {
        if (active[which] == m_active[which] && m_spring[which]->state() != QAbstractAnimation::Running) {
            paintToggle(which);
            continue;
        }
        m_active[which] = active[which];
        const qreal target = active[which] ? 1.0 : 0.0;
        if (isVisible()) {
            m_spring[which]->springTo(m_amount[which], target);
        } else {
            m_spring[which]->stop();
            m_amount[which] = target;
            paintToggle(which);
        }
    }
}

void AppPickerRow::paintToggle(int which)
{
    SymbolButton *button = which == 0 ? m_legitimate : m_blocked;
    const QColor color = which == 0 ? Palette::success() : Palette::error();
    button->setColor(mixed(Palette::textMuted(), color, m_amount[which]));
    button->setCircleFill(mixed(withAlpha(Qt::white, 0.05), withAlpha(color, 0.15), m_amount[which]));
}

void AppPickerRow::paintEvent(QPaintEvent *)
{
    if (!m_hovered)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(Shapes::continuousRoundedRect(QRectF(rect()), 10), withAlpha(Qt::white, 0.04));
}

void AppPickerRow::hideEvent(QHideEvent *event)
{
    // Out of sight: the toggles at their new look at once.
    for (SpringAnimation *spring : m_spring) {
        if (spring->state() == QAbstractAnimation::Running)
            spring->setCurrentTime(spring->duration());
    }
    QWidget::hideEvent(event);
}

void AppPickerRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void AppPickerRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

// --- InstalledAppPickerSheet --------------------------------------------------------

InstalledAppPickerSheet::InstalledAppPickerSheet(AppBlockerService &blocker, const AppScan &scan, QWidget *parent)
    : QDialog(parent)
    , m_blocker(blocker)
{
    setObjectName(QStringLiteral("installedAppPickerSheet"));
    setWindowModality(Qt::WindowModal);
    setModal(true);
    setFixedSize(500, 600);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Palette::bgSurface());
    setPalette(pal);
    setAutoFillBackground(true);
    buildUi();
    retranslate();
    updateContent();
    updateFooter();
    SheetRoom::fit(this, QSize(500, 600));
    SheetKeyWindowFix::install(this);
    connect(&Localizer::instance(), &Localizer::languageChanged, this, &InstalledAppPickerSheet::retranslate);
    connect(&m_blocker, &AppBlockerService::whitelistedAppBundleIDsChanged, this,
            &InstalledAppPickerSheet::updateFooter);
    connect(&m_blocker, &AppBlockerService::blockedAppBundleIDsChanged, this, &InstalledAppPickerSheet::updateFooter);

    // The scan runs off the GUI thread; a sheet closed before it ends drops it.
    if (scan) {
        scan().then(this, [this](const QList<AppInfo> &apps) { setInstalledApps(apps); });
    } else {
        setInstalledApps({});
    }
}

InstalledAppPickerSheet::~InstalledAppPickerSheet() = default;

void InstalledAppPickerSheet::done(int result)
{
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible)
        m_focusReturn.giveBack();
}

QList<AppInfo> InstalledAppPickerSheet::filteredApps(const QList<AppInfo> &apps, const QString &search)
{
    if (search.isEmpty())
        return apps;
    QList<AppInfo> out;
    for (const AppInfo &app : apps) {
        if (app.name.contains(search, Qt::CaseInsensitive) || app.bundleID.contains(search, Qt::CaseInsensitive))
            out << app;
    }
    return out;
}

void InstalledAppPickerSheet::buildUi()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 18, 20, 18);
    header->setSpacing(10);
    header->addWidget(SettingsParts::symbol(QStringLiteral("app.badge.checkmark.fill"), 18, Palette::brandLight()));
    m_title = SettingsParts::text({}, appFont(17, QFont::Bold), Palette::textPrimary());
    header->addWidget(m_title);
    header->addStretch(1);
    m_close = new SymbolButton(QStringLiteral("xmark.circle.fill"), 22, Palette::textMuted(), QSize(24, 24));
    m_close->setObjectName(QStringLiteral("closeButton"));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close);
    column->addLayout(header);
    column->addWidget(new HorizontalRule(Palette::borderSubtle()));

    auto *searchBox = new ShapeBox(10, withAlpha(Qt::white, 0.04), Palette::borderSubtle());
    auto *search = new QHBoxLayout(searchBox);
    search->setContentsMargins(14, 10, 14, 10);
    search->setSpacing(8);
    search->addWidget(SettingsParts::symbol(QStringLiteral("magnifyingglass"), 13, Palette::textMuted()));
    m_search = new MacTextField({}, appFont(13, QFont::Normal, FontDesign::standard));
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFixedHeight(20);
    m_search->setBinding({[this] { return m_searchText; }, [this](const QString &text) { setSearchText(text); }});
    m_search->setFocusRequested(true);
    search->addWidget(m_search, 1);
    m_clearSearch = new SymbolButton(QStringLiteral("xmark.circle.fill"), 12, Palette::textMuted(), QSize(16, 16));
    m_clearSearch->setObjectName(QStringLiteral("clearSearchButton"));
    connect(m_clearSearch, &QAbstractButton::clicked, this, [this] { setSearchText(QString()); });
    search->addWidget(m_clearSearch);
    auto *searchInset = new QVBoxLayout;
    searchInset->setContentsMargins(16, 12, 16, 12);
    searchInset->addWidget(searchBox);
    column->addLayout(searchInset);

    m_loading = new QWidget;
    auto *loading = new QVBoxLayout(m_loading);
    loading->setSpacing(12);
    loading->addStretch(1);
    auto *progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(120, 6);
    loading->addWidget(progress, 0, Qt::AlignHCenter);
    m_loadingText = SettingsParts::text({}, appFont(13), Palette::textMuted());
    m_loadingText->setObjectName(QStringLiteral("loadingText"));
    loading->addWidget(m_loadingText, 0, Qt::AlignHCenter);
    loading->addStretch(1);
    column->addWidget(m_loading, 1);

    m_nothing = new QWidget;
    m_nothing->setObjectName(QStringLiteral("noAppsFound"));
    auto *nothing = new QVBoxLayout(m_nothing);
    nothing->setSpacing(12);
    nothing->addStretch(1);
    nothing->addWidget(SettingsParts::symbol(QStringLiteral("magnifyingglass"), 28, Palette::textMuted()), 0,
                       Qt::AlignHCenter);
    // The same words in every interface language.
    nothing->addWidget(SettingsParts::text(QStringLiteral("Aucune application trouvée"), appFont(13),
                                           Palette::textMuted()),
                       0, Qt::AlignHCenter);
    nothing->addStretch(1);
    column->addWidget(m_nothing, 1);

    auto *scroll = new QuietScrollArea;
    m_list = scroll;
    auto *listContent = new QWidget;
    m_rows = new QVBoxLayout(listContent);
    m_rows->setContentsMargins(12, 6, 12, 6);
    m_rows->setSpacing(4);
    m_rows->addStretch(1);
    scroll->setWidget(listContent);
    column->addWidget(scroll, 1);

    column->addWidget(new HorizontalRule(Palette::borderSubtle()));
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(20, 14, 20, 14);
    footer->setSpacing(12);
    const auto countLabel = [&](const QString &symbol, const QColor &color, QLabel *&label) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(4);
        pair->addWidget(SettingsParts::symbol(symbol, 11, color));
        label = SettingsParts::text(QStringLiteral("0"), appFont(11, QFont::Bold), color);
        pair->addWidget(label);
        footer->addLayout(pair);
    };
    countLabel(QStringLiteral("checkmark.shield.fill"), Palette::success(), m_legitimateCount);
    m_legitimateCount->setObjectName(QStringLiteral("legitimateCount"));
    countLabel(QStringLiteral("shield.fill"), Palette::error(), m_blockedCount);
    m_blockedCount->setObjectName(QStringLiteral("blockedCount"));
    footer->addStretch(1);
    auto *finish = new PrimaryButton;
    finish->setObjectName(QStringLiteral("finishButton"));
    connect(finish, &QAbstractButton::clicked, this, &QDialog::accept);
    m_finish = finish;
    footer->addWidget(finish);
    column->addLayout(footer);
}

void InstalledAppPickerSheet::retranslate()
{
    m_title->setText(localized(QStringLiteral("manage_apps")));
    setWindowTitle(m_title->text());
    m_search->setPlaceholderText(localized(QStringLiteral("search_apps_placeholder")));
    m_search->setAccessibleName(localized(QStringLiteral("a11y_app_search")));
    m_loadingText->setText(localized(QStringLiteral("loading_apps")));
    m_finish->setText(localized(QStringLiteral("finish")));
    SettingsParts::makeReachable(m_close, localized(QStringLiteral("close")));
    SettingsParts::makeReachable(m_clearSearch, localized(QStringLiteral("clear_search")));
}

void InstalledAppPickerSheet::setInstalledApps(const QList<AppInfo> &apps)
{
    m_installedApps = apps;
    m_isLoading = false;
    for (AppPickerRow *row : std::as_const(m_rowWidgets))
        delete row;
    m_rowWidgets.clear();
    QWidget *host = m_rows->parentWidget();
    for (const AppInfo &app : std::as_const(m_installedApps)) {
        auto *row = new AppPickerRow(app, m_blocker, host);
        m_rows->insertWidget(m_rows->count() - 1, row);
        m_rowWidgets << row;
    }
    // The rows, made after the rest, would come last in the Tab order: "finish"
    // goes after them again, as drawn.
    KeyboardAccess::chainTabOrder(KeyboardAccess::lastInTabOrder(m_list), {m_finish});
    updateContent();
    Q_EMIT appsLoaded();
}

void InstalledAppPickerSheet::setSearchText(const QString &text)
{
    m_searchText = text;
    m_search->refresh();
    updateContent();
}

void InstalledAppPickerSheet::updateContent()
{
    m_clearSearch->setVisible(!m_searchText.isEmpty());
    // Rows are built once per scan; a search only hides the others, keeping the order.
    int shown = 0;
    for (AppPickerRow *row : std::as_const(m_rowWidgets)) {
        const bool match = !filteredApps({row->app()}, m_searchText).isEmpty();
        row->setVisible(match);
        shown += match ? 1 : 0;
    }
    m_loading->setVisible(m_isLoading);
    m_nothing->setVisible(!m_isLoading && shown == 0);
    m_list->setVisible(!m_isLoading && shown > 0);
}

void InstalledAppPickerSheet::updateFooter()
{
    m_legitimateCount->setText(QString::number(m_blocker.whitelistedAppBundleIDs().size()));
    m_blockedCount->setText(QString::number(m_blocker.blockedAppBundleIDs().size()));
}

QList<AppPickerRow *> InstalledAppPickerSheet::visibleRows() const
{
    QList<AppPickerRow *> out;
    if (m_isLoading)
        return out;
    for (AppPickerRow *row : m_rowWidgets) {
        if (!row->isHidden())
            out << row;
    }
    return out;
}

QPair<int, int> InstalledAppPickerSheet::footerCounts() const
{
    return {m_legitimateCount->text().toInt(), m_blockedCount->text().toInt()};
}

} // namespace vr
