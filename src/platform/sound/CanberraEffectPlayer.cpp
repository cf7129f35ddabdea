#include "platform/sound/CanberraEffectPlayer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>

#include <canberra.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>

namespace vr {

struct CanberraEffectPlayer::State
{
    struct Request
    {
        QByteArray eventId;
        QByteArray description;
        double decibels = 0.0;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<Request> queue;
    bool stopping = false;
    bool done = false;
};

namespace {

struct SoundSettings
{
    bool enabled = true;
    QByteArray themeName = "freedesktop";
};

// The user's choices as GTK keeps them (the desktops without a settings daemon write
// them there; the others mirror them there).
SoundSettings readSoundSettings()
{
    SoundSettings s;
    QStringList files;
    files << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                 + QStringLiteral("/gtk-3.0/settings.ini");
    files << QStringLiteral("/etc/gtk-3.0/settings.ini");
    for (const QString &file : std::as_const(files)) {
        if (!QFileInfo::exists(file))
            continue;
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Settings"));
        const QVariant enabled = ini.value(QStringLiteral("gtk-enable-event-sounds"));
        if (enabled.isValid()) {
            const QString text = enabled.toString().trimmed().toLower();
            s.enabled = !(text == QLatin1String("false") || text == QLatin1String("0"));
        }
        const QString theme = ini.value(QStringLiteral("gtk-sound-theme-name")).toString().trimmed();
        if (!theme.isEmpty())
            s.themeName = theme.toUtf8();
        return s;
    }
    return s;
}

void run(const std::shared_ptr<CanberraEffectPlayer::State> &state)
{
    ca_context *context = nullptr;
    bool unusable = false;
    for (;;) {
        CanberraEffectPlayer::State::Request request;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
            if (state->stopping)
                break;
            request = std::move(state->queue.front());
            state->queue.pop_front();
        }
        const SoundSettings settings = readSoundSettings();
        if (!settings.enabled)
            continue;
        if (!context && !unusable) {
            if (ca_context_create(&context) != CA_SUCCESS) {
                context = nullptr;
                unusable = true;
                continue;
            }
            ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Vosken Rarar",
                                    CA_PROP_APPLICATION_ID, "vosken-rarar",
                                    CA_PROP_APPLICATION_ICON_NAME, "vosken-rarar", nullptr);
        }
        if (!context)
            continue;
        const QByteArray volume = QByteArray::number(request.decibels, 'f', 2);
        // Failures (no server, no such sound in the theme) are ignored: a missing
        // sound changes nothing visible.
        ca_context_play(context, 0, CA_PROP_EVENT_ID, request.eventId.constData(),
                        CA_PROP_EVENT_DESCRIPTION, request.description.constData(),
                        CA_PROP_CANBERRA_XDG_THEME_NAME, settings.themeName.constData(),
                        CA_PROP_CANBERRA_VOLUME, volume.constData(),
                        CA_PROP_CANBERRA_CACHE_CONTROL, "permanent", nullptr);
    }
    if (context)
        ca_context_destroy(context);
    std::lock_guard lock(state->mutex);
    state->done = true;
    state->finished.notify_all();
}

} // namespace

CanberraEffectPlayer::CanberraEffectPlayer()
    : m_state(std::make_shared<State>())
{
    m_thread = std::thread([state = m_state] { run(state); });
}

CanberraEffectPlayer::~CanberraEffectPlayer()
{
    bool done = false;
    {
        std::unique_lock lock(m_state->mutex);
        m_state->stopping = true;
        m_state->queue.clear();
        m_state->wake.notify_all();
        done = m_state->finished.wait_for(lock, std::chrono::seconds(2), [this] { return m_state->done; });
    }
    // A sound server that does not answer must not hold up the quit; the thread
    // keeps its own share of the state and ends on its own.
    if (done)
        m_thread.join();
    else
        m_thread.detach();
}

QString CanberraEffectPlayer::eventIdFor(const QString &name)
{
    static const QHash<QString, QString> events = {
        {QStringLiteral("Ping"), QStringLiteral("message-new-instant")},   // a phase starts or resumes
        {QStringLiteral("Blow"), QStringLiteral("dialog-information")},    // a pause
        {QStringLiteral("Bottle"), QStringLiteral("service-logout")},      // a stop
        {QStringLiteral("Glass"), QStringLiteral("complete")},             // a work phase ends
        {QStringLiteral("Hero"), QStringLiteral("alarm-clock-elapsed")},   // a break ends
        {QStringLiteral("Pop"), QStringLiteral("message")},                // a task ticked off or added
        {QStringLiteral("Beep"), QStringLiteral("bell")},                  // the system beep, on Wayland
    };
    return events.value(name);
}

double CanberraEffectPlayer::decibelsFor(double volume)
{
    if (!(volume > 0.0))
        return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(std::min(volume, 1.0));
}

void CanberraEffectPlayer::play(const QString &name, double volume)
{
    const QString eventId = eventIdFor(name);
    const double decibels = decibelsFor(volume);
    if (eventId.isEmpty() || std::isinf(decibels))
        return;
    std::lock_guard lock(m_state->mutex);
    m_state->queue.push_back({eventId.toUtf8(), name.toUtf8(), decibels});
    m_state->wake.notify_all();
}

} // namespace vr
