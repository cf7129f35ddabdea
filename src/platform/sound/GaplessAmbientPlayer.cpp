#include "platform/sound/GaplessAmbientPlayer.h"

#include "platform/sound/LoopingPcmDevice.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QMediaDevices>

namespace vr {

GaplessAmbientPlayer::GaplessAmbientPlayer(const QUrl &file, QObject *parent)
    : QObject(parent)
    , m_file(file)
{
}

GaplessAmbientPlayer::~GaplessAmbientPlayer()
{
    releaseSink();
    if (m_decoder)
        m_decoder->stop();
}

bool GaplessAmbientPlayer::isSinkActive() const
{
    return m_sink && m_sink->state() == QAudio::ActiveState;
}

void GaplessAmbientPlayer::play()
{
    if (m_failed)
        return;
    m_wantsToPlay = true;
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        fail(QStringLiteral("No audio output device is available."));
        return;
    }
    if (m_decoded)
        startSink();
    else if (!m_decoding)
        startDecoding();
}

void GaplessAmbientPlayer::stop()
{
    m_wantsToPlay = false;
    releaseSink();
}

void GaplessAmbientPlayer::setVolume(float volume)
{
    m_volume = qBound(0.0f, volume, 1.0f);
    if (m_sink)
        m_sink->setVolume(m_volume);
}

void GaplessAmbientPlayer::setFailureHandler(Failed failed)
{
    connect(this, &GaplessAmbientPlayer::failed, this, std::move(failed));
}

void GaplessAmbientPlayer::startDecoding()
{
    m_decoding = true;
    m_pcm.clear();
    m_format = {};
    m_decoder = std::make_unique<QAudioDecoder>();
    // Decoded straight into a format the output takes: 16-bit at the device's rate.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QAudioFormat wanted;
    const int rate = device.preferredFormat().sampleRate();
    wanted.setSampleRate(rate > 0 ? rate : 48000);
    wanted.setChannelCount(qBound(1, device.preferredFormat().channelCount(), 2));
    wanted.setSampleFormat(QAudioFormat::Int16);
    m_decoder->setAudioFormat(wanted);
    connect(m_decoder.get(), &QAudioDecoder::bufferReady, this, &GaplessAmbientPlayer::bufferReady);
    connect(m_decoder.get(), &QAudioDecoder::finished, this, &GaplessAmbientPlayer::decodingFinished);
    connect(m_decoder.get(), qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
            [this](QAudioDecoder::Error) { fail(m_decoder->errorString()); });
    m_decoder->setSource(m_file);
    m_decoder->start();
}

void GaplessAmbientPlayer::bufferReady()
{
    if (!m_decoder || m_failed)
        return;
    const QAudioBuffer buffer = m_decoder->read();
    if (!buffer.isValid())
        return;
    if (!m_format.isValid())
        m_format = buffer.format();
    if (buffer.format() != m_format) {
        fail(QStringLiteral("The sound changes its format midway."));
        return;
    }
    // A very long file is looped over its first part only, to bound the memory.
    const qint64 limit = m_format.bytesForDuration(qint64(kMaxLoopSeconds) * 1000000);
    if (m_pcm.size() >= limit)
        return;
    m_pcm.append(buffer.constData<char>(), qMin(qint64(buffer.byteCount()), limit - m_pcm.size()));
    if (m_pcm.size() >= limit) {
        m_decoder->stop();
        decodingFinished();
    }
}

void GaplessAmbientPlayer::decodingFinished()
{
    if (m_failed || m_decoded)
        return;
    m_decoding = false;
    if (m_pcm.isEmpty() || !m_format.isValid() || m_format.bytesPerFrame() <= 0) {
        fail(QStringLiteral("The file holds no sound."));
        return;
    }
    m_decoded = true;
    m_decoder.release()->deleteLater();
    Q_EMIT decoded();
    if (m_wantsToPlay)
        startSink();
}

void GaplessAmbientPlayer::startSink()
{
    releaseSink();
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        fail(QStringLiteral("No audio output device is available."));
        return;
    }
    m_loop = std::make_unique<LoopingPcmDevice>(m_pcm, m_format.bytesPerFrame());
    m_loop->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_sink = std::make_unique<QAudioSink>(device, m_format);
    // A generous buffer keeps a busy event loop from starving the output.
    m_sink->setBufferSize(int(m_format.bytesForDuration(250000)));
    m_sink->setVolume(m_volume);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &GaplessAmbientPlayer::sinkStateChanged);
    m_sink->start(m_loop.get());
    if (m_sink && m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError)
        fail(QStringLiteral("The audio output could not be opened."));
}

void GaplessAmbientPlayer::sinkStateChanged(QAudio::State state)
{
    if (!m_sink || state != QAudio::StoppedState)
        return;
    switch (m_sink->error()) {
    case QAudio::OpenError:
        fail(QStringLiteral("The audio output could not be opened."));
        break;
    case QAudio::IOError:
        fail(QStringLiteral("The audio output stopped with an error."));
        break;
    case QAudio::FatalError:
        fail(QStringLiteral("The audio output is no longer available."));
        break;
    case QAudio::NoError:
    case QAudio::UnderrunError:
        break;
    }
}

void GaplessAmbientPlayer::fail(const QString &description)
{
    if (m_failed)
        return;
    m_failed = true;
    m_wantsToPlay = false;
    // Torn down on a later turn: this may run inside a signal of the sink or decoder.
    QMetaObject::invokeMethod(
        this,
        [this, description] {
            releaseSink();
            if (m_decoder) {
                m_decoder->stop();
                m_decoder.reset();
            }
            Q_EMIT failed(description.isEmpty() ? QStringLiteral("Unknown error") : description);
        },
        Qt::QueuedConnection);
}

void GaplessAmbientPlayer::releaseSink()
{
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.reset();
    }
    m_loop.reset();
}

std::unique_ptr<GaplessAmbientPlayer> createGaplessAmbientPlayer(const QUrl &file, QString *error)
{
    QFile probe(file.toLocalFile());
    if (!file.isLocalFile() || !probe.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be read.").arg(file.toLocalFile());
        return nullptr;
    }
    return std::make_unique<GaplessAmbientPlayer>(file);
}

} // namespace vr
