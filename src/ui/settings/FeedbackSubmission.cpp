#include "ui/settings/FeedbackSubmission.h"

#include "core/Localizer.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "platform/HttpPoster.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace vr {

namespace {

// 127.0.0.0/8 written as four decimal numbers, the form QUrl gives an IPv4 host in.
bool isLoopbackV4(QStringView host)
{
    const auto parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QStringView part : parts) {
        bool number = false;
        if (part.isEmpty() || part.size() > 3 || part.toUInt(&number) > 255 || !number)
            return false;
    }
    return parts.front() == QLatin1String("127");
}

// The host as QUrl gives it: an IPv6 address compressed and in lower case.
bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    const QLatin1String mapped("::ffff:");
    if (host.startsWith(mapped))
        return isLoopbackV4(QStringView(host).mid(mapped.size()));
    return isLoopbackV4(host);
}

} // namespace

QString FeedbackSubmission::elided(const QString &message)
{
    if (message.size() <= kMaxShown)
        return message;
    qsizetype cut = kMaxShown - 1;
    // Not between the two halves of a surrogate pair.
    if (message.at(cut - 1).isHighSurrogate())
        --cut;
    return message.left(cut) + QChar(0x2026);
}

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
    case Text::answerTooLong:
        return french ? QStringLiteral("La réponse du serveur était bien trop longue : l'envoi n'est pas confirmé.")
                      : QStringLiteral("The server's answer was far too long: the submission is not confirmed.");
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
        return elided(message.toString());
    return text(Text::refusedWithCode, french, status);
}

FeedbackSubmission::FeedbackSubmission(Preferences &preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    connect(m_timeout, &QTimer::timeout, this, [this] {
        m_timedOut = true;
        if (m_poster)
            m_poster->abort();
    });
}

// A request still under way is left to end with the poster; nobody hears of it.
FeedbackSubmission::~FeedbackSubmission() = default;

bool FeedbackSubmission::isRunning() const
{
    return m_poster && m_poster->isRunning();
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
    if (isRunning())
        return;
    const QString base = baseAddress();
    std::optional<Text> refusal = refusalFor(base);
    if (!refusal && !m_poster) {
        QString why;
        m_poster = loadHttpPoster(&why);
        if (!m_poster) {
            Log::line(QStringLiteral("Feedback: the network module could not be opened: ") + why);
            refusal = Text::connectionError;
        }
    }
    if (refusal) {
        const QString why = text(*refusal, french());
        QTimer::singleShot(0, this, [this, why] { Q_EMIT finished(false, why); });
        return;
    }
    m_timedOut = false;
    const QByteArray sent = body(title, message, category);
    m_poster->post(endpointFor(base), QByteArrayLiteral("application/json"), sent, answerLimit(sent.size()),
                   [this](const HttpPoster::Answer &answer) { answered(answer); });
    m_timeout->start(m_timeoutMs);
}

void FeedbackSubmission::answered(const HttpPoster::Answer &answer)
{
    m_timeout->stop();
    const bool fr = french();
    const int status = answer.status;
    // Qt reports an HTTP refusal as an error too: the status is read first. A 201
    // whose answer broke off (a cut body, a dropped connection) is no success: what
    // the server kept of the text is unknown. Nor is one whose answer went on past
    // the limit (a body without end): it was ended there.
    if (status > 0 && status != 201) {
        Q_EMIT finished(false, refusalMessage(answer.body, status, fr));
        return;
    }
    if (status == 201 && !answer.failed) {
        Q_EMIT finished(true, text(Text::success, fr));
        return;
    }
    if (answer.tooLong) {
        Q_EMIT finished(false, text(Text::answerTooLong, fr));
        return;
    }
    if (m_timedOut) {
        Q_EMIT finished(false, text(Text::timedOut, fr));
        return;
    }
    if (answer.failed) {
        Q_EMIT finished(false, answer.error);
        return;
    }
    Q_EMIT finished(false, text(Text::connectionError, fr));
}

} // namespace vr
