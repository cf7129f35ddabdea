#include "platform/sound/LoopingPcmDevice.h"

#include <cstring>

namespace vr {

LoopingPcmDevice::LoopingPcmDevice(QByteArray pcm, int frameBytes, QObject *parent)
    : QIODevice(parent)
    , m_pcm(std::move(pcm))
{
    if (frameBytes > 0)
        m_pcm.truncate(m_pcm.size() - m_pcm.size() % frameBytes);
    else
        m_pcm.clear();
}

qint64 LoopingPcmDevice::bytesAvailable() const
{
    // Endless while there is something to repeat.
    return QIODevice::bytesAvailable() + (m_pcm.isEmpty() ? 0 : m_pcm.size());
}

qint64 LoopingPcmDevice::readData(char *data, qint64 maxSize)
{
    if (m_pcm.isEmpty() || maxSize <= 0)
        return 0;
    qint64 written = 0;
    while (written < maxSize) {
        const qint64 chunk = qMin(maxSize - written, m_pcm.size() - m_position);
        std::memcpy(data + written, m_pcm.constData() + m_position, size_t(chunk));
        written += chunk;
        m_position += chunk;
        if (m_position == m_pcm.size())
            m_position = 0;
    }
    return written;
}

qint64 LoopingPcmDevice::writeData(const char *, qint64)
{
    return -1;
}

} // namespace vr
