#include "platform/linux/AudioSinkOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

namespace vr {

// What the sink reads: the scheduled samples in order while playing, silence
// otherwise (the sink keeps running, so the next tick needs no restart).
class AudioSampleQueue final : public QIODevice
{
public:
    void push(std::vector<float> samples)
    {
        std::lock_guard lock(m_mutex);
        m_buffers.push_back(std::move(samples));
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_buffers.clear();
        m_offset = 0;
    }
    void setPlaying(bool playing)
    {
        std::lock_guard lock(m_mutex);
        m_playing = playing;
    }
    bool playing() const
    {
        std::lock_guard lock(m_mutex);
        return m_playing;
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 frames = maxSize / qint64(sizeof(float));
        auto *out = reinterpret_cast<float *>(data);
        qint64 written = 0;
        {
            std::lock_guard lock(m_mutex);
            while (m_playing && written < frames && !m_buffers.empty()) {
                std::vector<float> &front = m_buffers.front();
                const qint64 n = std::min<qint64>(frames - written, qint64(front.size()) - m_offset);
                std::memcpy(out + written, front.data() + m_offset, size_t(n) * sizeof(float));
                written += n;
                m_offset += n;
                if (m_offset >= qint64(front.size())) {
                    m_buffers.pop_front();
                    m_offset = 0;
                }
            }
        }
        std::memset(out + written, 0, size_t(frames - written) * sizeof(float));
        return frames * qint64(sizeof(float));
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    mutable std::mutex m_mutex;
    std::deque<std::vector<float>> m_buffers;
    qint64 m_offset = 0;
    bool m_playing = false;
};

namespace {

QString describe(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the audio output device could not be opened");
    case QAudio::IOError:
        return QStringLiteral("the audio output device failed while writing");
    case QAudio::UnderrunError:
        return QStringLiteral("the audio output ran out of data");
    case QAudio::FatalError:
        return QStringLiteral("the audio output device is unusable");
    case QAudio::NoError:
        break;
    }
    return QStringLiteral("the audio output stopped");
}

} // namespace

AudioSinkOutput::AudioSinkOutput(QObject *parent)
    : QObject(parent)
    , m_queue(std::make_unique<AudioSampleQueue>())
{
}

AudioSinkOutput::~AudioSinkOutput()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
}

bool AudioSinkOutput::start(QString *error)
{
    if (isRunning())
        return true;
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return fail(QStringLiteral("no audio output device"));
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(kChannelCount);
    format.setSampleFormat(QAudioFormat::Float);
    if (!device.isFormatSupported(format))
        return fail(QStringLiteral("the audio output device does not take 44100 Hz mono float samples"));

    // The backend's own buffer size: a much shorter one (50 ms) keeps the PulseAudio
    // stream from ever starting.
    auto sink = std::make_unique<QAudioSink>(device, format);
    if (!m_queue->isOpen())
        m_queue->open(QIODevice::ReadOnly);
    m_queue->clear();
    sink->start(m_queue.get());
    if (sink->error() != QAudio::NoError || sink->state() == QAudio::StoppedState) {
        const QString why = describe(sink->error());
        sink->stop();
        return fail(why);
    }
    m_sink = std::move(sink);
    return true;
}

bool AudioSinkOutput::isRunning() const
{
    return m_sink && m_sink->state() != QAudio::StoppedState && m_sink->error() == QAudio::NoError;
}

void AudioSinkOutput::schedule(std::vector<float> samples)
{
    // Without a running sink nothing is heard; keeping the buffer would only pile up
    // stale ticks (one a second) that would all play at once after a restart.
    if (!isRunning())
        return;
    m_queue->push(std::move(samples));
}

bool AudioSinkOutput::isPlaying() const
{
    return m_queue->playing();
}

void AudioSinkOutput::play()
{
    m_queue->setPlaying(true);
}

} // namespace vr
