#pragma once

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace vr {

class AppBlockerService;
class CardTransition;
class FlowLayout;
class MacTextField;
class ShapeBox;
class SymbolButton;

// One site of a browser's list, with a button that takes it off.
class SiteChip final : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { whitelisted, blocked };

    SiteChip(const QString &site, Kind kind, std::function<void()> onRemove, QWidget *parent = nullptr);
    QString site() const { return m_site; }
    Kind kind() const { return m_kind; }
    bool isHovered() const { return m_hovered; }
    SymbolButton *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovered(bool hovered);

    const QString m_site;
    const Kind m_kind;
    bool m_hovered = false;
    SymbolButton *m_remove = nullptr;
};

// The two site lists of one browser, shown inside its row on the block-list screen:
// the legitimate sites (the only sites that count as focused browsing in it once the
// list has one) and the blocked sites (closed during a work phase). The panel holds
// no list: it shows the blocker's sets of the browser and edits them only through
// the blocker, which normalises what is typed, keeps the two lists apart and saves.
class BrowserSiteConfigView final : public QWidget
{
    Q_OBJECT
public:
    using SiteType = SiteChip::Kind;

    BrowserSiteConfigView(const QString &browserBundleID, AppBlockerService &blocker, QWidget *parent = nullptr);
    ~BrowserSiteConfigView() override;

    QString browserBundleID() const { return m_browserBundleID; }
    QString newSiteText() const { return m_newSiteText; }
    void setNewSiteText(const QString &text);
    SiteType siteAddMode() const { return m_siteAddMode; }
    void setSiteAddMode(SiteType mode);

    // Adds the typed site to the list of the current mode. Text that is blank, or
    // that is no site once the scheme, "www." and path are cut, is refused: nothing
    // changes and the field keeps it. Otherwise the field empties.
    void addSite();

    // Sites in the order shown: ascending text.
    static QStringList sortedSites(const QSet<QString> &sites);

    // The chips shown now, legitimate ones first.
    QList<SiteChip *> chips() const;
    MacTextField *field() const { return m_field; }

private:
    void buildUi();
    void refresh();
    void retranslate();
    void updateMode();
    void rebuildSection(QWidget *section, FlowLayout *flow, const QSet<QString> &sites, SiteType kind);
    void removeSite(const QString &site, SiteType kind);
    static bool hasShownChip(FlowLayout *flow);

    const QString m_browserBundleID;
    AppBlockerService &m_blocker;
    QString m_newSiteText;
    SiteType m_siteAddMode = SiteType::whitelisted;

    QWidget *m_info = nullptr;
    CardTransition *m_infoMotion = nullptr;
    QLabel *m_infoText = nullptr;
    QWidget *m_legitimateSection = nullptr;
    QLabel *m_legitimateTitle = nullptr;
    FlowLayout *m_legitimateFlow = nullptr;
    QWidget *m_blockedSection = nullptr;
    QLabel *m_blockedTitle = nullptr;
    FlowLayout *m_blockedFlow = nullptr;
    QAbstractButton *m_legitimateMode = nullptr;
    QAbstractButton *m_blockedMode = nullptr;
    QLabel *m_globe = nullptr;
    MacTextField *m_field = nullptr;
    SymbolButton *m_returnButton = nullptr;
};

} // namespace vr
