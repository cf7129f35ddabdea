#include "ui/settings/FeedbackSubmission.h"

#include "core/Localizer.h"
#include "core/Preferences.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace vr {

namespace {

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString FeedbackSubmission::text(Text text, bool french, int status)
{
    switch (text) {
    case Text::success:
        return french ? QStringLiteral("Suggestion soumise avec succès ! Merci de votre contribution.")
                      : QStringLiteral("Suggestion submitted successfully! Thank you for your contribution.");
    case Text::connectionError:
        return french ? QStringLiteral("Erreur de connexion") : QStringLiteral("Connection error");
    case Text::refusedWithCode:
        return (french ? QStringLiteral("Échec de l'envoi (Code ") : QStringLiteral("Submission failed (Code "))
               + QString::number(status) + QLatin1Char(')');
    case Text::invalidAddress:
        return QStringLiteral("Invalid API URL");
    case Text::notConfigured:
        return french ? QStringLiteral("Aucune adresse d'envoi n'est configurée : la suggestion ne peut pas être "
                                       "envoyée.")
                      : QStringLiteral("No feedback address is configured: the suggestion cannot be sent.");
    case Text::notSecure:
        return french ? QStringLiteral("L'adresse d'envoi doit utiliser HTTPS : rien n'a été envoyé.")
                      : QStringLiteral("The feedback address must use HTTPS: nothing was sent.");
    case Text::timedOut:
        return french ? QStringLiteral("Le serveur n'a pas répondu à temps.")
                      : QStringLiteral("The server did not answer in time.");
    }
    return {};
}

bool FeedbackSubmission::french()
{
    return Localizer::instance().appLocale().name().startsWith(QLatin1String("fr"));
}

std::optional<FeedbackSubmission::Text> FeedbackSubmission::refusalFor(const QString &baseAddress)
{
    const QString trimmed = baseAddress.trimmed();
    if (trimmed.isEmpty())
        return Text::notConfigured;
    const QUrl base(trimmed, QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty() || base.scheme().isEmpty())
        return Text::invalidAddress;
    const QString scheme = base.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return std::nullopt;
    if (scheme == QLatin1String("http"))
        return isLoopback(base.host()) ? std::nullopt : std::optional<Text>(Text::notSecure);
    return Text::invalidAddress;
}

QUrl FeedbackSubmission::endpointFor(const QString &baseAddress)
{
    QUrl url(baseAddress.trimmed(), QUrl::StrictMode);
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QLatin1String(kPath));
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

std::optional<QUrl> FeedbackSubmission::roadmapUrl(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return std::nullopt;
    return url;
}

QByteArray FeedbackSubmission::body(const QString &title, const QString &message, const QString &category)
{
    const QJsonObject object{{QStringLiteral("title"), title},
                             {QStringLiteral("message"), message},
                             {QStringLiteral("category"), category}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString FeedbackSubmission::refusalMessage(const QByteArray &answer, int status, bool french)
{
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    const QJsonValue message = document.isObject() ? document.object().value(QStringLiteral("message")) : QJsonValue();
    if (message.isString())
        return message.toString();
    return text(Text::refusedWithCode, french, status);
}

FeedbackSubmission::FeedbackSubmission(Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_network(new QNetworkAccessManager(this))
{
}

FeedbackSubmission::~FeedbackSubmission()
{
    // A request still under way is left to finish on its own; nobody hears of it.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool FeedbackSubmission::isRunning() const
{
    return !m_reply.isNull();
}

QString FeedbackSubmission::baseAddress() const
{
    return m_preferences.value(QLatin1String(kBaseAddressKey)).toString();
}

QString FeedbackSubmission::roadmapAddress() const
{
    return m_preferences.value(QLatin1String(kRoadmapAddressKey)).toString();
}

void FeedbackSubmission::submit(const QString &title, const QString &message, const QString &category)
{
    if (m_reply)
        return;
    const QString base = baseAddress();
    if (const auto refusal = refusalFor(base)) {
        const QString why = text(*refusal, french());
        QTimer::singleShot(0, this, [this, why] { Q_EMIT finished(false, why); });
        return;
    }
    QNetworkRequest request(endpointFor(base));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // A redirect must not take the report to a less safe place.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_timedOut = false;
    m_reply = m_network->post(request, body(title, message, category));
    auto *timer = new QTimer(m_reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_reply)
            m_reply->abort();
    });
    timer->start(m_timeoutMs);
    connect(m_reply, &QNetworkReply::finished, this, &FeedbackSubmission::replyFinished);
}

void FeedbackSubmission::replyFinished()
{
    QNetworkReply *reply = m_reply;
    m_reply.clear();
    if (!reply)
        return;
    reply->deleteLater();
    const bool fr = french();
    // Qt reports an HTTP refusal as a reply error too: the status is read first.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() > 0) {
        const int code = status.toInt();
        if (code == 201)
            Q_EMIT finished(true, text(Text::success, fr));
        else
            Q_EMIT finished(false, refusalMessage(reply->readAll(), code, fr));
        return;
    }
    if (m_timedOut) {
        Q_EMIT finished(false, text(Text::timedOut, fr));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        Q_EMIT finished(false, reply->errorString());
        return;
    }
    Q_EMIT finished(false, text(Text::connectionError, fr));
}

} // namespace vr
