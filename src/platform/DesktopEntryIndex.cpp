#include "platform/DesktopEntryIndex.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vr {

namespace {

QStringList envPaths(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    QStringList out;
    for (const QString &part : (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(part))
            out << QDir::cleanPath(part);
    return out;
}

void scanFolder(const QString &root, const QString &folder, int depth, int &budget,
                QMap<QString, DesktopEntry> &entries)
{
    QDir dir(folder);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : infos) {
        if (budget <= 0)
            return;
        if (info.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (info.isDir()) {
            // Subfolders are part of the id; symbolic links to folders are not
            // followed, so a loop or a link out of the folder is never walked.
            if (depth < DesktopEntryIndex::kMaxDepth && !info.isSymLink())
                scanFolder(root, info.filePath(), depth + 1, budget, entries);
            continue;
        }
        if (!info.fileName().endsWith(QLatin1String(".desktop")))
            continue;
        --budget;
        QString relative = QDir(root).relativeFilePath(info.filePath());
        relative.chop(int(qstrlen(".desktop")));
        const QString id = relative.replace(QLatin1Char('/'), QLatin1Char('-'));
        if (!DesktopEntry::isValidId(id))
            continue;
        auto entry = DesktopEntry::read(info.filePath());
        if (!entry)
            continue;
        entry->id = id;
        entry->topLevel = depth == 0;
        const QString program = DesktopEntry::execProgram(entry->exec);
        if (!program.isEmpty()) {
            const QString path =
                QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
            const QString canonical = path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
            entry->execBinary = canonical.isEmpty() ? path : canonical;
        }
        entries.insert(id, *entry);
    }
}

} // namespace

QStringList DesktopEntryIndex::applicationFolders()
{
    const QString home = QDir::homePath();
    const QStringList dataHome = envPaths("XDG_DATA_HOME", home + QLatin1String("/.local/share"));
    const QStringList dataDirs = envPaths("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));

    // Highest precedence first.
    QStringList precedence;
    if (!dataHome.isEmpty())
        precedence << dataHome.first() + QLatin1String("/applications");
    precedence << home + QLatin1String("/.local/share/flatpak/exports/share/applications");
    precedence << QStringLiteral("/var/lib/flatpak/exports/share/applications");
    for (const QString &dir : dataDirs)
        precedence << dir + QLatin1String("/applications");
    precedence << QStringLiteral("/var/lib/snapd/desktop/applications");

    QStringList unique;
    for (const QString &folder : precedence) {
        const QString clean = QDir::cleanPath(folder);
        if (!unique.contains(clean))
            unique << clean;
    }
    std::reverse(unique.begin(), unique.end());
    return unique;
}

DesktopEntryIndex DesktopEntryIndex::scan(const QStringList &folders)
{
    DesktopEntryIndex index;
    index.m_folders = folders;
    QMap<QString, DesktopEntry> all;
    for (const QString &folder : folders) {
        int budget = kMaxFilesPerFolder;
        QMap<QString, DesktopEntry> found;
        scanFolder(folder, folder, 0, budget, found);
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            all.insert(it.key(), it.value());
    }
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (!it.value().hidden)
            index.m_entries.insert(it.key(), it.value());
    return index;
}

std::optional<DesktopEntry> DesktopEntryIndex::entry(const QString &id) const
{
    const auto it = m_entries.constFind(id);
    if (it == m_entries.cend())
        return std::nullopt;
    return it.value();
}

QList<DesktopEntry> DesktopEntryIndex::entries() const
{
    return m_entries.values();
}

std::optional<DesktopEntry> DesktopEntryIndex::resolve(const WindowFacts &facts) const
{
    if (DesktopEntry::isValidId(facts.gtkApplicationId))
        if (auto found = entry(facts.gtkApplicationId))
            return found;

    for (const QString &wmClass : {facts.wmClass, facts.wmClassInstance}) {
        if (wmClass.isEmpty())
            continue;
        for (const DesktopEntry &candidate : m_entries)
            if (candidate.startupWMClass == wmClass)
                return candidate;
    }

    for (const QString &wmClass : {facts.wmClass, facts.wmClassInstance}) {
        if (wmClass.isEmpty())
            continue;
        for (const DesktopEntry &candidate : m_entries)
            if (candidate.id.compare(wmClass, Qt::CaseInsensitive) == 0)
                return candidate;
    }

    if (!facts.executable.isEmpty()) {
        // Several entries may start the same program (a wrapper and the real one,
        // two profiles): only an unambiguous match, or the one named after the
        // program, identifies the application.
        QList<DesktopEntry> matches;
        for (const DesktopEntry &candidate : m_entries)
            if (!candidate.execBinary.isEmpty() && candidate.execBinary == facts.executable)
                matches << candidate;
        if (matches.size() == 1)
            return matches.first();
        const QString base = QFileInfo(facts.executable).fileName();
        for (const DesktopEntry &candidate : matches)
            if (candidate.id == base)
                return candidate;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntryIndex::resolveAppId(const QString &appId, const QString &executable) const
{
    QString id = appId;
    if (id.endsWith(QLatin1String(".desktop")))
        id.chop(int(qstrlen(".desktop")));
    if (auto found = resolve(WindowFacts{id, {}, appId, {}}))
        return found;
    if (!appId.isEmpty()) {
        for (const DesktopEntry &candidate : m_entries)
            if (candidate.startupWMClass.compare(appId, Qt::CaseInsensitive) == 0)
                return candidate;
    }
    return resolve(WindowFacts{{}, {}, {}, executable});
}

} // namespace vr
