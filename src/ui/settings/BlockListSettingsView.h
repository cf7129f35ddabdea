#pragma once

#include "ui/settings/SettingsParts.h"

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace vr {

class AppBlockerService;
class AppRow;
class CardTransition;
class InstalledAppPickerSheet;

// The screen on which the distraction guard's lists are seen and edited: the
// legitimate applications (a supported browser among them also gets its own site
// lists) and the blocked ones, with their counts, a filter, and the picker of
// installed applications. The screen holds no list: it shows the blocker's and
// changes them only through its rows and the picker.
class BlockListSettingsView final : public QWidget
{
    Q_OBJECT
public:
    enum class ListFilter { all, legitimate, blocked };

    BlockListSettingsView(AppBlockerService &blocker, AppLookup lookup, AppScan scan, QWidget *parent = nullptr);
    ~BlockListSettingsView() override;

    // Ids in the order they are listed: by identifier, code point by code point (so
    // upper case before lower case), whatever names the rows show.
    static QStringList sortedIds(const QSet<QString> &ids);
    // Legitimate supported browsers that have at least one site of either kind.
    static int configuredBrowserCount(const AppBlockerService &blocker);
    static bool showsLegitimate(ListFilter filter) { return filter != ListFilter::blocked; }
    static bool showsBlocked(ListFilter filter) { return filter != ListFilter::legitimate; }
    // The count a filter tab shows.
    static int filterCount(ListFilter filter, int legitimateCount, int blockedCount);

    ListFilter filter() const { return m_filter; }
    void setFilter(ListFilter filter);
    std::optional<QString> expandedBrowserID() const { return m_expandedBrowserID; }
    void setExpandedBrowserID(const std::optional<QString> &id);

    // Opens the picker sheet (the header's and the empty states' button).
    void showAppPicker();
    InstalledAppPickerSheet *appPicker() const;

    // The rows shown now, in order.
    QList<AppRow *> legitimateRows() const;
    QList<AppRow *> blockedRows() const;
    // The figures shown: legitimate, blocked, configured browsers.
    QList<int> figures() const;

private:
    struct Section
    {
        QWidget *widget = nullptr;
        CardTransition *motion = nullptr; // the fade of a filter change
        QLabel *title = nullptr;
        QLabel *count = nullptr;
        QWidget *empty = nullptr;
        QLabel *emptyMessage = nullptr;
        QAbstractButton *emptyButton = nullptr;
        QWidget *rowsHost = nullptr;
        QVBoxLayout *rows = nullptr;
        QMap<QString, AppRow *> byId; // the listed rows, without those on their way out
    };

    void buildUi();
    QWidget *buildSection(Section &section, bool legitimate);
    void retranslate();
    void refresh();
    void syncRows(Section &section, const QStringList &ids, bool legitimate);
    void orderRows(Section &section);
    void settleRowsHost(Section &section);
    QList<AppRow *> rowsOf(const Section &section) const;

    AppBlockerService &m_blocker;
    AppLookup m_lookup;
    AppScan m_scan;
    ListFilter m_filter = ListFilter::all;
    std::optional<QString> m_expandedBrowserID;
    QPointer<InstalledAppPickerSheet> m_picker;

    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QAbstractButton *m_addButton = nullptr;
    QList<QWidget *> m_statCards;
    QList<QAbstractButton *> m_filterTabs;
    Section m_legitimate;
    Section m_blocked;
    QList<QLabel *> m_legendTexts;
};

} // namespace vr
