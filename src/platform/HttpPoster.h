#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace vr {

// One HTTP POST at a time. The real one lives in a module of its own (the network
// module beside the program, opened when first asked for): Qt's network library and
// the Kerberos, proxy and resolver libraries it links cost about 1.7 MB of resident
// memory in every running copy, for a form most starts never send.
//
// Everything here is inline so the module and the program share no code but Qt's.
class HttpPoster
{
public:
    struct Answer {
        int status = 0;    // the HTTP status; 0 when no answer came
        QByteArray body;   // what the answer held, its first kMaxBody bytes at most
        // It went wrong: no answer (the connection failed, the certificate did not
        // verify ...), one cut short, or a refusal (any status but 2xx).
        bool failed = false;
        QString error;     // the text for it (Qt's own for the connection and TLS failures)
        // The answer was a redirect that was not followed; status is its code.
        bool redirectRefused = false;
        // The body went past what may be read of it: reading stopped there and the
        // request was ended (failed is set; status is the answer's).
        bool tooLong = false;
    };
    // The most of an answer's body that is kept. A refusal's body (any status but
    // 2xx) is read no further: its first bytes are all that can be shown of it.
    static constexpr qsizetype kMaxBody = 64 * 1024;
    using Done = std::function<void(const Answer &)>;

    virtual ~HttpPoster() = default;

    // Starts a POST of body to url, declared as contentType; done runs once, on this
    // thread's event loop, when it ends or is aborted. A redirect is followed only
    // when it keeps the method (307, 308) and stays on url's scheme, host and port;
    // any other ends the request with its status. Ignored while another request
    // runs. Destroying the poster ends a running request without calling done.
    //
    // The answer is read as it arrives, a bounded buffer at a time, never held whole
    // (the connection itself is read no faster): a body longer than maxAnswerBytes
    // (or than kMaxBody, for a refusal) ends the request there, as tooLong, however
    // much more the server would send. An answer that ends before its announced
    // length, or its last chunk, is cut short: failed.
    virtual void post(const QUrl &url, const QByteArray &contentType, const QByteArray &body, qint64 maxAnswerBytes,
                      Done done) = 0;
    virtual bool isRunning() const = 0;
    // Ends the running request; its done runs with failed set.
    virtual void abort() = 0;
};

// The network module's poster, opened from the program's module folder the first
// time; null, with why set, when the module is missing or unusable.
std::unique_ptr<HttpPoster> loadHttpPoster(QString *why = nullptr);

// The module's file, where loadHttpPoster() looks for it.
QString httpPosterModulePath();

} // namespace vr

// What the module exports: a new poster, owned by the caller.
extern "C" {
using VoskenCreateHttpPoster = vr::HttpPoster *(*)();
}
