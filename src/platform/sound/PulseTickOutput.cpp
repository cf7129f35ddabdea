#include "platform/sound/PulseTickOutput.h"

#include <QCoreApplication>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace vr {

namespace {

// Wakes whoever waits on the main loop when the context or the stream moves on.
void signalMainloop(void *mainloop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(mainloop), 0);
}

void contextStateChanged(pa_context *, void *mainloop)
{
    signalMainloop(mainloop);
}

void streamStateChanged(pa_stream *, void *mainloop)
{
    signalMainloop(mainloop);
}

// Holds the main loop's lock for a scope.
class Locked
{
public:
    explicit Locked(pa_threaded_mainloop *mainloop)
        : m_mainloop(mainloop)
    {
        pa_threaded_mainloop_lock(m_mainloop);
    }
    ~Locked() { pa_threaded_mainloop_unlock(m_mainloop); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    pa_threaded_mainloop *m_mainloop;
};

} // namespace

PulseTickOutput::PulseTickOutput() = default;

PulseTickOutput::~PulseTickOutput()
{
    stop();
}

bool PulseTickOutput::start(QString *error)
{
    if (isRunning())
        return true;
    stop();
    auto fail = [this, error](const QString &why) {
        if (error)
            *error = why;
        stop();
        return false;
    };

    m_mainloop = pa_threaded_mainloop_new();
    if (!m_mainloop)
        return fail(QStringLiteral("the sound server's event loop could not be made"));
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_mainloop), name.isEmpty() ? "ticks" : name.constData());
    if (!m_context)
        return fail(QStringLiteral("no sound server context"));
    pa_context_set_state_callback(m_context, contextStateChanged, m_mainloop);
    // Never start a sound server of our own: without one there is no audio device.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return fail(QStringLiteral("no audio output device (%1)").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))));
    if (pa_threaded_mainloop_start(m_mainloop) < 0)
        return fail(QStringLiteral("the sound server's event loop could not start"));

    QString why;
    if (!waitUntilReady(&why))
        return fail(why);
    return true;
}

// Waits for the context, then for a playback stream on the default output.
bool PulseTickOutput::waitUntilReady(QString *error)
{
    Locked lock(m_mainloop);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            *error = QStringLiteral("no audio output device (%1)")
                         .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
            return false;
        }
        pa_threaded_mainloop_wait(m_mainloop);
    }

    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = kSampleRate;
    spec.channels = kChannelCount;
    m_stream = pa_stream_new(m_context, "ticks", &spec, nullptr);
    if (!m_stream) {
        *error = QStringLiteral("the audio output does not take 44100 Hz mono float samples");
        return false;
    }
    pa_stream_set_state_callback(m_stream, streamStateChanged, m_mainloop);
    // A short target so a tick is heard at once; playback starts (and, after the
    // stream ran dry, starts again) as soon as a little has arrived. No timing
    // updates are asked for: nothing here needs them.
    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(pa_usec_to_bytes(50 * 1000, &spec));
    attributes.prebuf = uint32_t(pa_frame_size(&spec) * kStartFrames);
    // More is asked for only once the whole target has played: a tick is shorter,
    // so the server writes to us about once per tick rather than every few ms.
    attributes.minreq = attributes.tlength;
    attributes.fragsize = uint32_t(-1);
    if (pa_stream_connect_playback(m_stream, nullptr, &attributes, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
        *error = QStringLiteral("the audio output device could not be opened (%1)")
                     .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
        return false;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state)) {
            *error = QStringLiteral("the audio output device could not be opened (%1)")
                         .arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
            return false;
        }
        pa_threaded_mainloop_wait(m_mainloop);
    }
}

void PulseTickOutput::stop()
{
    if (m_mainloop)
        pa_threaded_mainloop_stop(m_mainloop);
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    if (m_mainloop) {
        pa_threaded_mainloop_free(m_mainloop);
        m_mainloop = nullptr;
    }
}

bool PulseTickOutput::isRunning() const
{
    if (!m_mainloop || !m_stream)
        return false;
    Locked lock(m_mainloop);
    return pa_context_get_state(m_context) == PA_CONTEXT_READY && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseTickOutput::schedule(std::vector<float> samples)
{
    // Without a stream nothing is heard; keeping the buffer would only pile up
    // stale ticks that would all play at once after a restart.
    if (!isRunning() || samples.empty())
        return;
    if (samples.size() < size_t(kStartFrames))
        samples.resize(size_t(kStartFrames), 0.0f);
    Locked lock(m_mainloop);
    // Queued after what is still playing; the server copies it.
    pa_stream_write(m_stream, samples.data(), samples.size() * sizeof(float), nullptr, 0, PA_SEEK_RELATIVE);
}

} // namespace vr
