#pragma once

#include "core/AppInfo.h"
#include "ui/settings/SettingsParts.h"

#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace vr {

class AppBlockerService;
class BrowserSiteConfigView;
class CardTransition;
class SpringAnimation;
class SymbolButton;

// Which browser's site panel is open on the block-list screen: one value shared by
// every legitimate row, so opening one panel closes the others.
struct ExpandedBrowserBinding
{
    std::function<std::optional<QString>()> get;
    std::function<void(const std::optional<QString> &)> set;
};

// One application of a block list, by id: its icon and name (or the id alone when
// no installed application has it), the id below, and a button that takes it off
// its list. A supported browser on the legitimate list also shows a badge, the
// number of its sites and a chevron that opens its site panel inside the row.
class AppRow final : public QWidget
{
    Q_OBJECT
public:
    enum class RowType { blocked, whitelisted };

    // expanded: the screen's shared value for legitimate rows, none for blocked ones.
    AppRow(const QString &bundleID, RowType type, AppBlockerService &blocker, AppLookup lookup,
           std::optional<ExpandedBrowserBinding> expanded, QWidget *parent = nullptr);

    QString bundleID() const { return m_bundleID; }
    RowType type() const { return m_type; }
    const std::optional<AppInfo> &appInfo() const { return m_appInfo; }
    bool hasBrowserExtras() const;
    bool isExpanded() const;
    bool isHovered() const { return m_hovered; }

    // The site count shown on the second line ("(3 sites)"), empty when none shows.
    QString siteCountText() const;
    QString titleText() const;

    // Looks the application up again (its name follows the interface language).
    void loadAppInfo();
    // Opens this browser's site panel, or closes it when it is open.
    void toggleExpanded();
    // Takes the application off its list (a legitimate browser loses its sites).
    void removeApp();
    // Shows the blocker's and the shared expansion's current state.
    void refresh();

    BrowserSiteConfigView *sitePanel() const { return m_panel; }
    // The divider and the site panel below the main line, which come and go together.
    QWidget *panelArea() const { return m_panelArea; }
    // How far the hover tint has come in (0 to 1).
    qreal hoverAmount() const { return m_hoverAmount; }
    SymbolButton *chevronButton() const { return m_chevron; }
    SymbolButton *trashButton() const { return m_trash; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildUi();
    void retranslate();
    void updateLook();
    void setHovered(bool hovered);
    void turnChevron(bool expanded);
    void dropPanel();

    const QString m_bundleID;
    const RowType m_type;
    AppBlockerService &m_blocker;
    AppLookup m_lookup;
    std::optional<ExpandedBrowserBinding> m_expanded;
    bool m_hovered = false;
    qreal m_hoverAmount = 0;
    qreal m_chevronTarget = 0;
    std::optional<AppInfo> m_appInfo;

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_badge = nullptr;
    QLabel *m_badgeText = nullptr;
    QWidget *m_secondLine = nullptr;
    QLabel *m_siteCount = nullptr;
    SymbolButton *m_chevron = nullptr;
    SymbolButton *m_trash = nullptr;
    QWidget *m_panelArea = nullptr;
    QWidget *m_panelHost = nullptr;
    BrowserSiteConfigView *m_panel = nullptr;
    QVariantAnimation *m_hoverFade = nullptr;
    SpringAnimation *m_chevronTurn = nullptr;
    CardTransition *m_panelMotion = nullptr;
};

} // namespace vr
