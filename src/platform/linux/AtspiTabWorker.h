#pragma once

#include "platform/BrowserTabs.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

struct _XDisplay;
struct xcb_connection_t;

namespace vr {

// The questions to the accessibility bus behind AtspiBrowserTabs. Lives on that
// class's worker thread; its calls may wait on the browser (each D-Bus call is
// bounded by kCallTimeoutMs), never the GUI thread.
class AtspiTabWorker final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCallTimeoutMs = 800;
    // A window is depth 0; deeper elements are not examined.
    static constexpr int kMaxDepth = 24;
    // Elements visited by one walk at most (a page can be very large).
    static constexpr int kMaxVisited = 4000;

    explicit AtspiTabWorker(QObject *parent = nullptr);
    ~AtspiTabWorker() override;

    // Whether org.a11y.Status says accessibility is on (asked once, then kept).
    bool accessibilityEnabled();

public Q_SLOTS:
    // Asks accessibilityEnabled() on the worker's thread; answers with accessibilityChecked.
    void checkAccessibility();
    void read(const vr::AppIdentity &app);
    void close(const vr::AppIdentity &app);

Q_SIGNALS:
    void accessibilityChecked(bool enabled);
    void readDone(const vr::AppIdentity &app, const vr::BrowserTabRead &read);
    // how: "close button", "Ctrl+W" or why nothing was done.
    void closeDone(const vr::AppIdentity &app, bool closed, const QString &how);

private:
    struct Ref
    {
        QString service;
        QString path;
        bool isNull() const { return service.isEmpty() || path.isEmpty(); }
        friend bool operator==(const Ref &, const Ref &) = default;
    };
    // What one application's walk found, kept while the window shows the same
    // page: the same X window, the browser's window still active when it was,
    // the same window title, and the document still in the window's tree.
    struct Found
    {
        Ref application;
        Ref frame;
        Ref document;
        quint64 window = 0;
        QString frameName;
        bool frameActive = false;
    };
    enum class Connect { ok, failed };
    // What the display says of the browser's window in front.
    struct WindowLook
    {
        QString title;
        QRect rect;
    };

    Connect ensureConnected(QString *error);
    void dropConnection();
    std::optional<Ref> applicationFor(qint64 pid);
    std::optional<QList<Ref>> children(const Ref &ref);
    std::optional<quint32> role(const Ref &ref);
    std::optional<quint64> states(const Ref &ref);
    QString name(const Ref &ref);
    std::optional<int> indexInParent(const Ref &ref);
    std::optional<QString> keptAddress(const Found &kept, quint64 window);
    QString documentAddress(const Ref &document);
    QString text(const Ref &ref);
    std::optional<QRect> extents(const Ref &ref);
    bool ensureDisplay();
    // The window's title (empty when it has none); none when the display cannot say.
    std::optional<QString> windowTitle(quint64 window);
    std::optional<WindowLook> windowLook(quint64 window);
    // The frame of the window in front; none when the display names that window and
    // no frame bears its title (a window the browser has not put on the bus yet).
    std::optional<Ref> frameOf(const QList<Ref> &frames, quint64 window);
    // Whether a frame's name is that of the window titled title: the same text, or
    // the title with a note after it (Chromium's private windows add one).
    static bool namesWindow(const QString &frameName, const QString &title);
    // sawDocument: a web document was met, with or without an address.
    void walk(const Ref &ref, int depth, int &visited, std::optional<Ref> &document,
              std::optional<QString> &addressField, bool wantDocument, bool &sawDocument);
    std::optional<Ref> findRole(const Ref &from, quint32 wanted, int depth, int &visited);
    bool pressCloseOf(const Ref &tab);
    // Types Ctrl+W into window, when it is the active one; why not, else empty.
    QString typeCtrlW(quint64 window);

    QDBusConnection m_a11y;
    bool m_connected = false;
    std::optional<bool> m_enabled;
    QHash<qint64, Found> m_found;
    // The frame of each X window, once told apart from the others.
    QHash<quint64, Ref> m_windowFrames;
    _XDisplay *m_display = nullptr;
    xcb_connection_t *m_xcb = nullptr;
    quint32 m_netWmName = 0;
    // A question of the current walk went unanswered.
    bool m_walkUnanswered = false;
};

} // namespace vr
