#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include "platform/HttpPoster.h"

#include <memory>
#include <optional>

class QTimer;

namespace vr {

class Preferences;

// A suggestion or bug report sent to the product's web backend: one POST of
// {"title", "message", "category"} as JSON to <base address>/api/feedbacks. Only
// an answer with status 201 is a success. The backend's address is a setting with
// no built-in value: without one nothing is sent and the form says so. It must be
// HTTPS, except to this machine (a loopback address).
class FeedbackSubmission final : public QObject
{
    Q_OBJECT
public:
    // The settings: the backend's base address (scheme and host) and the public
    // roadmap page's address.
    static constexpr const char *kBaseAddressKey = "feedback_api_base_url";
    static constexpr const char *kRoadmapAddressKey = "feedback_roadmap_url";
    static constexpr const char *kPath = "/api/feedbacks";
    static constexpr int kTimeoutMs = 60 * 1000;

    // What the form shows: French when the interface locale is French, else English.
    enum class Text {
        success,
        connectionError,
        refusedWithCode,
        invalidAddress,
        notConfigured,
        notSecure,
        timedOut,
        answerTooLong,
    };
    static QString text(Text text, bool french, int status = 0);
    // Whether the form speaks French now.
    static bool french();

    // Why an address cannot be sent to; none when it can.
    static std::optional<Text> refusalFor(const QString &baseAddress);
    // <base address>/api/feedbacks (the base's own path, if any, kept before it).
    static QUrl endpointFor(const QString &baseAddress);
    // The roadmap page, when the setting holds a web address.
    static std::optional<QUrl> roadmapUrl(const QString &address);
    // The compact JSON body.
    static QByteArray body(const QString &title, const QString &message, const QString &category);
    // How much of an accepting answer is read before the attempt ends as a failure:
    // far more than a backend that echoes what it was sent answers, far less than
    // would hold the window or the memory.
    static qint64 answerLimit(qsizetype sentBytes) { return 1024 * 1024 + 4 * qint64(sentBytes); }
    // The error text of a refusal: the answer's JSON "message" when it is a text
    // (elided), else the status text.
    static QString refusalMessage(const QByteArray &answer, int status, bool french);
    // The most characters of a server's message the form shows.
    static constexpr qsizetype kMaxShown = 500;
    // message cut to kMaxShown characters, an ellipsis last, when longer.
    static QString elided(const QString &message);

    FeedbackSubmission(Preferences &preferences, QObject *parent = nullptr);
    ~FeedbackSubmission() override;

    QString baseAddress() const;
    QString roadmapAddress() const;
    bool isRunning() const;
    // For tests: the time the request may take.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Starts sending; the outcome comes through finished(). Refused at once (still
    // through finished(), on a later turn) when the address cannot be used.
    void submit(const QString &title, const QString &message, const QString &category);

Q_SIGNALS:
    // success: the backend accepted it; otherwise message says why not.
    void finished(bool success, const QString &message);

private:
    void answered(const HttpPoster::Answer &answer);

    Preferences &m_preferences;
    // Opened at the first submission (the network module).
    std::unique_ptr<HttpPoster> m_poster;
    QTimer *m_timeout = nullptr;
    bool m_timedOut = false;
    int m_timeoutMs = kTimeoutMs;
};

} // namespace vr
