#pragma once

#include <QByteArray>
#include <QIODevice>

namespace vr {

// A read-only stream that repeats one block of decoded sound without end. Reads
// of any size run straight across the wrap, so the last frame of the block is
// followed by the first with nothing in between.
class LoopingPcmDevice final : public QIODevice
{
    Q_OBJECT
public:
    // pcm is cut to whole frames of frameBytes bytes.
    LoopingPcmDevice(QByteArray pcm, int frameBytes, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    // Byte offset inside the block of the next byte to be read.
    qint64 loopPosition() const { return m_position; }
    qint64 loopSize() const { return m_pcm.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_pcm;
    qint64 m_position = 0;
};

} // namespace vr
