// The network module: the program opens it (and so Qt's network library) only
// when something is to be sent. See platform/HttpPoster.h.
#include "platform/HttpPoster.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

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
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply *reply = m_network.post(request, body);
        m_reply = reply;
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done = std::move(done)] {
            if (m_reply == reply)
                m_reply.clear();
            reply->deleteLater();
            Answer answer;
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            answer.status = status.isValid() ? status.toInt() : 0;
            answer.body = reply->readAll();
            answer.failed = reply->error() != QNetworkReply::NoError;
            answer.error = reply->errorString();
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
