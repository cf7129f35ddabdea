#pragma once

#include "core/AppInfo.h"
#include "ui/kit/FocusReturn.h"
#include "ui/settings/SettingsParts.h"

#include <QDialog>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace vr {

class SpringAnimation;

class AppBlockerService;
class MacTextField;
class SymbolButton;

// One installed application in the picker, with a toggle for each list.
class AppPickerRow final : public QWidget
{
    Q_OBJECT
public:
    enum class Status { none, blocked, whitelisted };

    AppPickerRow(const AppInfo &app, AppBlockerService &blocker, QWidget *parent = nullptr);

    const AppInfo &app() const { return m_app; }
    // Blocked wins should an id stand on both lists.
    static Status statusOf(const AppBlockerService &blocker, const QString &bundleID);
    Status status() const { return statusOf(m_blocker, m_app.bundleID); }

    // On the legitimate list, or off it (a browser then loses its sites).
    void toggleLegitimate();
    // On the blocked list, or off it (sites stay stored).
    void toggleBlocked();

    SymbolButton *legitimateButton() const { return m_legitimate; }
    SymbolButton *blockedButton() const { return m_blocked; }
    // How active each button looks now (0 to 1): a toggle moves there on a spring.
    qreal legitimateAmount() const { return m_amount[0]; }
    qreal blockedAmount() const { return m_amount[1]; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void retranslate();
    void paintToggle(int which);

    const AppInfo m_app;
    AppBlockerService &m_blocker;
    bool m_hovered = false;
    SymbolButton *m_legitimate = nullptr;
    SymbolButton *m_blocked = nullptr;
    SpringAnimation *m_spring[2] = {nullptr, nullptr}; // legitimate, blocked
    qreal m_amount[2] = {0, 0};
    bool m_active[2] = {false, false};
};

// The sheet in which installed applications are marked legitimate or blocked. It
// scans them when it opens (off the GUI thread), narrows them with a search, and
// each toggle changes and saves the blocker's lists at once, so closing it has
// nothing to save. Closed, it gives the keyboard back to the control that opened it
// (FocusReturn).
class InstalledAppPickerSheet final : public QDialog
{
    Q_OBJECT
public:
    InstalledAppPickerSheet(AppBlockerService &blocker, const AppScan &scan, QWidget *parent = nullptr);
    ~InstalledAppPickerSheet() override;

    // Where the keyboard goes back when the control that opened the sheet has gone
    // (an empty list's own button, once the list holds an application).
    void setFocusReturn(std::function<QWidget *()> fallback) { m_focusReturn.setFallback(std::move(fallback)); }
    // Every way of closing (Escape, the close button, "finish").
    void done(int result) override;

    // The applications whose name, or else id, contains search, case ignored, in
    // the order given; all of them for an empty search (blanks count as text).
    static QList<AppInfo> filteredApps(const QList<AppInfo> &apps, const QString &search);

    bool isLoading() const { return m_isLoading; }
    QList<AppInfo> installedApps() const { return m_installedApps; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QList<AppInfo> filteredApps() const { return filteredApps(m_installedApps, m_searchText); }

    // The rows listed now, in order.
    QList<AppPickerRow *> visibleRows() const;
    // The footer's counts: legitimate, blocked.
    QPair<int, int> footerCounts() const;

    // The scan's result arrived (the loading state ends).
    void setInstalledApps(const QList<AppInfo> &apps);

Q_SIGNALS:
    void appsLoaded();

private:
    void buildUi();
    void retranslate();
    void updateContent();
    void updateFooter();

    AppBlockerService &m_blocker;
    FocusReturn m_focusReturn{this};
    QList<AppInfo> m_installedApps;
    QString m_searchText;
    bool m_isLoading = true;

    QLabel *m_title = nullptr;
    SymbolButton *m_close = nullptr;
    MacTextField *m_search = nullptr;
    SymbolButton *m_clearSearch = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_loadingText = nullptr;
    QWidget *m_nothing = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<AppPickerRow *> m_rowWidgets;
    QLabel *m_legitimateCount = nullptr;
    QLabel *m_blockedCount = nullptr;
    QAbstractButton *m_finish = nullptr;
};

} // namespace vr
