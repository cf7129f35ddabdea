// The network module: the program opens it (and so Qt's network library) only
// when something is to be sent. See platform/HttpPoster.h.
#include "platform/HttpPoster.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <algorithm>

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

    void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, qint64 maxAnswerBytes,
              Done done) override
    {
        if (m_reply)
            return;
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(contentType));
        // Each redirect is judged below: Qt would follow one to another host, and
        // turn the POST into an empty GET on a 301, 302 or 303.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
        // One small POST gains nothing from HTTP/2, and its streams are not held back
        // by the read buffer below as an HTTP/1.1 connection is.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        QNetworkReply *reply = m_network.post(request, body);
        m_reply = reply;
        // Without a bound Qt's network thread reads the socket as fast as it fills and
        // queues every piece to this thread: a server that sends without end grows the
        // memory by gigabytes and floods the event loop. With one, the connection is
        // read no faster than this thread takes the pieces, a buffer at a time.
        // Qt hands the bound to its network thread only once that thread has the
        // request: it is given again when the request has gone out and when the
        // answer's head comes.
        reply->setReadBufferSize(kReadBuffer);
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [reply] { reply->setReadBufferSize(kReadBuffer); });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] { reply->setReadBufferSize(kReadBuffer); });
        auto kept = std::make_shared<QByteArray>();
        auto received = std::make_shared<qint64>(0);
        auto refusedRedirect = std::make_shared<int>(0);
        auto tooLong = std::make_shared<bool>(false);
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
        // Only the first kMaxBody bytes are kept; the rest is counted and dropped, up
        // to the limit, where the request ends (the abort comes last: it finishes the
        // reply at once, and whoever hears of it may end this poster).
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, kept, received, tooLong, maxAnswerBytes] {
            if (*tooLong)
                return;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const qint64 limit = status >= 200 && status < 300 ? std::max<qint64>(maxAnswerBytes, kMaxBody) : kMaxBody;
            const QByteArray chunk = reply->read(limit + 1 - *received);
            *received += chunk.size();
            if (kept->size() < kMaxBody)
                kept->append(chunk.left(kMaxBody - kept->size()));
            if (*received > limit) {
                *tooLong = true;
                reply->abort();
            }
        });
        QObject::connect(reply, &QNetworkReply::finished, reply,
                         [this, reply, kept, received, refusedRedirect, tooLong, done = std::move(done)] {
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
                             if (*tooLong) {
                                 answer.body = *kept;
                                 answer.failed = true;
                                 answer.tooLong = true;
                                 answer.error = QStringLiteral("The answer went on past %1 bytes").arg(*received - 1);
                                 done(answer);
                                 return;
                             }
                             // What is left is no more than the read buffer holds.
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
    // How much of the answer Qt may hold before this thread takes it.
    static constexpr qint64 kReadBuffer = 64 * 1024;

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
};

} // namespace

extern "C" Q_DECL_EXPORT vr::HttpPoster *vosken_create_http_poster()
{
    return new QtHttpPoster;
}
