#pragma once

#include "services/BrowserAlertModel.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vr {

class Workspace;

// The alert shown over the whole screen while a blocked site is in front. The
// window itself is the presenter's (none when there is no screen to cover); this
// service decides when it appears, what it shows and when the computer beeps.
class BrowserAlertService final : public QObject
{
    Q_OBJECT
public:
    // Longest domain the alert shows; a longer one is cut with an ellipsis.
    static constexpr int kMaxShownLength = 120;

    BrowserAlertService(Workspace &workspace, BrowserAlertPresenter *presenter, QObject *parent = nullptr);

    // Shows the alert for domain; beeps unless that same domain is already shown.
    void show(const QString &domain);
    // Hides the alert; nothing when none is shown.
    void dismiss();

    bool isShown() const { return m_windowShown || m_shownDomain.has_value(); }
    std::optional<QString> shownDomain() const { return m_shownDomain; }
    BrowserAlertModel &model() { return m_model; }

    void setPresenter(BrowserAlertPresenter *presenter) { m_presenter = presenter; }

private:
    Workspace &m_workspace;
    BrowserAlertPresenter *m_presenter;
    BrowserAlertModel m_model;
    std::optional<QString> m_shownDomain;
    bool m_windowShown = false;
};

} // namespace vr
