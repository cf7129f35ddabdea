#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <memory>

namespace vr {

// The pictures the window's first paint is made of (its symbols drawn from SVG, its
// cards' blurred shadows, the projects' colour emoji), kept in one file of the user's
// cache folder from one start to the next: copied back from the file they cost a small
// fraction of drawing them again. Each picture is found by a key that names everything
// its pixels depend on within one build (symbol, colour, size, scale; a shadow's
// outline, blur and colour; an emoji's text and font); the file as a whole carries a
// stamp naming the rest (the toolkit's version, the program's build, the installed
// fonts), and a file of another stamp, cut short or damaged gives nothing.
//
// Only the start-up asks: the set is current from before the window is built until
// its first paint has been made, and what that start used (found or drawn) replaces
// the file when it differs from what was read, so the file holds one first paint's
// pictures and no more.
class StartUpPictures final
{
public:
    // Reads the file (any thread): whatever cannot be used is left aside.
    StartUpPictures(const QString &filePath, const QByteArray &stamp);

    // The picture kept under key, noted as used by this start; null when none is.
    QImage find(const QString &key);
    // A picture drawn anew (premultiplied ARGB only), noted as used by this start.
    void keep(const QString &key, const QImage &image);

    qsizetype readCount() const { return m_read.size(); }
    // Whether the file should be written again: a picture was drawn anew, or one read
    // was not asked for.
    bool changed() const;
    // Writes the pictures this start used in place of the file, whole or not at all.
    bool save() const;

    // The set of this start-up while it lasts, for the GUI thread only (null on any
    // other thread, before and after).
    static StartUpPictures *current();
    static void setCurrent(StartUpPictures *pictures);

    // In the user's cache folder.
    static QString defaultFilePath();

private:
    QString m_path;
    QByteArray m_stamp;
    QHash<QString, QImage> m_read;
    QHash<QString, QImage> m_used;
    bool m_drawn = false;
};

} // namespace vr
