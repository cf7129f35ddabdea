// The feedback form against a local HTTP server: what is sent, each kind of answer,
// a server that never answers, and addresses that must not be sent to.
#include "core/Preferences.h"
#include "platform/HttpPoster.h"
#include "support/TestEnvironment.h"
#include "support/TimeBudget.h"
#include "ui/kit/AppStyle.h"
#include "ui/kit/Motion.h"
#include "ui/settings/FeedbackSubmission.h"
#include "ui/settings/FeedbackView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>

#include <sys/socket.h>
#include <unistd.h>

using namespace vr;

namespace {

QByteArray httpAnswer(int status, const QByteArray &contentType, const QByteArray &body,
                      const QByteArray &extraHeaders = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: " + contentType
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders
           + "Connection: close\r\n\r\n" + body;
}

// Answers each request with the next of its canned answers (the last one again
// once they are used up), or never, when silent; keeps what it was sent and counts
// the connections made to it. A canned answer is written as is and the connection
// closed after it, so that one can be cut short: closed at once, or reset a moment
// later.
class LocalServer final : public QObject
{
public:
    enum class Ending { closedAtOnce, resetLater };

    LocalServer(int status, QByteArray contentType, QByteArray body, bool silent = false)
        : LocalServer(QList<QByteArray>{httpAnswer(status, contentType, body)}, silent)
    {
    }
    explicit LocalServer(QList<QByteArray> answers, bool silent = false)
        : answers(std::move(answers))
        , m_silent(silent)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray head;
    QByteArray body;
    QList<QByteArray> heads;
    QList<QByteArray> answers;
    int requests = 0;
    int connections = 0;
    Ending ending = Ending::closedAtOnce;

private:
    void read(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray headers = m_buffer.left(end);
        qsizetype length = 0;
        for (const QByteArray &line : headers.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (m_buffer.size() < end + 4 + length)
            return;
        head = headers;
        heads << headers;
        body = m_buffer.mid(end + 4, length);
        m_buffer.clear();
        ++requests;
        if (m_silent)
            return;
        socket->write(answers.at(std::min<qsizetype>(requests, answers.size()) - 1));
        switch (ending) {
        case Ending::closedAtOnce:
            socket->disconnectFromHost();
            break;
        case Ending::resetLater:
            socket->flush();
            QTimer::singleShot(20, socket, [socket] {
                // No lingering: the connection ends with a reset, not an orderly close.
                const linger reset{1, 0};
                setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
                socket->abort();
            });
            break;
        }
    }

    QTcpServer m_server;
    QByteArray m_buffer;
    bool m_silent;
};

// The resident memory of this process, in bytes.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Answers the first request with its status and then a body that goes on as long as
// it is read (chunked, without end) or up to the length it announced, made as it
// is sent, never held whole. It runs on a thread of its own, so it sends as fast as
// the connection takes and none of its work lands on the test's event loop.
class StreamingServer final : public QObject
{
public:
    // announced: the Content-Length; 0 for a chunked body that never ends.
    StreamingServer(int status, qint64 announced)
        : m_status(status)
        , m_announced(announced)
    {
        m_thread.start();
        moveToThread(&m_thread);
        QMetaObject::invokeMethod(this, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~StreamingServer() override
    {
        QMetaObject::invokeMethod(this, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port.load()); }
    qint64 bodyBytesSent() const { return m_sent.load(); }

private:
    // A chunk of the body, and how far ahead of the connection the server writes.
    static constexpr qsizetype kChunk = 64 * 1024;
    static constexpr qint64 kAhead = 256 * 1024;
    // Even a body without end stops somewhere, should the client never stop reading.
    static constexpr qint64 kMostEver = qint64(4) << 30;

    void listen()
    {
        m_server = std::make_unique<QTcpServer>();
        m_server->listen(QHostAddress::LocalHost);
        m_port = m_server->serverPort();
        connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                socket->setParent(m_server.get());
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { feed(socket); });
            }
        });
    }

    void read(QTcpSocket *socket)
    {
        if (m_answering)
            return;
        m_request += socket->readAll();
        const qsizetype end = m_request.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : m_request.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (m_request.size() < end + 4 + length)
            return;
        m_answering = true;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + " Status\r\nContent-Type: application/json\r\n";
        head += m_announced > 0 ? "Content-Length: " + QByteArray::number(m_announced) + "\r\n"
                                : QByteArray("Transfer-Encoding: chunked\r\n");
        socket->write(head + "Connection: close\r\n\r\n");
        feed(socket);
    }

    void feed(QTcpSocket *socket)
    {
        static const QByteArray data(kChunk, 'x');
        static const QByteArray chunk = QByteArray::number(kChunk, 16) + "\r\n" + data + "\r\n";
        while (m_answering && socket->bytesToWrite() < kAhead) {
            const qint64 sent = m_sent.load();
            const qint64 limit = m_announced > 0 ? m_announced : kMostEver;
            if (sent >= limit) {
                m_answering = false;
                socket->disconnectFromHost();
                return;
            }
            if (m_announced > 0) {
                const qint64 size = std::min<qint64>(kChunk, limit - sent);
                socket->write(data.constData(), size);
                m_sent = sent + size;
            } else {
                socket->write(chunk);
                m_sent = sent + kChunk;
            }
        }
    }

    QThread m_thread;
    std::unique_ptr<QTcpServer> m_server;
    std::atomic<quint16> m_port{0};
    std::atomic<qint64> m_sent{0};
    const int m_status;
    const qint64 m_announced;
    QByteArray m_request;
    bool m_answering = false;
};

// The longest the event loop went without running a timer that asks to run every
// 10 ms, and the most the resident memory grew, while it runs.
class LoopWatch final
{
public:
    LoopWatch()
        : m_startBytes(residentBytes())
    {
        m_tick.setInterval(10);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] { sample(); });
        m_since.start();
        m_tick.start();
    }
    void sample()
    {
        m_longestGapMs = std::max(m_longestGapMs, m_since.restart());
        m_mostGrowth = std::max(m_mostGrowth, residentBytes() - m_startBytes);
    }
    qint64 longestGapMs() const { return m_longestGapMs; }
    qint64 mostGrowth() const { return m_mostGrowth; }

private:
    QTimer m_tick;
    QElapsedTimer m_since;
    const qint64 m_startBytes;
    qint64 m_longestGapMs = 0;
    qint64 m_mostGrowth = 0;
};

} // namespace

class TestFeedbackView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        Motion::setInstant(true);
        applyAppStyle(*qApp);
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("banner");
        QTest::newRow("201, any body") << 201 << QByteArray("text/plain") << QByteArray("not json") << "fr" << true
                                       << "Suggestion soumise avec succès ! Merci de votre contribution.";
        QTest::newRow("201, English") << 201 << QByteArray("application/json") << QByteArray("{}") << "de" << true
                                      << "Suggestion submitted successfully! Thank you for your contribution.";
        QTest::newRow("200 is no success") << 200 << QByteArray("application/json") << QByteArray("{\"ok\":true}")
                                           << "fr" << false << "Échec de l'envoi (Code 200)";
        QTest::newRow("400 with a message") << 400 << QByteArray("application/json")
                                            << QByteArray("{\"message\":\"Titel zu lang\"}") << "en" << false
                                            << "Titel zu lang";
        QTest::newRow("422, message not a text") << 422 << QByteArray("application/json")
                                                 << QByteArray("{\"message\":42}") << "en" << false
                                                 << "Submission failed (Code 422)";
        QTest::newRow("500 in HTML") << 500 << QByteArray("text/html") << QByteArray("<html>oops</html>") << "en"
                                     << false << "Submission failed (Code 500)";
        // A long message is shown cut short; a huge answer is read no further than
        // a bound, so its message, cut off, is no JSON and the status is shown.
        QTest::newRow("400, long message") << 400 << QByteArray("application/json")
                                           << "{\"message\":\"" + QByteArray(10000, 'w') + "\"}" << "en" << false
                                           << QString(FeedbackSubmission::kMaxShown - 1, QLatin1Char('w'))
                                                  + QChar(0x2026);
        QTest::newRow("413, huge message") << 413 << QByteArray("application/json")
                                           << "{\"message\":\"" + QByteArray(16 * 1024 * 1024, 'w') + "\"}"
                                           << "en" << false << "Submission failed (Code 413)";
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, answer);
        QFETCH(QString, language);
        QFETCH(bool, success);
        QFETCH(QString, banner);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(language);
        LocalServer server(status, contentType, answer);
        env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey), server.base());
        FeedbackView view(env.preferences());
        view.show();
        // Blanks count as a title; both are sent as typed.
        view.setTitle(QStringLiteral("   "));
        view.setMessage(QStringLiteral("x\nsecond line"));
        view.setCategory(QStringLiteral("bug"));
        QVERIFY(view.canSubmit());
        view.findChild<QAbstractButton *>(QStringLiteral("submitButton"))->click();
        QVERIFY(view.isLoading());
        QVERIFY(!view.findChild<QAbstractButton *>(QStringLiteral("submitButton"))->isEnabled());
        // Typing while it runs: a success still empties both fields.
        view.setTitle(QStringLiteral("more"));
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        QVERIFY(finished.wait(10000));

        QCOMPARE(server.requests, 1);
        QVERIFY(server.head.startsWith("POST /api/feedbacks HTTP/1.1"));
        QVERIFY(server.head.toLower().contains("content-type: application/json"));
        const QJsonObject sent = QJsonDocument::fromJson(server.body).object();
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.value("title").toString(), QStringLiteral("   "));
        QCOMPARE(sent.value("message").toString(), QStringLiteral("x\nsecond line"));
        QCOMPARE(sent.value("category").toString(), QStringLiteral("bug"));

        QVERIFY(!view.isLoading());
        QCOMPARE(view.category(), QStringLiteral("bug"));
        if (success) {
            QCOMPARE(view.successMessage(), std::optional<QString>(banner));
            QCOMPARE(view.errorMessage(), std::nullopt);
            QCOMPARE(view.title(), QString());
            QCOMPARE(view.message(), QString());
            QVERIFY(view.findChild<QWidget *>(QStringLiteral("successBanner"))->isVisible());
            QVERIFY(!view.findChild<QAbstractButton *>(QStringLiteral("submitButton"))->isEnabled());
        } else {
            QCOMPARE(view.errorMessage(), std::optional<QString>(banner));
            QCOMPARE(view.successMessage(), std::nullopt);
            QCOMPARE(view.title(), QStringLiteral("more"));
            QVERIFY(view.findChild<QWidget *>(QStringLiteral("errorBanner"))->isVisible());
            QVERIFY(view.findChild<QAbstractButton *>(QStringLiteral("submitButton"))->isEnabled());
        }
    }

    void serverThatNeverAnswers()
    {
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        LocalServer server(201, "application/json", "{}", true);
        env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey), server.base());
        FeedbackView view(env.preferences());
        view.submission().setTimeoutMs(300);
        view.setTitle(QStringLiteral("t"));
        view.setMessage(QStringLiteral("m"));
        view.submitFeedback();
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(server.requests, 1);
        QCOMPARE(view.errorMessage(), std::optional<QString>(QStringLiteral("The server did not answer in time.")));
        QCOMPARE(view.title(), QStringLiteral("t"));
        QVERIFY(!view.isLoading());
    }

    // A redirect is followed only when it keeps the POST and stays on the address's
    // scheme, host and port; any other is a refusal with its code, and nothing is
    // sent where it points.
    void redirects_data()
    {
        QTest::addColumn<int>("status");
        // %1: the port of a second local server, %2 the first one's.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("banner");
        QTest::addColumn<int>("requestsHere");
        QTest::newRow("302 to another port") << 302 << "http://127.0.0.1:%1/api/feedbacks?%2"
                                             << "Submission failed (Code 302)" << 1;
        QTest::newRow("307 to another port") << 307 << "http://127.0.0.1:%1/api/feedbacks?%2"
                                             << "Submission failed (Code 307)" << 1;
        QTest::newRow("308 to another host") << 308 << "http://localhost:%1/api/feedbacks?%2"
                                             << "Submission failed (Code 308)" << 1;
        QTest::newRow("302 to plain http elsewhere") << 302 << "http://192.0.2.1/api/feedbacks?%1%2"
                                                     << "Submission failed (Code 302)" << 1;
        QTest::newRow("303, same origin: it would become a GET")
            << 303 << "/api/elsewhere?%1%2" << "Submission failed (Code 303)" << 1;
        QTest::newRow("301, same origin: it would become a GET")
            << 301 << "/api/elsewhere?%1%2" << "Submission failed (Code 301)" << 1;
        QTest::newRow("307, same origin: followed") << 307 << "/api/elsewhere?%1%2"
                                                    << "Suggestion submitted successfully! Thank you for your "
                                                       "contribution."
                                                    << 2;
        QTest::newRow("308, same origin written out: followed")
            << 308 << "http://127.0.0.1:%2/api/elsewhere?%1"
            << "Suggestion submitted successfully! Thank you for your contribution." << 2;
    }

    void redirects()
    {
        QFETCH(int, status);
        QFETCH(QString, target);
        QFETCH(QString, banner);
        QFETCH(int, requestsHere);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        LocalServer elsewhere(201, "application/json", "{}");
        LocalServer server(QList<QByteArray>{});
        const QByteArray location = target.arg(elsewhere.port()).arg(server.port()).toUtf8();
        server.answers = {httpAnswer(status, "text/plain", "moved", "Location: " + location + "\r\n"),
                          httpAnswer(201, "application/json", "{}")};
        env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey), server.base());
        FeedbackView view(env.preferences());
        view.submission().setTimeoutMs(5000);
        view.setTitle(QStringLiteral("t"));
        view.setMessage(QStringLiteral("m"));
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        view.submitFeedback();
        QVERIFY(finished.wait(10000));
        QCOMPARE(view.errorMessage().value_or(view.successMessage().value_or(QString())), banner);
        QCOMPARE(server.requests, requestsHere);
        QCOMPARE(elsewhere.connections, 0);
        if (requestsHere == 2) {
            QVERIFY(server.heads.at(1).startsWith("POST /api/elsewhere?"));
            QCOMPARE(QJsonDocument::fromJson(server.body).object().value("title").toString(), QStringLiteral("t"));
        }
    }

    // The forms an HTTP/1.1 answer may take, read as their status and body say.
    void answerForms_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("banner");
        const QString accepted = QStringLiteral("Suggestion submitted successfully! Thank you for your contribution.");
        const QString notHttp = QStringLiteral("The answer is not HTTP as it should be");
        QTest::newRow("201, chunked") << QByteArray("HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                    "2\r\n{}\r\n0\r\n\r\n")
                                      << true << accepted;
        QTest::newRow("400, chunked in pieces, with an extension and a trailer")
            << QByteArray("HTTP/1.1 400 Bad Request\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "b;name=value\r\n{\"message\":\r\n8\r\n\"Trop \"}\r\n0\r\nX-Checked: yes\r\n\r\n")
            << false << "Trop ";
        QTest::newRow("100 Continue, then 201")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n{}") << true
            << accepted;
        QTest::newRow("400 without a length: its body until the connection closes")
            << QByteArray("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n{\"message\":\"Non\"}") << false
            << "Non";
        QTest::newRow("HTTP/1.0, 204 without a body")
            << QByteArray("HTTP/1.0 204 No Content\r\n\r\n") << false << "Submission failed (Code 204)";
        QTest::newRow("201, chunked, cut before the last chunk")
            << QByteArray("HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n") << false
            << "The answer ended before all of it was received";
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << false << notHttp;
        QTest::newRow("a chunk size that is no number")
            << QByteArray("HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n{}\r\n0\r\n\r\n")
            << false << notHttp;
        QTest::newRow("a head that never ends") << "HTTP/1.1 201 Created\r\nX-Pad: " + QByteArray(100 * 1024, 'p')
                                                << false
                                                << "The server's answer was far too long: the submission is not confirmed.";
    }

    void answerForms()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, success);
        QFETCH(QString, banner);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        LocalServer server(QList<QByteArray>{answer});
        env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey), server.base());
        FeedbackView view(env.preferences());
        view.setTitle(QStringLiteral("t"));
        view.setMessage(QStringLiteral("m"));
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        view.submitFeedback();
        QVERIFY(finished.wait(10000));
        QCOMPARE(server.requests, 1);
        QCOMPARE(view.successMessage().has_value(), success);
        QCOMPARE(view.successMessage().value_or(view.errorMessage().value_or(QString())), banner);
    }

    // An answer that breaks off is no success, whatever its status said and however
    // the connection ends (closed at once, or kept open and then reset): the length
    // it announced tells it was cut short, and that is what the form says.
    void answerCutShort_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<LocalServer::Ending>("ending");
        const QByteArray head("HTTP/1.1 201 Created\r\nContent-Type: application/json\r\nContent-Length: 400\r\n");
        const QByteArray shortBody("{\"id\":");
        QTest::newRow("201, body shorter than announced, closed")
            << head + "Connection: close\r\n\r\n" + shortBody << LocalServer::Ending::closedAtOnce;
        QTest::newRow("201, body shorter than announced, kept open, then reset")
            << head + "\r\n" + shortBody << LocalServer::Ending::resetLater;
    }

    void answerCutShort()
    {
        QFETCH(QByteArray, answer);
        QFETCH(LocalServer::Ending, ending);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        LocalServer server(QList<QByteArray>{answer});
        server.ending = ending;
        env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey), server.base());
        FeedbackView view(env.preferences());
        view.setTitle(QStringLiteral("t"));
        view.setMessage(QStringLiteral("m"));
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        // Several times over: the end of the connection meets the reading at various
        // points, and every one must be told the same.
        for (int attempt = 1; attempt <= 20; ++attempt) {
            view.submitFeedback();
            QVERIFY(finished.wait(10000));
            QCOMPARE(server.requests, attempt);
            QCOMPARE(view.successMessage(), std::nullopt);
            QCOMPARE(view.errorMessage(),
                     std::optional<QString>(QStringLiteral("The answer ended before all of it was received")));
            QCOMPARE(view.title(), QStringLiteral("t"));
            QCOMPARE(view.message(), QStringLiteral("m"));
        }
    }

    // However large the answer, no more than a bound of it is kept; a refusal's body
    // is read no further than that bound, a success's no further than the limit the
    // caller gives.
    void answerBodyIsBounded_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("500, 32 MB") << 500 << 32 * 1024 * 1024 << true;
        QTest::newRow("500, just the bound") << 500 << int(HttpPoster::kMaxBody) << false;
        QTest::newRow("200, 1 MB within a 2 MB limit") << 200 << 1024 * 1024 << false;
        QTest::newRow("200, 3 MB past a 2 MB limit") << 200 << 3 * 1024 * 1024 << true;
    }

    void answerBodyIsBounded()
    {
        QFETCH(int, status);
        QFETCH(int, size);
        QFETCH(bool, tooLong);
        const QByteArray huge(size, 'h');
        LocalServer server(status, "text/plain", huge);
        QString why;
        std::unique_ptr<HttpPoster> poster = loadHttpPoster(&why);
        QVERIFY2(poster, qPrintable(why));
        std::optional<HttpPoster::Answer> answer;
        poster->post(QUrl(server.base() + QLatin1String("/api/feedbacks")), "application/json", "{}", 2 * 1024 * 1024,
                     [&](const HttpPoster::Answer &a) { answer = a; });
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20000);
        QCOMPARE(answer->status, status);
        QCOMPARE(answer->body, huge.left(HttpPoster::kMaxBody));
        QCOMPARE(answer->tooLong, tooLong);
        QCOMPARE(answer->failed, tooLong || status != 200);
    }

    // An answer whose body never ends, or is huge, is read as it comes, no more than a
    // bound of it kept and no further than a limit: the attempt ends as a failure as
    // soon as the body passes it, the window goes on answering meanwhile and the
    // memory does not grow with what the server sends.
    void endlessOrHugeAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("announced"); // 0: chunked, without end
        QTest::addColumn<QString>("banner");
        const QString tooLong = QStringLiteral("The server's answer was far too long: the submission is not confirmed.");
        QTest::newRow("201, a body without end") << 201 << qint64(0) << tooLong;
        QTest::newRow("400, a body without end") << 400 << qint64(0) << "Submission failed (Code 400)";
        QTest::newRow("201, a body of 1 GB") << 201 << (qint64(1) << 30) << tooLong;
        QTest::newRow("500, a body of 1 GB") << 500 << (qint64(1) << 30) << "Submission failed (Code 500)";
    }

    void endlessOrHugeAnswers()
    {
        QFETCH(int, status);
        QFETCH(qint64, announced);
        QFETCH(QString, banner);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        StreamingServer server(status, announced);
        env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey), server.base());
        FeedbackView view(env.preferences());
        view.submission().setTimeoutMs(10000);
        view.setTitle(QStringLiteral("t"));
        view.setMessage(QStringLiteral("m"));
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        QElapsedTimer elapsed;
        LoopWatch watch;
        elapsed.start();
        view.submitFeedback();
        QVERIFY(finished.wait(20000));
        const qint64 toldAfterMs = elapsed.elapsed();
        watch.sample();
        qInfo("told after %lld ms, %lld bytes of body sent, event loop held %lld ms at most, memory grown %lld kB",
              toldAfterMs, server.bodyBytesSent(), watch.longestGapMs(), watch.mostGrowth() / 1024);
        QCOMPARE(view.errorMessage(), std::optional<QString>(banner));
        QCOMPARE(view.successMessage(), std::nullopt);
        QCOMPARE(view.title(), QStringLiteral("t"));
        QVERIFY(!view.isLoading());
        // Told at once, not at the time-out: the limit is a megabyte and a few bytes
        // for each one sent, and the connection is read no further than that (what the
        // server got written meanwhile waits in the system's socket buffers).
        QVERIFY2(toldAfterMs < test::timeBudgetMs(1000), qPrintable(QString::number(toldAfterMs)));
        QVERIFY2(server.bodyBytesSent() < 32 * 1024 * 1024, qPrintable(QString::number(server.bodyBytesSent())));
        // No turn of the event loop waits for the answer; the memory grows by a few
        // read buffers, not with what the server sends.
        QVERIFY2(watch.longestGapMs() <= test::timeBudgetMs(100), qPrintable(QString::number(watch.longestGapMs())));
        QVERIFY2(watch.mostGrowth() < 16 * 1024 * 1024, qPrintable(QString::number(watch.mostGrowth())));
    }

    // Over HTTPS the request goes only to a server whose certificate is verified; to
    // any other, not a byte of it: the attempt ends as a failure, with why.
    void httpsServers_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::newRow("certificate trusted") << true;
        QTest::newRow("self-signed certificate") << false;
    }

    void httpsServers()
    {
        QFETCH(bool, trusted);
        const auto readFixture = [](const char *name) {
            QFile file(QStringLiteral(VOSKEN_SOURCE_DIR "/tests/fixtures/tls/") + QLatin1String(name));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QSslCertificate certificate(readFixture("localhost.crt"));
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate);
        configuration.setPrivateKey(QSslKey(readFixture("localhost.key"), QSsl::Rsa));
        QVERIFY(!configuration.localCertificate().isNull());
        QVERIFY(!configuration.privateKey().isNull());
        QSslServer server;
        server.setSslConfiguration(configuration);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The server hands over a connection only once its handshake is done.
        int handshakes = 0;
        QByteArray received;
        connect(&server, &QSslServer::startedEncryptionHandshake, this, [&handshakes] { ++handshakes; });
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, [&] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [&received, socket] {
                    received += socket->readAll();
                    if (received.contains("\r\n\r\n") && received.endsWith('}')) {
                        socket->write(httpAnswer(201, "application/json", "{}"));
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        // The certificate trusted as if a known authority had signed it.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        auto restore = qScopeGuard([&before] { QSslConfiguration::setDefaultConfiguration(before); });
        if (trusted) {
            QSslConfiguration trusting = before;
            trusting.addCaCertificate(certificate);
            QSslConfiguration::setDefaultConfiguration(trusting);
        }

        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("en"));
        env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey),
                                   QStringLiteral("https://127.0.0.1:%1").arg(server.serverPort()));
        FeedbackView view(env.preferences());
        view.setTitle(QStringLiteral("t"));
        view.setMessage(QStringLiteral("m"));
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        view.submitFeedback();
        QVERIFY(finished.wait(10000));
        QCOMPARE(handshakes, 1);
        if (trusted) {
            QCOMPARE(view.errorMessage(), std::nullopt);
            QVERIFY(view.successMessage().has_value());
            QVERIFY(received.startsWith("POST /api/feedbacks HTTP/1.1\r\n"));
            const QByteArray host = "\r\nHost: 127.0.0.1:" + QByteArray::number(server.serverPort()) + "\r\n";
            QVERIFY(received.contains(host));
            return;
        }
        QCOMPARE(view.successMessage(), std::nullopt);
        QVERIFY(view.errorMessage().has_value());
        QVERIFY(!view.errorMessage()->isEmpty());
        QCOMPARE(view.title(), QStringLiteral("t"));
        QTest::qWait(50);
        QVERIFY2(received.isEmpty(), received.constData());
    }

    void addressesNotSentTo_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("banner");
        QTest::newRow("none set") << QString()
                                  << "Aucune adresse d'envoi n'est configurée : la suggestion ne peut pas être envoyée.";
        QTest::newRow("blank") << "  " << "Aucune adresse d'envoi n'est configurée : la suggestion ne peut pas être envoyée.";
        QTest::newRow("plain HTTP to another host") << "http://feedback.example.org"
                                                    << "L'adresse d'envoi doit utiliser HTTPS : rien n'a été envoyé.";
        QTest::newRow("not an address") << "https://exa mple.org" << "Invalid API URL";
        QTest::newRow("no host") << "https://" << "Invalid API URL";
        QTest::newRow("another scheme") << "ftp://example.org" << "Invalid API URL";
        // Loopback is judged on the address, not on how its text begins or ends.
        const QString notSecure = QStringLiteral("L'adresse d'envoi doit utiliser HTTPS : rien n'a été envoyé.");
        QTest::newRow("a host named like a loopback address") << "http://127.0.0.1.example.org" << notSecure;
        QTest::newRow("a host ending like localhost") << "http://evil-localhost" << notSecure;
        QTest::newRow("another IPv6 address") << "http://[::2]" << notSecure;
        QTest::newRow("another IPv4 address") << "http://128.0.0.1" << notSecure;
        QTest::newRow("IPv4-mapped, another address") << "http://[::ffff:10.0.0.1]" << notSecure;
    }

    void addressesNotSentTo()
    {
        QFETCH(QString, address);
        QFETCH(QString, banner);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(QStringLiteral("fr"));
        if (!address.isNull())
            env.preferences().setValue(QLatin1String(FeedbackSubmission::kBaseAddressKey), address);
        FeedbackView view(env.preferences());
        view.setTitle(QStringLiteral("t"));
        view.setMessage(QStringLiteral("m"));
        view.submitFeedback();
        QSignalSpy finished(&view, &FeedbackView::submissionFinished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(view.errorMessage(), std::optional<QString>(banner));
        QCOMPARE(view.successMessage(), std::nullopt);
        QVERIFY(!view.isLoading());
    }

    void secureAndLoopbackAddressesAreUsable_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("https") << "https://api.example.org" << "https://api.example.org/api/feedbacks";
        QTest::newRow("https, trailing slash") << "https://api.example.org/" << "https://api.example.org/api/feedbacks";
        QTest::newRow("loopback v4") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080/api/feedbacks";
        QTest::newRow("loopback v6") << "http://[::1]:8080" << "http://[::1]:8080/api/feedbacks";
        QTest::newRow("localhost") << "http://localhost" << "http://localhost/api/feedbacks";
        QTest::newRow("LOCALHOST") << "http://LOCALHOST:81" << "http://localhost:81/api/feedbacks";
        QTest::newRow("loopback v4, another one") << "http://127.1.2.3" << "http://127.1.2.3/api/feedbacks";
        QTest::newRow("loopback v6, written out") << "http://[0:0:0:0:0:0:0:1]" << "http://[::1]/api/feedbacks";
        QTest::newRow("loopback v4 mapped to v6") << "http://[::ffff:127.0.0.1]"
                                                  << "http://[::ffff:127.0.0.1]/api/feedbacks";
    }

    void secureAndLoopbackAddressesAreUsable()
    {
        QFETCH(QString, address);
        QFETCH(QString, endpoint);
        QCOMPARE(FeedbackSubmission::refusalFor(address), std::nullopt);
        QCOMPARE(FeedbackSubmission::endpointFor(address).toString(), endpoint);
    }

    void formNeedsBothTexts()
    {
        test::TestEnvironment env;
        FeedbackView view(env.preferences());
        auto *submit = view.findChild<QAbstractButton *>(QStringLiteral("submitButton"));
        QVERIFY(!submit->isEnabled());
        view.setTitle(QStringLiteral("t"));
        QVERIFY(!submit->isEnabled());
        view.setMessage(QStringLiteral("m"));
        QVERIFY(submit->isEnabled());
        view.setTitle(QString());
        view.submitFeedback();
        QVERIFY(!view.isLoading());
        QCOMPARE(view.errorMessage(), std::nullopt);
    }

    void literalsFollowTheLocale_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("submit");
        QTest::addColumn<QString>("firstCategory");
        QTest::newRow("fr") << "fr" << "Soumettre ma suggestion" << "Amélioration";
        for (const char *code : {"en", "es", "it", "pt", "de"})
            QTest::newRow(code) << code << "Submit Suggestion" << "Improvement";
    }

    void literalsFollowTheLocale()
    {
        QFETCH(QString, language);
        QFETCH(QString, submit);
        QFETCH(QString, firstCategory);
        test::TestEnvironment env;
        env.preferences().setAppLanguage(language);
        FeedbackView view(env.preferences());
        QCOMPARE(view.findChild<QAbstractButton *>(QStringLiteral("submitButton"))->text(), submit);
        QCOMPARE(view.findChildren<QAbstractButton *>(QStringLiteral("categorySegment")).first()->text(),
                 firstCategory);
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("feedbackTitle"))->text(), QStringLiteral("Suggestions & Bugs"));
    }

    void roadmapOpensOnlyAWebAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web page") << "https://example.org/roadmap" << "https://example.org/roadmap";
        QTest::newRow("none set") << QString() << QString();
        QTest::newRow("a file") << "file:///etc/passwd" << QString();
        QTest::newRow("not an address") << "https://exa mple.org/roadmap" << QString();
    }

    void roadmapOpensOnlyAWebAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        test::TestEnvironment env;
        if (!address.isNull())
            env.preferences().setValue(QLatin1String(FeedbackSubmission::kRoadmapAddressKey), address);
        QStringList calls;
        FeedbackView view(env.preferences(), [&](const QUrl &url) {
            calls << url.toString();
            return true;
        });
        auto *roadmap = view.findChild<QAbstractButton *>(QStringLiteral("roadmapButton"));
        QVERIFY(roadmap->isEnabled());
        roadmap->click();
        QCOMPARE(calls, opened.isEmpty() ? QStringList() : QStringList{opened});
    }
};

QTEST_MAIN(TestFeedbackView)
#include "TestFeedbackView.moc"
