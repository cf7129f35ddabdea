#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace vr {

// One application's .desktop file, read by our own parser (a generic settings
// reader mangles lists such as "Categories=a;b;"). Only the [Desktop Entry]
// group is read, and only what the guard uses. The Exec line is read to learn
// which program the entry starts; it is never run.
struct DesktopEntry
{
    // Bounds on what another program's file can make us hold.
    static constexpr qint64 kMaxFileSize = 256 * 1024;
    static constexpr int kMaxIdLength = 255;
    static constexpr int kMaxNameLength = 256;
    static constexpr int kMaxValueLength = 4096;
    static constexpr int kMaxLocalizedNames = 512;

    QString id;  // desktop-file id: path below the applications folder, "/" → "-", no ".desktop"
    QString filePath;
    bool topLevel = true;  // directly in its applications folder (not in a subfolder)
    QString type;
    QString name;
    QHash<QString, QString> localizedNames;  // locale ("fr", "pt_BR", "sr@latin") → Name[locale]
    QString icon;
    QStringList categories;
    QString startupWMClass;
    QString exec;
    QString execBinary;  // the program Exec starts, resolved and canonical when it exists
    bool noDisplay = false;
    bool hidden = false;

    // Parses the text of a .desktop file. None when it has no [Desktop Entry]
    // group or that group has no Name.
    static std::optional<DesktopEntry> parse(const QByteArray &content);
    // Reads a regular file of at most kMaxFileSize bytes and parses it.
    static std::optional<DesktopEntry> read(const QString &filePath);

    // A name from another program made safe to show and log: control characters
    // (line breaks included) become spaces, ends trimmed, at most kMaxNameLength.
    static QString displayText(const QString &text);

    // Whether text may be a desktop-file id: 1 to 255 characters among letters,
    // digits, ".", "-" and "_", not beginning with "." or "-", no "..".
    static bool isValidId(const QString &text);

    // Name[locale] for the first locale that has one (each locale tried as
    // lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang), else Name.
    QString localizedName(const QString &localeName) const;

    // The program of an Exec line: its first word, quotes and escapes removed,
    // a leading "env VAR=value ..." skipped. Empty when there is none.
    static QString execProgram(const QString &exec);

    bool isApplication() const { return type == QLatin1String("Application"); }
    // Listed for the user: an application that is neither hidden nor NoDisplay.
    bool isListed() const { return isApplication() && !hidden && !noDisplay; }
};

} // namespace vr
