// The repaints of a running phase wake no worker thread: the raster engine hands a
// draw of about a hundred spans or more to its thread pool, which at a few repaints a
// second costs more in wakeups than it saves.

#include "support/TimerFixture.h"
#include "ui/kit/CachedPainting.h"
#include "ui/kit/CardShadow.h"
#include "ui/shell/PomodoroTimerView.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QThread>
#include <QThreadPool>
#include <QPaintEvent>
#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace vr;

namespace {

// The threads of this process a thread pool started (by the name Qt gives them), and
// how many times each has been switched out: a thread handed work wakes, works and
// goes back to sleep, one more switch.
QMap<QString, qint64> pooledThreads()
{
    QMap<QString, qint64> threads;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Thread (pooled)")
            continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        qint64 switches = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray &line : status.readAll().split('\n'))
                if (line.contains("ctxt_switches:"))
                    switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        threads.insert(task, switches);
    }
    return threads;
}

// The pool's threads once back asleep after whatever they were handed, the work
// others gave the pool (the store reads its sessions there) finished.
QMap<QString, qint64> settledPooledThreads()
{
    QThreadPool::globalInstance()->waitForDone();
    QThread::msleep(50);
    return pooledThreads();
}

// A picture three hundred rows tall with soft edges, as a glow's, made without a
// painter (a gradient filled at once would itself be handed to the pool).
QImage tallPicture()
{
    QImage picture(300, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const int alpha = std::max(0, 220 - int(std::hypot(x - 150, y - 150) * 220 / 150));
            picture.setPixel(x, y, qPremultiply(qRgba(120, 90, 255, alpha)));
        }
    return picture;
}

// Squares of 32 pixels, one in two, over an area: what a breathing glow repaints.
QRegion squares(const QRect &area)
{
    QRegion region;
    for (int y = area.top(); y < area.bottom(); y += 32)
        for (int x = area.left() + (y / 32 % 2) * 32; x < area.right(); x += 64)
            region += QRect(x, y, 32, 32) & area;
    return region;
}

// Paints a tall picture where repainted, as the deep work screen's halo and tint do.
class PictureWidget final : public QWidget
{
public:
    explicit PictureWidget(bool cached)
        : m_cached(cached)
        , m_picture(tallPicture())
    {
        resize(m_picture.size());
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        if (m_cached)
            m_painting.paint(p, QPointF(0, 0), size(), QStringLiteral("tint"),
                             [this](QPainter &into) { into.drawImage(QPointF(0, 0), m_picture); });
        else
            drawInBands(p, QPointF(0, 0), m_picture, event->rect());
    }

private:
    bool m_cached;
    QImage m_picture;
    CachedPainting m_painting;
};

QImage canvasFor(const QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

class TestPaintingThreads : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void paintingWakesNoWorkerThread_data()
    {
        QTest::addColumn<QString>("site");
        // The mini timer's ring, rendered as the glow beneath renders what lies above
        // it, and the card's shadow repainted beneath it.
        QTest::newRow("mini timer ring") << "ring";
        QTest::newRow("mini timer card shadow") << "shadow";
        // A tall picture drawn where repainted (a halo), and one kept (a tint).
        QTest::newRow("picture") << "picture";
        QTest::newRow("kept picture") << "kept";
    }
    void paintingWakesNoWorkerThread()
    {
        QFETCH(QString, site);
        test::TimerFixture f;
        QWidget container;
        container.resize(1000, 800);
        PomodoroTimerView view(f.timer, &f.ticks, &container);
        f.timer.startSession(nullptr, PomodoroTimerService::PomodoroPhase::work, 1500);
        f.runSeconds(400);
        PictureWidget picture(false);
        PictureWidget cached(true);
        QWidget *widget = site == "ring" ? view.ring()
                          : site == "shadow" ? static_cast<QWidget *>(view.shadow())
                          : site == "picture" ? &picture
                                              : &cached;
        QVERIFY(widget);
        QVERIFY(widget->height() >= 96);
        QImage image = canvasFor(widget);
        // Repainted square by square, as beneath a breathing glow: a clip of many
        // rectangles, which the engine draws span by span (a whole rectangle it copies).
        const QRegion region = squares(widget->rect());
        // The first paint makes what is kept (the ring's picture, the shadow's blur),
        // once for the phase; the repaints that follow are measured.
        widget->render(&image, QPoint(), region, QWidget::DrawChildren);
        QVERIFY(image != canvasFor(widget)); // it did paint
        const QMap<QString, qint64> before = settledPooledThreads();
        for (int i = 0; i < 3; ++i)
            widget->render(&image, QPoint(), region, QWidget::DrawChildren);
        QCOMPARE(settledPooledThreads(), before);
    }
};

QTEST_MAIN(TestPaintingThreads)
#include "TestPaintingThreads.moc"
