#pragma once

#include <QColor>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace vr::test {

// Application icons of every kind a row meets: none, a file that does not load, a
// picture that draws nothing, and a real one. Rows name the kind; iconOfKind makes it.
inline void addIconKindRows()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("placeholder");
    QTest::newRow("no icon") << QStringLiteral("none") << true;
    QTest::newRow("file that does not load") << QStringLiteral("broken") << true;
    QTest::newRow("transparent") << QStringLiteral("transparent") << true;
    QTest::newRow("real icon") << QStringLiteral("red") << false;
}

// The icon of that kind; a file it needs is written into files, which must outlive it.
inline QIcon iconOfKind(const QString &kind, const QTemporaryDir &files)
{
    QIcon icon;
    if (kind == QLatin1String("broken")) {
        QFile broken(files.filePath(QStringLiteral("broken.png")));
        if (broken.open(QIODevice::WriteOnly)) {
            broken.write("not a picture");
            broken.close();
        }
        icon = QIcon(broken.fileName());
    } else if (kind == QLatin1String("red") || kind == QLatin1String("transparent")) {
        QPixmap picture(32, 32);
        picture.fill(kind == QLatin1String("red") ? QColor(Qt::red) : QColor(Qt::transparent));
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace vr::test
