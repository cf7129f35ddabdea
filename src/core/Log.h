#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vr {

// Every line the application logs goes through here. The lines are plain text on
// standard output ("Component: message"); tests install a sink to capture them.
class Log final
{
public:
    using Sink = std::function<void(const QString &line)>;

    static void line(const QString &text);

    // Replaces the sink; an empty function restores standard output.
    // Returns the previous sink so a test can put it back.
    static Sink setSink(Sink sink);
};

// Captures every logged line while it lives; restores the previous sink after.
class LogCapture final
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    QStringList linesStartingWith(const QString &prefix) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    Log::Sink m_previous;
};

} // namespace vr
