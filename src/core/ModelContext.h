#pragma once

#include "core/AppUsageRangeReader.h"
#include "core/AppUsageSession.h"
#include "core/PersistentModel.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class QLockFile;
class QSqlDatabase;
class QSqlError;

namespace vr {

class Clock;
class Project;
class ProjectPhase;
class Session;
class TaskItem;
class TaskResource;
class Timer;

// The one main context of the application over the store file "VoskenRarar.sqlite".
//
// Projects, phases, tasks, attached files and session records live in memory as a
// graph with both sides of every relationship; usage records are appended and read
// by time range, never loaded whole. Projects, phases, tasks and files are loaded
// when the store opens (read on a worker thread, made objects once the opening
// finishes). Session records, by far the most numerous in a store used
// for years (several megabytes as objects) and read only by the statistics, by
// deletions and by the record a work phase stores, stay in the file until wanted:
// read on a worker thread and made objects a slice at a time once a reader about to
// need them asks (adoptSessionsWhenRead()), or read and made at once when a reader
// needs them now (any read of sessions, an insert of one, a deletion), whichever
// comes first: no reader ever sees the list without them.
//
// Writing: insert a record, assign its fields, delete it, then save. save() writes
// every pending change in one transaction; a failed save keeps everything pending so
// the next save writes it. Changes nobody saves are saved by a coalesced autosave a
// moment after the change, and at quit.
//
// Deletion follows the delete rules (cascade, nullify) in memory and in SQL, and is
// announced with every id that goes, cascades included, before anything changes.
// Holders (the timer's queue, an open sheet, a selection) drop those ids then.
class ModelContext final : public QObject
{
    Q_OBJECT
public:
    // Schema 1.0.0, kept in PRAGMA user_version as major * 10000 + minor * 100 + patch.
    static constexpr int kSchemaMajor = 1;
    static constexpr int kSchemaMinor = 0;
    static constexpr int kSchemaPatch = 0;
    static constexpr int kSchemaUserVersion = kSchemaMajor * 10000 + kSchemaMinor * 100 + kSchemaPatch;

    struct Options
    {
        // How long a statement waits for a lock held by another connection.
        int busyTimeoutMs = 3000;
        // The delay of the coalesced autosave after a change.
        int autosaveDelayMs = 1000;
        // How long one turn of the event loop may spend making the stored session
        // records into objects after start-up (see adoptSessionsWhenRead()).
        int sessionSliceMs = 4;
    };

    enum class OpenOutcome {
        opened,
        // The file was not a database, was damaged or held another schema: it was
        // moved aside and an empty store opened.
        openedAfterReset,
        // Another running instance of the application holds the store: nothing touched.
        storeInUse,
        // The store could not be opened for a reason a reset would not mend (locked,
        // unreadable, disk full ...): nothing touched.
        storeUnavailable,
        // Even the empty store after a reset could not be opened.
        failedAfterReset,
    };

    struct OpenResult
    {
        OpenOutcome outcome = OpenOutcome::storeUnavailable;
        std::unique_ptr<ModelContext> context;
        // The reason when there is no context (the fatal message after a failed reset),
        // as the system gave it.
        QString errorText;
        // The same reason as a localisation key, for the user ("store_cause_...").
        QString causeKey;
        // Where the three files went at a reset.
        QStringList movedAside;
        bool ok() const { return context != nullptr; }
    };

    static QString storeFileName() { return QStringLiteral("VoskenRarar.sqlite"); }
    // The application data folder, where the store lies directly.
    static QString defaultFolder();
    // The folder of this store.
    QString folder() const { return m_folder; }

    // An opening in two steps, for a caller with other work to do meanwhile:
    // startOpening() takes the store's lock and starts reading the file (its check
    // and the records loaded at opening) on a worker thread; finish() waits for that
    // read, makes the records and gives what open() gives, the reset rule applied.
    // Until then the context is nobody's, so nothing reads or writes the store beside
    // the worker. An opening left unfinished waits for its read and leaves the store
    // as it found it.
    class Opening
    {
    public:
        Opening(Opening &&other) noexcept;
        Opening &operator=(Opening &&) = delete;
        ~Opening();

        // Once only.
        OpenResult finish();

    private:
        friend class ModelContext;
        Opening() = default;
        void dropSnapshots();

        // The context being opened, or the refusal decided before any read.
        OpenResult m_result;
        // Copies of the companions as found, for a reset to set aside.
        QStringList m_snapshots;
        bool m_reading = false;
    };

    // Opens (creating when missing) the store in `folder`, with the reset rule: only
    // a file that is not a database, is damaged or holds an incompatible schema is
    // reset, after moving it and its two companions aside under a timestamped name.
    static OpenResult open(const QString &folder, Clock &clock, const Options &options);
    static OpenResult open(const QString &folder, Clock &clock) { return open(folder, clock, Options()); }
    static Opening startOpening(const QString &folder, Clock &clock, const Options &options);

    // The application's start: opens the store in defaultFolder(). After a failed
    // reset the program ends with the fatal "SwiftData: Critical failure after reset — "
    // message. When the store is in use or unavailable the result has no context; the
    // reason was logged, userMessage() is the text to show before quitting.
    static OpenResult openForApplication(Clock &clock);
    // The same in two steps: finishForApplication(startOpening(defaultFolder(), ...)).
    static OpenResult finishForApplication(Opening &opening);
    // The text for the user of a result without a context, in the interface language.
    static QString userMessage(const OpenResult &result);

    // Why the pending changes could not be written, while they cannot.
    struct SaveProblem
    {
        // The cause as a localisation key ("store_cause_disk_full" ...).
        QString causeKey;
        // SQLite's own words.
        QString error;
        // SQLite found the file damaged: nothing more is written to it in this run.
        bool damaged = false;
        bool operator==(const SaveProblem &) const = default;
    };

    ~ModelContext() override;

    Clock &clock() const { return m_clock; }
    QString storePath() const { return m_path; }

    // Records in the order the store gives them (load order, then insertion order).
    QList<Project *> projects() const;
    QList<ProjectPhase *> phases() const;
    QList<TaskItem *> tasks() const;
    QList<TaskResource *> resources() const;
    QList<Session *> sessions() const;

    template<class T>
    QList<T *> all() const
    {
        ensureLoaded(T::staticKind);
        const QList<PersistentModel *> &list = m_records[slot(T::staticKind)];
        QList<T *> out;
        out.reserve(list.size());
        for (PersistentModel *r : list) {
            if (!m_leaving.isEmpty() && m_leaving.contains(r))
                continue;
            out.append(static_cast<T *>(r));
        }
        return out;
    }
    template<class T>
    T *find(const QUuid &id) const
    {
        ensureLoaded(T::staticKind);
        return static_cast<T *>(m_index[slot(T::staticKind)].value(id));
    }
    // None for usage records, which are not kept in memory.
    PersistentModel *find(ModelKind kind, const QUuid &id) const;

    // Takes ownership of a free-standing record and of the free-standing records
    // linked to it. Refuses (false, ownership stays with the caller) a deleted
    // record, one of another context, or an id this context already holds.
    bool insert(PersistentModel *record);
    // Deletes a record and what the cascade rules take with it, after announcing
    // every id in objectsAboutToBeDeleted. The records are cut out of the graph at
    // once and destroyed on the next turn of the event loop.
    void deleteRecord(PersistentModel *record);

    // Appends a usage record (written at the next save; a second record with an id
    // already appended or stored is ignored).
    void insert(const AppUsageSession &usage);
    // The usage records with from <= startTime < to, newest first, the ones not yet
    // saved included; an open bound does not limit.
    QList<AppUsageSession> appUsageSessions(const std::optional<QDateTime> &from,
                                            const std::optional<QDateTime> &to) const;
    // The same read for another thread, with the records not yet saved as they are now.
    AppUsageRangeReader usageRangeReader() const;
    // Makes objects of the stored session records now, reading them first or waiting
    // for their read on the worker if it is still running (nothing when they are
    // objects already).
    void loadSessions();
    // Reads them on a worker thread and makes them as soon as the read is done, a
    // slice per turn of the event loop
    // from a later turn on: a reader about to need them asks for this (the statistics
    // screen as it opens, the timer as a work phase starts), so no turn waits for all
    // of them.
    // sessionsAdopted is emitted once, after the last slice; a reader that asks
    // before has the rest made at once.
    void adoptSessionsWhenRead();
    // Whether the stored session records are objects yet.
    bool sessionsLoaded() const { return !m_sessionRead; }

    // A reader's read met this error: damage is said as the store's own reads say it.
    void noteReadError(const QSqlError &error);

    bool hasChanges() const;
    // Writes every pending change in one transaction. On failure nothing is lost:
    // the changes stay in memory and pending, saving is tried again a little later,
    // and lastSaveError() and saveProblem() say why.
    bool save();
    QString lastSaveError() const { return m_lastSaveError; }
    // Set from a failed save (or a read that found the file damaged) until a save
    // succeeds; announced by saveProblemChanged.
    const std::optional<SaveProblem> &saveProblem() const { return m_saveProblem; }

    // The copies of an unreadable store set aside when it was reset at opening
    // (empty when the store opened as it was).
    QStringList setAsideAtOpen() const { return m_setAsideAtOpen; }
    // Where the file was kept whole, as found, when reading it (at opening, or the
    // session records later) met what this program cannot use as it is: rows it
    // cannot tell apart (an id that is no UUID, or an earlier row's id in another
    // form), or tables with its columns but not its constraints (another tool's).
    // Those rows are left out and those tables made again with this program's
    // constraints, in the file too, so that everything else is read and saved as
    // usual. Empty while nothing of the kind was met; keptAsFoundChanged() when set.
    QString keptAsFound() const { return m_keptAsFound; }

Q_SIGNALS:
    // Before a deletion: every id that goes, the cascaded ones included.
    void objectsAboutToBeDeleted(const QList<QUuid> &ids);
    // After inserts, edits and deletions, once per turn of the event loop, with the
    // kinds of record touched. Live queries re-run on it.
    void objectsChanged(vr::ModelKinds kinds);
    // After each committed save.
    void didSave();
    // The stored session records became objects (see loadSessions()): a reader that
    // waited for them, so as not to hold the window while they were read, may ask now.
    void sessionsAdopted();
    // saveProblem() changed (a save failed, failed for another cause, or worked again).
    void saveProblemChanged();
    // keptAsFound() was set.
    void keptAsFoundChanged();

private:
    friend class PersistentModel;
    struct Statements;
    struct SessionRead;
    struct StoredGraph;
    struct GraphRead;
    struct Repair;
    enum class Failure { none, resettable, stop };
    struct Attempt
    {
        Failure failure = Failure::none;
        QString error;
        QString causeKey;
    };
    static Attempt failedWith(const QSqlError &error);

    ModelContext(const QString &folder, Clock &clock, const Options &options);

    static int slot(ModelKind kind);
    Attempt openDatabase();
    // The two steps of openDatabase(): the check and the read of the records loaded at
    // opening start on a worker thread; then the records are made here and the
    // connection that writes is opened.
    void startReadingGraph();
    Attempt finishOpeningDatabase();
    static Attempt connectDatabase(const QString &connectionName, const QString &path, int busyTimeoutMs,
                                   bool readOnly);
    Attempt createSchema();
    // otherLayout: the tables (by their place in the schema) whose columns are this
    // program's but not their constraints, with what differs.
    static Attempt checkSchema(const QSqlDatabase &db, bool *fresh, QList<QPair<int, QStringList>> *otherLayout);
    // The check and the records' rows, on a read-only connection of the calling
    // thread. When the file holds what this program cannot use as it is, it is
    // copied whole to keepAs (".sqlite", and "-wal" when there is one) first.
    static StoredGraph readStoredGraph(const QString &path, int busyTimeoutMs, const QString &keepAs);
    void makeGraph(StoredGraph &graph);
    bool adopt(PersistentModel *record);
    // Starts the stored session records' read on a worker thread (once).
    void startSessionRead();
    // Makes objects of the read's rows not made yet, for about budgetNs (all of them
    // when negative); true once every row is made.
    bool adoptSessionRows(qint64 budgetNs);
    void adoptSessionSlice();
    void finishSessionAdoption();
    void ensureLoaded(ModelKind kind) const
    {
        if (kind == ModelKind::session && m_sessionRead)
            const_cast<ModelContext *>(this)->loadSessions();
    }
    void closeDatabase();
    QStringList snapshotCompanions() const;
    bool moveStoreAside(const QStringList &snapshots, QStringList *moved, QString *error);
    void discardRecords();
    void saveAtQuit();

    void noteChanged(PersistentModel *record);
    void noteListChanged(PersistentModel *record);
    void markChanged(ModelKinds kinds);
    void deliverChanges();
    bool writePending(QSqlError *error);
    void noteStoreError(const QSqlError &error);
    // Rows the reading left out (where says how many, in which tables): damage.
    void noteUnusableRows(const QString &where);
    // Keeps the file as found whole beside the store (unless done already in this
    // run, or done as kept says) and takes on what repair() is to do; without such a
    // copy, rows left out are said to be damage instead.
    void keepAsFound(std::unique_ptr<Repair> repair, QString kept = QString());
    // <folder>/VoskenRarar.original-<now>: where such a copy goes (".sqlite" added).
    QString keptCopyBase() const;
    // Makes the file this program's own, as the opening found it should be (see
    // keptAsFound()): true when done, or when nothing was to be done.
    bool repair(QSqlError *error);
    void clearSaveProblem();

    Clock &m_clock;
    Options m_options;
    QString m_folder;
    QString m_path;
    QString m_connectionName;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<Statements> m_statements;
    // The stored session records being read on a worker thread, until they are objects.
    std::unique_ptr<SessionRead> m_sessionRead;
    // The worker's read of the file at opening, until the opening finishes.
    std::unique_ptr<GraphRead> m_graphRead;

    QList<PersistentModel *> m_records[5];
    // Records announced for deletion and not yet gone: a list read by a holder in
    // answer to the announcement (a screen opened by it) must not take them, or it
    // would keep a pointer to a freed record.
    QSet<const PersistentModel *> m_leaving;
    QHash<QUuid, PersistentModel *> m_index[5];

    QSet<PersistentModel *> m_pendingUpserts;
    QList<QPair<ModelKind, QUuid>> m_pendingDeletes;
    QList<AppUsageSession> m_pendingUsage;
    QSet<QUuid> m_pendingUsageIds;

    quint64 m_nextSequence = 0;
    ModelKinds m_changedKinds;
    bool m_deliveryPosted = false;
    std::unique_ptr<Timer> m_autosaveTimer;
    QString m_lastSaveError;
    std::optional<SaveProblem> m_saveProblem;
    // Every id read is in the form this program writes; otherwise the next save
    // brings the file to it.
    bool m_idsCanonical = true;
    QStringList m_setAsideAtOpen;
    QString m_keptAsFound;
    // What repair() is to do, until it is done.
    std::unique_ptr<Repair> m_repair;
};

} // namespace vr
