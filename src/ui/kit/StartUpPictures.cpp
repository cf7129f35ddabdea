#include "ui/kit/StartUpPictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vr {

namespace {

// The file: magic, format, stamp, count, then for each picture its key (16-bit
// units), width, height, device pixel ratio and premultiplied ARGB rows, and last a
// hash of everything before it. Numbers in the machine's own order: the file never
// leaves the cache folder of the machine that wrote it.
constexpr char kMagic[4] = {'V', 'R', 'S', 'P'};
constexpr quint32 kFormat = 1;
// A picture larger than this is no symbol or card shadow: not read, not written.
constexpr qint32 kLargestSide = 4096;

std::atomic<StartUpPictures *> currentSet{nullptr};

class Reader
{
public:
    Reader(const char *data, qsizetype size) : m_data(data), m_left(size) {}

    template <typename T>
    bool read(T &value)
    {
        if (m_left < qsizetype(sizeof(T)))
            return false;
        std::memcpy(&value, m_data, sizeof(T));
        skip(sizeof(T));
        return true;
    }
    const char *take(qsizetype size)
    {
        if (size < 0 || m_left < size)
            return nullptr;
        const char *at = m_data;
        skip(size);
        return at;
    }
    qsizetype left() const { return m_left; }

private:
    void skip(qsizetype size)
    {
        m_data += size;
        m_left -= size;
    }
    const char *m_data;
    qsizetype m_left;
};

template <typename T>
void append(QByteArray &out, T value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

QHash<QString, QImage> readFile(const QString &path, const QByteArray &stamp)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    const qsizetype bodySize = data.size() - qsizetype(sizeof(quint64));
    if (bodySize <= 0)
        return {};
    quint64 storedHash = 0;
    std::memcpy(&storedHash, data.constData() + bodySize, sizeof(quint64));
    if (quint64(qHashBits(data.constData(), size_t(bodySize), 0)) != storedHash)
        return {};

    Reader in(data.constData(), bodySize);
    const char *magic = in.take(sizeof(kMagic));
    quint32 format = 0, stampSize = 0, count = 0;
    if (!magic || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || !in.read(format) || format != kFormat
        || !in.read(stampSize))
        return {};
    const char *storedStamp = in.take(qsizetype(stampSize));
    if (!storedStamp || QByteArrayView(storedStamp, stampSize) != QByteArrayView(stamp) || !in.read(count))
        return {};

    QHash<QString, QImage> pictures;
    pictures.reserve(qsizetype(std::min<quint32>(count, 1024)));
    for (quint32 i = 0; i < count; ++i) {
        quint32 keySize = 0;
        qint32 width = 0, height = 0;
        double dpr = 0;
        if (!in.read(keySize))
            return {};
        const char *key = in.take(qsizetype(keySize) * 2);
        if (!key || !in.read(width) || !in.read(height) || !in.read(dpr) || width <= 0 || height <= 0
            || width > kLargestSide || height > kLargestSide || !(dpr > 0))
            return {};
        const char *pixels = in.take(qsizetype(width) * height * 4);
        if (!pixels)
            return {};
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return {};
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), pixels + qsizetype(y) * width * 4, size_t(width) * 4);
        image.setDevicePixelRatio(dpr);
        QString name(qsizetype(keySize), Qt::Uninitialized);
        std::memcpy(name.data(), key, size_t(keySize) * 2);
        pictures.insert(name, image);
    }
    if (in.left() != 0)
        return {};
    return pictures;
}

} // namespace

StartUpPictures::StartUpPictures(const QString &filePath, const QByteArray &stamp)
    : m_path(filePath)
    , m_stamp(stamp)
    , m_read(readFile(filePath, stamp))
{
}

QImage StartUpPictures::find(const QString &key)
{
    const auto it = m_read.constFind(key);
    if (it == m_read.cend())
        return {};
    m_used.insert(key, it.value());
    return it.value();
}

void StartUpPictures::keep(const QString &key, const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_ARGB32_Premultiplied || image.width() > kLargestSide
        || image.height() > kLargestSide)
        return;
    m_used.insert(key, image);
    m_drawn = true;
}

bool StartUpPictures::changed() const
{
    return m_drawn || m_used.size() != m_read.size();
}

bool StartUpPictures::save() const
{
    QByteArray out;
    out.append(kMagic, sizeof(kMagic));
    append(out, kFormat);
    append(out, quint32(m_stamp.size()));
    out.append(m_stamp);
    append(out, quint32(m_used.size()));
    QStringList keys = m_used.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString &key : std::as_const(keys)) {
        const QImage &image = m_used[key];
        append(out, quint32(key.size()));
        out.append(reinterpret_cast<const char *>(key.utf16()), key.size() * 2);
        append(out, qint32(image.width()));
        append(out, qint32(image.height()));
        append(out, double(image.devicePixelRatio()));
        for (int y = 0; y < image.height(); ++y)
            out.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    }
    append(out, quint64(qHashBits(out.constData(), size_t(out.size()), 0)));

    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()))
        return false;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        return false;
    return file.commit();
}

StartUpPictures *StartUpPictures::current()
{
    StartUpPictures *set = currentSet.load(std::memory_order_relaxed);
    if (!set)
        return nullptr;
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() ? set : nullptr;
}

void StartUpPictures::setCurrent(StartUpPictures *pictures)
{
    currentSet.store(pictures, std::memory_order_relaxed);
}

QString StartUpPictures::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/start-up-pictures");
}

} // namespace vr
