// The network module: the program opens it (and so Qt's network library) only
// when something is to be sent. See platform/HttpPoster.h.
#include "platform/HttpPoster.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

// The port a URL reaches, its scheme's own when none is written.
int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// Qt ends an answer whose connection closed before the length it announced
// without an error. The length is that of the bytes sent, so it is compared only
// when they were not compressed.
bool cutShort(const QNetworkReply *reply, qint64 received)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!announced.isValid())
        return false;
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return false;
    return received < announced.toLongLong();
}

class QtHttpPoster final : public vr::HttpPoster
{
public:
    ~QtHttpPoster() override
    {
        if (m_reply) {
            m_reply->disconnect();
            m_reply->abort();
        }
    }

    void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, Done done) override
    {
        if (m_reply)
            return;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(contentType));
        // Each redirect is judged below: Qt would follow one to another host, and
        // turn the POST into an empty GET on a 301, 302 or 303.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        QNetworkReply *reply = m_network.post(request, body);
        m_reply = reply;
        auto kept = std::make_shared<QByteArray>();
        auto received = std::make_shared<qint64>(0);
        auto refusedRedirect = std::make_shared<int>(0);
        QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, url, refusedRedirect](const QUrl &to) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool keepsMethod = status == 307 || status == 308;
            if (keepsMethod && sameOrigin(url, url.resolved(to))) {
                Q_EMIT reply->redirectAllowed();
                return;
            }
            *refusedRedirect = status > 0 ? status : 300;
            reply->abort();
        });
        // Only the first kMaxBody bytes are kept; the rest is read and dropped so
        // that a huge answer costs no memory.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, kept, received] {
            const QByteArray chunk = reply->readAll();
            *received += chunk.size();
            if (kept->size() < kMaxBody)
                kept->append(chunk.left(kMaxBody - kept->size()));
        });
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [this, reply, kept, received, refusedRedirect, done = std::move(done)] {
                             if (m_reply == reply)
                                 m_reply.clear();
                             reply->deleteLater();
                             Answer answer;
                             if (*refusedRedirect) {
                                 answer.status = *refusedRedirect;
                                 answer.failed = true;
                                 answer.redirectRefused = true;
                                 answer.error = QStringLiteral("Redirect refused");
                                 done(answer);
                                 return;
                             }
                             const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                             answer.status = status.isValid() ? status.toInt() : 0;
                             const QByteArray rest = reply->readAll();
                             *received += rest.size();
                             if (kept->size() < kMaxBody)
                                 kept->append(rest.left(kMaxBody - kept->size()));
                             answer.body = *kept;
                             answer.failed = reply->error() != QNetworkReply::NoError;
                             answer.error = reply->errorString();
                             if (!answer.failed && cutShort(reply, *received)) {
                                 answer.failed = true;
                                 answer.error = QStringLiteral("The answer ended before all of it was received");
                             }
                             done(answer);
                         });
    }

    bool isRunning() const override { return !m_reply.isNull(); }

    void abort() override
    {
        if (m_reply)
            m_reply->abort();
    }

private:
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
};

} // namespace

extern "C" Q_DECL_EXPORT vr::HttpPoster *vosken_create_http_poster()
{
    return new QtHttpPoster;
}
