// The network module: the program opens it (and so Qt's network library) only
// when something is to be sent. See platform/HttpPoster.h.
//
// The POST is made over a socket of its own rather than through
// QNetworkAccessManager: Qt's HTTP thread reads the connection into memory as fast
// as it arrives, whatever read buffer the reply is given (the bound reaches that
// thread only once it has started, and its socket has none of its own), so a server
// answering without end filled gigabytes before the answer could be ended. Here the
// socket reads no more than one buffer ahead of this thread, and the system holds
// back the rest of the connection.
#include "platform/HttpPoster.h"

#include <QObject>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

// How much of the answer the socket reads ahead of this thread.
constexpr qint64 kReadBuffer = 64 * 1024;
// The status line and the headers, at most; a chunk's size line, at most.
constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxLine = 1024;
// Redirects followed (each one kept to the same origin) before giving up.
constexpr int kMaxRedirects = 5;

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

// One request and its answer, over a connection of its own ("Connection: close").
class Exchange final : public QObject
{
public:
    using Answer = vr::HttpPoster::Answer;
    // Runs once, when the answer is complete, fails, or is ended; it may delete the
    // exchange.
    using Finished = std::function<void(const Answer &)>;

    Exchange(const QUrl &url, const QByteArray &contentType, const QByteArray &body, qint64 maxAnswerBytes,
             Finished finished)
        : m_url(url)
        , m_contentType(contentType)
        , m_body(body)
        , m_maxAnswer(std::max<qint64>(maxAnswerBytes, vr::HttpPoster::kMaxBody))
        , m_finished(std::move(finished))
    {
    }

    ~Exchange() override { dropSocket(); }

    void setFinished(Finished finished) { m_finished = std::move(finished); }

    void start()
    {
        // Ended (aborted) while a redirect waited to be followed.
        if (!m_finished)
            return;
        dropSocket();
        m_pending.clear();
        m_state = State::head;
        m_answer = Answer();
        m_received = 0;

        const bool secure = m_url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        if (!secure && m_url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0) {
            fail(QStringLiteral("Protocol \"%1\" is unknown").arg(m_url.scheme()));
            return;
        }
        QAbstractSocket *socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
        m_socket = socket;
        socket->setReadBufferSize(kReadBuffer);
        connect(socket, &QAbstractSocket::readyRead, this, [this] { read(); });
        connect(socket, &QAbstractSocket::errorOccurred, this, [this] { ended(); });
        connect(socket, &QAbstractSocket::disconnected, this, [this] { ended(); });
        const QString host = m_url.host(QUrl::FullyDecoded);
        const auto port = quint16(effectivePort(m_url));
        if (secure) {
            connect(static_cast<QSslSocket *>(socket), &QSslSocket::encrypted, this, [this] { send(); });
            static_cast<QSslSocket *>(socket)->connectToHostEncrypted(host, port);
        } else {
            connect(socket, &QAbstractSocket::connected, this, [this] { send(); });
            socket->connectToHost(host, port);
        }
    }

    // Ends the exchange as a failure.
    void abort() { fail(QStringLiteral("Operation canceled")); }

private:
    enum class State { head, lengthBody, chunkSize, chunkData, chunkEnd, trailers, bodyToClose, done };

    void dropSocket()
    {
        if (!m_socket)
            return;
        QAbstractSocket *socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }

    void send()
    {
        QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (m_url.hasQuery())
            target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        if (m_url.port() != -1)
            host += ':' + QByteArray::number(m_url.port());
        QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\nContent-Type: " + m_contentType
                             + "\r\nContent-Length: " + QByteArray::number(m_body.size())
                             + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
        request += m_body;
        m_socket->write(request);
    }

    void read()
    {
        // A buffer at a time: the socket holds back the rest until this one is taken.
        while (m_socket && m_state != State::done && m_socket->bytesAvailable() > 0) {
            m_pending += m_socket->read(kReadBuffer);
            if (!consume())
                return;
        }
    }

    // Takes what it can of m_pending; false once the exchange has finished.
    bool consume()
    {
        for (;;) {
            switch (m_state) {
            case State::head: {
                const qsizetype end = m_pending.indexOf("\r\n\r\n");
                if (end < 0) {
                    if (m_pending.size() > kMaxHead)
                        return failTooLong();
                    return true;
                }
                if (end > kMaxHead)
                    return failTooLong();
                const QByteArray head = m_pending.left(end);
                m_pending.remove(0, end + 4);
                if (!readHead(head))
                    return false;
                break;
            }
            case State::lengthBody: {
                const qint64 take = std::min<qint64>(m_left, m_pending.size());
                if (!takeBody(m_pending.left(take)))
                    return false;
                m_pending.remove(0, take);
                m_left -= take;
                if (m_left == 0)
                    return complete();
                return true;
            }
            case State::bodyToClose:
                if (!takeBody(m_pending))
                    return false;
                m_pending.clear();
                return true;
            case State::chunkSize: {
                const qsizetype end = m_pending.indexOf("\r\n");
                if (end < 0) {
                    if (m_pending.size() > kMaxLine)
                        return failProtocol();
                    return true;
                }
                QByteArray line = m_pending.left(end);
                m_pending.remove(0, end + 2);
                const qsizetype extension = line.indexOf(';');
                if (extension >= 0)
                    line.truncate(extension);
                bool ok = false;
                m_left = line.trimmed().toLongLong(&ok, 16);
                if (!ok || m_left < 0)
                    return failProtocol();
                m_state = m_left == 0 ? State::trailers : State::chunkData;
                break;
            }
            case State::chunkData: {
                const qint64 take = std::min<qint64>(m_left, m_pending.size());
                if (!takeBody(m_pending.left(take)))
                    return false;
                m_pending.remove(0, take);
                m_left -= take;
                if (m_left > 0)
                    return true;
                m_state = State::chunkEnd;
                break;
            }
            case State::chunkEnd:
                if (m_pending.size() < 2)
                    return true;
                if (!m_pending.startsWith("\r\n"))
                    return failProtocol();
                m_pending.remove(0, 2);
                m_state = State::chunkSize;
                break;
            case State::trailers: {
                const qsizetype end = m_pending.indexOf("\r\n");
                if (end < 0) {
                    if (m_pending.size() > kMaxLine)
                        return failProtocol();
                    return true;
                }
                m_pending.remove(0, end + 2);
                if (end == 0)
                    return complete();
                break;
            }
            case State::done:
                return false;
            }
        }
    }

    // The status line and headers; false once the exchange has finished.
    bool readHead(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
        bool ok = false;
        const int code = status.value(1).toInt(&ok);
        if (!status.value(0).startsWith("HTTP/1.") || !ok || code < 100 || code > 999)
            return failProtocol();
        // An interim answer (100 Continue ...): the real one follows.
        if (code < 200)
            return true;
        m_answer.status = code;
        qint64 length = -1;
        bool chunked = false;
        QByteArray location;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray &line = lines.at(i);
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                length = value.toLongLong(&ok);
                if (!ok || length < 0)
                    return failProtocol();
            } else if (name == "transfer-encoding") {
                chunked = value.toLower().contains("chunked");
            } else if (name == "location") {
                location = value;
            }
        }

        // A redirect is followed only when it keeps the POST and stays on the
        // address's scheme, host and port: any other would send the text elsewhere, or
        // turn the POST into an empty GET (301, 302, 303).
        if (code >= 300 && code < 400 && !location.isEmpty()) {
            const QUrl target = m_url.resolved(QUrl::fromEncoded(location));
            if ((code == 307 || code == 308) && target.isValid() && sameOrigin(m_url, target)
                && m_redirects < kMaxRedirects) {
                ++m_redirects;
                m_url = target;
                m_state = State::done;
                QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
                dropSocket();
                return false;
            }
            Answer answer;
            answer.status = code;
            answer.failed = true;
            answer.redirectRefused = true;
            answer.error = QStringLiteral("Redirect refused");
            finish(answer);
            return false;
        }

        // Only a success's body is read past what is kept of it.
        m_limit = code >= 200 && code < 300 ? m_maxAnswer : vr::HttpPoster::kMaxBody;
        if (code == 204 || code == 304 || (!chunked && length == 0))
            return complete();
        if (chunked) {
            m_state = State::chunkSize;
        } else if (length > 0) {
            m_state = State::lengthBody;
            m_left = length;
        } else {
            m_state = State::bodyToClose;
        }
        return true;
    }

    bool takeBody(const QByteArray &data)
    {
        m_received += data.size();
        if (m_answer.body.size() < vr::HttpPoster::kMaxBody)
            m_answer.body.append(data.left(vr::HttpPoster::kMaxBody - m_answer.body.size()));
        if (m_received > m_limit)
            return failTooLong();
        return true;
    }

    // The connection ended (closed, reset, refused, a TLS failure ...).
    void ended()
    {
        if (m_state == State::done || !m_socket)
            return;
        // What the socket still holds first.
        read();
        if (m_state == State::done)
            return;
        if (m_state == State::bodyToClose) {
            complete();
            return;
        }
        if (m_state != State::head) {
            fail(QStringLiteral("The answer ended before all of it was received"));
            return;
        }
        const QString error = m_socket ? m_socket->errorString() : QString();
        fail(error.isEmpty() ? QStringLiteral("The connection was closed before an answer came") : error);
    }

    bool complete()
    {
        Answer answer = m_answer;
        answer.failed = answer.status < 200 || answer.status >= 300;
        if (answer.failed)
            answer.error = QStringLiteral("The server answered with status %1").arg(answer.status);
        finish(answer);
        return false;
    }

    bool failTooLong()
    {
        Answer answer = m_answer;
        answer.failed = true;
        answer.tooLong = true;
        answer.error =
            QStringLiteral("The answer went on past %1 bytes").arg(m_state == State::head ? kMaxHead : m_limit);
        finish(answer);
        return false;
    }

    bool failProtocol()
    {
        fail(QStringLiteral("The answer is not HTTP as it should be"));
        return false;
    }

    void fail(const QString &error)
    {
        Answer answer = m_answer;
        answer.failed = true;
        answer.error = error;
        finish(answer);
    }

    void finish(const Answer &answer)
    {
        if (m_state == State::done && !m_finished)
            return;
        m_state = State::done;
        dropSocket();
        if (Finished finished = std::exchange(m_finished, nullptr))
            finished(answer);
    }

    QUrl m_url;
    const QByteArray m_contentType;
    const QByteArray m_body;
    const qint64 m_maxAnswer;
    Finished m_finished;
    QAbstractSocket *m_socket = nullptr;
    State m_state = State::head;
    QByteArray m_pending;
    Answer m_answer;
    qint64 m_received = 0;
    qint64 m_left = 0;
    qint64 m_limit = vr::HttpPoster::kMaxBody;
    int m_redirects = 0;
};

class QtHttpPoster final : public vr::HttpPoster
{
public:
    // A running exchange goes with its owner, without a word.
    ~QtHttpPoster() override = default;

    void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, qint64 maxAnswerBytes,
              Done done) override
    {
        if (m_exchange)
            return;
        auto *exchange = new Exchange(url, contentType, body, maxAnswerBytes, nullptr);
        exchange->setParent(&m_owner);
        exchange->setFinished([this, exchange, done = std::move(done)](const Answer &answer) {
            // Over before done runs, which may post again or end this poster.
            m_exchange.clear();
            exchange->deleteLater();
            done(answer);
        });
        m_exchange = exchange;
        // Started on the next turn, as Qt's requests are: done never runs inside post().
        QMetaObject::invokeMethod(exchange, &Exchange::start, Qt::QueuedConnection);
    }

    bool isRunning() const override { return !m_exchange.isNull(); }

    void abort() override
    {
        if (m_exchange)
            m_exchange->abort();
    }

private:
    // Owns the exchanges, the one running and those ended but not yet deleted.
    QObject m_owner;
    QPointer<Exchange> m_exchange;
};

} // namespace

extern "C" Q_DECL_EXPORT vr::HttpPoster *vosken_create_http_poster()
{
    return new QtHttpPoster;
}
