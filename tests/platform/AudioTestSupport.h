#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cmath>

// A mono 16-bit WAV file of a sine tone whose length holds a whole number of
// periods, so that looping it is seamless: any gap or jump at the wrap shows.
inline QByteArray sineWav(int sampleRate, int frequency, int frames, int amplitude)
{
    QByteArray pcm;
    pcm.resize(frames * 2);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * frequency * i / sampleRate);
        qToLittleEndian<qint16>(qint16(std::lround(v)), pcm.data() + 2 * i);
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    u32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(quint32(sampleRate));
    u32(quint32(sampleRate * 2));
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}
