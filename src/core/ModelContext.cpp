#include "core/ModelContext.h"

#include "core/AppUsageRangeReader.h"
#include "core/Clock.h"
#include "core/Localizer.h"
#include "core/Log.h"
#include "core/Project.h"
#include "core/ProjectPhase.h"
#include "core/Session.h"
#include "core/TaskItem.h"
#include "core/TaskResource.h"
#include "core/UuidText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFuture>
#include <QFutureWatcher>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <utility>

#include <sqlite3.h>

namespace vr {

namespace {

// SQLite primary result codes the store tells apart.
constexpr int kSqlitePerm = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteAuth = 23;
constexpr int kSqliteNotADatabase = 26;

struct TableSpec
{
    const char *name;
    QList<QPair<const char *, const char *>> columns; // name, declaration
};

const char *const kCascade = " DEFERRABLE INITIALLY DEFERRED";

// The six tables in the order of the models. Foreign keys carry the delete rules;
// they are checked at commit so a save may write records in any order.
const QList<TableSpec> &tables()
{
    static const QList<TableSpec> specs = {
        {"project",
         {{"id", "TEXT PRIMARY KEY NOT NULL"},
          {"name", "TEXT NOT NULL"},
          {"project_description", "TEXT NOT NULL"},
          {"color_hex", "TEXT NOT NULL"},
          {"emoji", "TEXT NOT NULL"},
          {"created_at", "INTEGER"}}},
        {"project_phase",
         {{"id", "TEXT PRIMARY KEY NOT NULL"},
          {"name", "TEXT NOT NULL"},
          {"order_index", "INTEGER NOT NULL"},
          {"created_at", "INTEGER"},
          {"project_id", "TEXT REFERENCES project(id) ON DELETE CASCADE"}}},
        {"task_item",
         {{"id", "TEXT PRIMARY KEY NOT NULL"},
          {"title", "TEXT NOT NULL"},
          {"task_description", "TEXT NOT NULL"},
          {"status_value", "TEXT NOT NULL"},
          {"priority_value", "INTEGER NOT NULL"},
          {"due_date", "INTEGER"},
          {"created_at", "INTEGER"},
          {"planned_date", "INTEGER"},
          {"project_id", "TEXT REFERENCES project(id) ON DELETE CASCADE"},
          {"phase_id", "TEXT REFERENCES project_phase(id) ON DELETE SET NULL"},
          {"parent_task_id", "TEXT REFERENCES task_item(id) ON DELETE CASCADE"}}},
        {"task_resource",
         {{"id", "TEXT PRIMARY KEY NOT NULL"},
          {"name", "TEXT NOT NULL"},
          {"file_type", "TEXT NOT NULL"},
          {"file_url_data", "BLOB"},
          {"created_at", "INTEGER"},
          {"task_id", "TEXT REFERENCES task_item(id) ON DELETE CASCADE"}}},
        {"session",
         {{"id", "TEXT PRIMARY KEY NOT NULL"},
          {"start_time", "INTEGER"},
          {"duration_minutes", "INTEGER NOT NULL"},
          {"completed", "INTEGER NOT NULL"},
          {"task_id", "TEXT REFERENCES task_item(id) ON DELETE CASCADE"},
          {"score", "REAL"},
          {"interruption_count", "INTEGER NOT NULL"},
          {"blocked_attempts_count", "INTEGER NOT NULL"},
          {"blocked_site_attempts_count", "INTEGER NOT NULL DEFAULT 0"},
          {"legitimate_time_seconds", "INTEGER NOT NULL"},
          {"distracted_time_seconds", "INTEGER NOT NULL"}}},
        {"app_usage_session",
         {{"id", "TEXT PRIMARY KEY NOT NULL"},
          {"bundle_id", "TEXT NOT NULL"},
          {"app_name", "TEXT NOT NULL"},
          {"start_time", "INTEGER"},
          {"end_time", "INTEGER"},
          {"duration_seconds", "INTEGER NOT NULL"},
          {"category", "TEXT NOT NULL"}}},
    };
    return specs;
}

const QStringList &indexStatements()
{
    static const QStringList statements = {
        QStringLiteral("CREATE INDEX project_phase_project ON project_phase(project_id)"),
        QStringLiteral("CREATE INDEX task_item_project ON task_item(project_id)"),
        QStringLiteral("CREATE INDEX task_item_phase ON task_item(phase_id)"),
        QStringLiteral("CREATE INDEX task_item_parent ON task_item(parent_task_id)"),
        QStringLiteral("CREATE INDEX task_resource_task ON task_resource(task_id)"),
        QStringLiteral("CREATE INDEX session_task ON session(task_id)"),
        QStringLiteral("CREATE INDEX session_start ON session(start_time)"),
        QStringLiteral("CREATE INDEX app_usage_session_start ON app_usage_session(start_time)"),
    };
    return statements;
}

// Table of each kind of record in the graph (by slot).
const char *tableOf(int slot)
{
    static const char *const names[] = {"project", "project_phase", "task_item", "task_resource", "session"};
    return names[slot];
}

const TableSpec &specOf(const char *table)
{
    for (const TableSpec &spec : tables()) {
        if (qstrcmp(spec.name, table) == 0)
            return spec;
    }
    Q_UNREACHABLE();
}

// CREATE TABLE of a table of the schema, under the given name.
QString createTableSql(const TableSpec &spec, const QString &name)
{
    QStringList columns;
    for (const auto &column : spec.columns) {
        QString declaration = QString::fromLatin1(column.first) + QLatin1Char(' ') + QString::fromLatin1(column.second);
        if (declaration.contains(QLatin1String("REFERENCES")))
            declaration += QLatin1String(kCascade);
        columns << declaration;
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", ")));
}

// A foreign key of the schema: the column, the table it points into and its delete
// rule, as SQLite's foreign_key_list names them.
struct ForeignKey
{
    QString column;
    QString parent;
    QString onDelete;
    bool operator==(const ForeignKey &) const = default;
};

QList<ForeignKey> foreignKeysOf(const TableSpec &spec)
{
    // The declarations read "... REFERENCES <table>(id) ON DELETE <rule>".
    QList<ForeignKey> keys;
    for (const auto &column : spec.columns) {
        const QString declaration = QString::fromLatin1(column.second);
        const qsizetype references = declaration.indexOf(QLatin1String("REFERENCES "));
        const qsizetype rule = declaration.indexOf(QLatin1String("ON DELETE "));
        if (references < 0 || rule < 0)
            continue;
        const qsizetype from = references + 11;
        const QString parent = declaration.mid(from, declaration.indexOf(QLatin1Char('('), from) - from);
        keys.append({QString::fromLatin1(column.first), parent, declaration.mid(rule + 10)});
    }
    return keys;
}

void canonicalIdFunction(sqlite3_context *context, int, sqlite3_value **arguments);

// Whether a stored id is in the one form this program writes: 36 characters, lower-case
// hex digits and four dashes.
bool isCanonicalId(const char *text, int size)
{
    if (size != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The raw connection under a Qt one, with this program's id function.
sqlite3 *withIdFunctions(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    sqlite3_create_function_v2(connection, "vr_canonical_id", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               canonicalIdFunction, nullptr, nullptr, nullptr);
    return connection;
}

// SQL function vr_canonical_id(text): the id as this program reads it (uuidFromText),
// in the form it writes; NULL for a text that is no id. So the file can be brought in
// line with what was read of it.
void canonicalIdFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const QUuid id = text ? uuidFromText(QUtf8StringView(text, sqlite3_value_bytes(arguments[0]))) : QUuid();
    if (id.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray canonical = id.toByteArray(QUuid::WithoutBraces);
    sqlite3_result_text(context, canonical.constData(), int(canonical.size()), SQLITE_TRANSIENT);
}

QString upsertSql(const TableSpec &spec)
{
    QStringList names, marks, updates;
    for (const auto &column : spec.columns) {
        const QString name = QString::fromLatin1(column.first);
        names << name;
        marks << QStringLiteral("?");
        if (name != QLatin1String("id"))
            updates << name + QStringLiteral(" = excluded.") + name;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT(id) DO UPDATE SET %4")
        .arg(QString::fromLatin1(spec.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
             updates.join(QStringLiteral(", ")));
}

QString selectSql(const TableSpec &spec)
{
    QStringList names;
    for (const auto &column : spec.columns)
        names << QString::fromLatin1(column.first);
    // The rowid last: a row left out is taken out of the file by it.
    return QStringLiteral("SELECT %1, rowid FROM %2 ORDER BY rowid")
        .arg(names.join(QStringLiteral(", ")), QString::fromLatin1(spec.name));
}

QVariant idValue(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QVariant idValue(const PersistentModel *record)
{
    return record ? idValue(record->id()) : QVariant(QMetaType(QMetaType::QString));
}

// A null QString would be bound as NULL; stored texts are never NULL.
QVariant textValue(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

QVariant dateValue(const QDateTime &date)
{
    return date.isValid() ? QVariant(qint64(date.toMSecsSinceEpoch())) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant dateValue(const std::optional<QDateTime> &date)
{
    return date ? dateValue(*date) : QVariant(QMetaType(QMetaType::LongLong));
}

// Rows of the graph read straight from SQLite on the store's own connection. Through
// Qt's SQL layer every value of a row becomes a variant and SQLite turns each text
// into UTF-16 first, about half the cost of reading a long-used store's tasks before
// the window can show.
class RowReader
{
public:
    explicit RowReader(const QSqlDatabase &db)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_db = *static_cast<sqlite3 *const *>(handle.constData());
    }
    ~RowReader() { sqlite3_finalize(m_statement); }
    RowReader(const RowReader &) = delete;
    RowReader &operator=(const RowReader &) = delete;

    bool exec(const QString &sql)
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        m_error = {};
        if (!m_db) {
            m_error = QSqlError(QStringLiteral("Unable to execute statement"), QStringLiteral("no SQLite connection"),
                                QSqlError::ConnectionError);
            return false;
        }
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK) {
            noteError("Unable to execute statement");
            return false;
        }
        return true;
    }
    // The next row; false at the end or on an error (then lastError() is valid).
    bool next()
    {
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW)
            return true;
        if (status != SQLITE_DONE)
            noteError("Unable to fetch row");
        return false;
    }
    const QSqlError &lastError() const { return m_error; }
    void finish()
    {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
    }

    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    double real(int column) const { return sqlite3_column_double(m_statement, column); }
    // A null text for NULL, as the SQL layer gives.
    QString text(int column) const
    {
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        if (!utf8)
            return {};
        const int size = sqlite3_column_bytes(m_statement, column);
        return size > 0 ? QString::fromUtf8(utf8, size) : QStringLiteral("");
    }
    QByteArray bytes(int column) const
    {
        const void *data = sqlite3_column_blob(m_statement, column);
        return data ? QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column))
                    : QByteArray();
    }
    QUuid uuid(int column) const
    {
        const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        if (!utf8)
            return {};
        const int size = sqlite3_column_bytes(m_statement, column);
        const QUuid id = uuidFromText(QUtf8StringView(utf8, size));
        if (!id.isNull() && !m_otherForm)
            m_otherForm = !isCanonicalId(utf8, size);
        return id;
    }
    // Whether an id read so far was one in another form than this program writes
    // (capitals, braces): the file is then brought to the one form at the next save.
    bool sawOtherForm() const { return m_otherForm; }
    QDateTime date(int column) const
    {
        return isNull(column) ? QDateTime() : QDateTime::fromMSecsSinceEpoch(integer(column));
    }
    std::optional<QDateTime> optionalDate(int column) const
    {
        return isNull(column) ? std::nullopt : std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(integer(column)));
    }

private:
    // The code as the SQL layer gives it, so a damaged file is told from a full disk.
    void noteError(const char *what)
    {
        m_error = QSqlError(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(m_db)),
                            QSqlError::StatementError, QString::number(sqlite3_extended_errcode(m_db)));
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QSqlError m_error;
    mutable bool m_otherForm = false;
};

// One stored session record as read on the worker thread, its task still an id.
// The rows stay as read until a reader asks for the records, so they are laid out
// without padding between fields (104 bytes rather than 112).
struct StoredSession
{
    QUuid id;
    QUuid taskId;
    QDateTime startTime;
    qint64 durationMinutes = 0;
    qint64 interruptionCount = 0;
    qint64 blockedAttemptsCount = 0;
    qint64 blockedSiteAttemptsCount = 0;
    qint64 legitimateTimeSeconds = 0;
    qint64 distractedTimeSeconds = 0;
    double scoreValue = 0;
    bool hasScore = false;
    bool completed = false;

    std::optional<double> score() const { return hasScore ? std::optional(scoreValue) : std::nullopt; }
};

struct StoredSessions
{
    QList<StoredSession> rows;
    // The rows left out, by rowid: an id that is no UUID, or an earlier row's.
    QList<qint64> leftOut;
    // An id or a link in another form than this program writes was read.
    bool otherForm = false;
    // The read's error, if any; the rows read before it are kept.
    QSqlError error;
};

// Every stored session record, read straight from SQLite (through Qt's SQL layer the
// 20,000 rows of a long-used store cost several times as much, every value a variant).
StoredSessions readSessionRows(RowReader &reader, const QString &sql)
{
    StoredSessions out;
    QSet<QUuid> seen;
    if (reader.exec(sql)) {
        while (reader.next()) {
            StoredSession row;
            row.id = reader.uuid(0);
            if (row.id.isNull() || seen.contains(row.id)) {
                out.leftOut.append(reader.integer(11));
                continue;
            }
            seen.insert(row.id);
            row.startTime = reader.date(1);
            row.durationMinutes = reader.integer(2);
            row.completed = reader.integer(3) != 0;
            row.taskId = reader.uuid(4);
            if (!reader.isNull(5)) {
                row.hasScore = true;
                row.scoreValue = reader.real(5);
            }
            row.interruptionCount = reader.integer(6);
            row.blockedAttemptsCount = reader.integer(7);
            row.blockedSiteAttemptsCount = reader.integer(8);
            row.legitimateTimeSeconds = reader.integer(9);
            row.distractedTimeSeconds = reader.integer(10);
            out.rows.append(std::move(row));
        }
        // Kept until a reader asks, possibly for the whole run: without the growth's
        // spare room.
        out.rows.squeeze();
    }
    out.otherForm = reader.sawOtherForm();
    out.error = reader.lastError();
    reader.finish();
    return out;
}

// The same on a read-only connection of the calling thread (a worker's).
StoredSessions readStoredSessions(const QString &path, int busyTimeoutMs, const QString &sql)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("vr-session-reader-%1").arg(++serial);
    StoredSessions out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (db.open()) {
            RowReader reader(db);
            out = readSessionRows(reader, sql);
        } else {
            out.error = db.lastError();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// The tables whose records make the graph: the first five of the schema, in the
// order of the context's slots.
constexpr int kGraphTables = 5;

struct IdColumn
{
    QLatin1String table;
    QLatin1String column;
};

// The columns of the graph's tables that hold an id: each record's own and its links.
QList<IdColumn> idColumns()
{
    QList<IdColumn> out;
    for (int place = 0; place < kGraphTables; ++place) {
        const TableSpec &spec = tables().at(place);
        for (const auto &column : spec.columns) {
            const QLatin1String name(column.first);
            if (name == QLatin1String("id") || name.endsWith(QLatin1String("_id")))
                out.append({QLatin1String(spec.name), name});
        }
    }
    return out;
}

// The rows of a table of another layout that reading leaves out, by rowid: those
// whose id is no UUID, and those whose UUID an earlier row has (the first row read of
// an id is the one kept). Without a key, a table may hold any id any number of times.
QList<qint64> leftOutRows(const QSqlDatabase &db, const char *table, QSqlError *error)
{
    RowReader q(db);
    QList<qint64> out;
    QSet<QUuid> seen;
    if (q.exec(QStringLiteral("SELECT rowid, id FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
        while (q.next()) {
            const QUuid id = q.uuid(1);
            if (id.isNull() || seen.contains(id))
                out.append(q.integer(0));
            else
                seen.insert(id);
        }
    }
    if (q.lastError().isValid()) {
        *error = q.lastError();
        return {};
    }
    return out;
}

// Copies the store as found, and its "-wal" when it holds anything, to a free name
// built on keepAs; the copy of the store, or empty (error says why).
QString keepWhole(const QString &path, const QString &keepAs, QString *error)
{
    QString base;
    for (int n = 1;; ++n) {
        base = n == 1 ? keepAs : QStringLiteral("%1-%2").arg(keepAs).arg(n);
        if (!QFileInfo::exists(base + QStringLiteral(".sqlite"))
            && !QFileInfo::exists(base + QStringLiteral(".sqlite-wal")))
            break;
    }
    const QString copy = base + QStringLiteral(".sqlite");
    QFile store(path);
    if (!store.copy(copy)) {
        *error = store.errorString();
        return {};
    }
    QFile wal(path + QStringLiteral("-wal"));
    if (wal.size() > 0 && !wal.copy(copy + QStringLiteral("-wal"))) {
        *error = wal.errorString();
        QFile::remove(copy);
        return {};
    }
    return copy;
}

// The records loaded at opening as read on the worker thread, their links still ids.
struct StoredProject
{
    qint64 rowid = 0;
    QUuid id;
    QString name, projectDescription, colorHex, emoji;
    QDateTime createdAt;
};

struct StoredPhase
{
    qint64 rowid = 0;
    QUuid id, projectId;
    QString name;
    qint64 orderIndex = 0;
    QDateTime createdAt;
};

struct StoredTask
{
    qint64 rowid = 0;
    QUuid id, projectId, phaseId, parentId;
    QString title, taskDescription, statusValue;
    qint64 priorityValue = 0;
    std::optional<QDateTime> dueDate, plannedDate;
    QDateTime createdAt;
};

struct StoredResource
{
    qint64 rowid = 0;
    QUuid id, taskId;
    QString name, fileType;
    std::optional<QByteArray> fileURLData;
    QDateTime createdAt;
};

QVariantList rowValues(PersistentModel *record)
{
    switch (record->kind()) {
    case ModelKind::project: {
        auto *p = static_cast<Project *>(record);
        return {idValue(p->id()), textValue(p->name()), textValue(p->projectDescription()),
                textValue(p->colorHex()), textValue(p->emoji()), dateValue(p->createdAt())};
    }
    case ModelKind::projectPhase: {
        auto *p = static_cast<ProjectPhase *>(record);
        return {idValue(p->id()), textValue(p->name()), qint64(p->orderIndex()), dateValue(p->createdAt()),
                idValue(p->project())};
    }
    case ModelKind::taskItem: {
        auto *t = static_cast<TaskItem *>(record);
        return {idValue(t->id()),          textValue(t->title()),    textValue(t->taskDescription()),
                textValue(t->statusValue()), qint64(t->priorityValue()), dateValue(t->dueDate()),
                dateValue(t->createdAt()),  dateValue(t->plannedDate()), idValue(t->project()),
                idValue(t->phase()),        idValue(t->parentTask())};
    }
    case ModelKind::taskResource: {
        auto *r = static_cast<TaskResource *>(record);
        const auto data = r->fileURLData();
        return {idValue(r->id()), textValue(r->name()), textValue(r->fileType()),
                data ? QVariant(*data) : QVariant(QMetaType(QMetaType::QByteArray)), dateValue(r->createdAt()),
                idValue(r->task())};
    }
    case ModelKind::session: {
        auto *s = static_cast<Session *>(record);
        const auto score = s->score();
        return {idValue(s->id()),
                dateValue(s->startTime()),
                qint64(s->durationMinutes()),
                qint64(s->completed() ? 1 : 0),
                idValue(s->task()),
                score ? QVariant(*score) : QVariant(QMetaType(QMetaType::Double)),
                qint64(s->interruptionCount()),
                qint64(s->blockedAttemptsCount()),
                qint64(s->blockedSiteAttemptsCount()),
                qint64(s->legitimateTimeSeconds()),
                qint64(s->distractedTimeSeconds())};
    }
    case ModelKind::appUsageSession:
        break;
    }
    return {};
}

int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

QString describe(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

// Transactions as statements: QSqlDatabase::commit() drops SQLite's error code,
// and the code is what tells a full disk from a damaged file.
bool execSql(const QSqlDatabase &db, const char *sql, QSqlError *error)
{
    QSqlQuery q(db);
    if (q.exec(QString::fromLatin1(sql)))
        return true;
    if (error)
        *error = q.lastError();
    return false;
}

bool isDamage(int code)
{
    return code == kSqliteNotADatabase || code == kSqliteCorrupt;
}

// The cause of a failure as the user is told it (a localisation key).
QString causeKeyFor(int code)
{
    switch (code) {
    case kSqliteFull: return VR_KEY("store_cause_disk_full");
    case kSqliteIoErr: return VR_KEY("store_cause_disk_error");
    case kSqlitePerm:
    case kSqliteReadOnly:
    case kSqliteAuth: return VR_KEY("store_cause_permissions");
    case kSqliteCantOpen: return VR_KEY("store_cause_cannot_open");
    case kSqliteBusy:
    case kSqliteLocked: return VR_KEY("store_cause_locked");
    case kSqliteCorrupt:
    case kSqliteNotADatabase: return VR_KEY("store_cause_damaged");
    default: return VR_KEY("store_cause_unknown");
    }
}


} // namespace

struct ModelContext::Statements
{
    explicit Statements(const QSqlDatabase &db)
        : connectionName(db.connectionName())
    {
        for (int s = 0; s < 5; ++s) {
            upsert[s] = QSqlQuery(db);
            remove[s] = QSqlQuery(db);
        }
        insertUsage = QSqlQuery(db);
        readUsage = QSqlQuery(db);
    }
    bool prepare(QString *error)
    {
        // A record's fields are marked by their place among the table's columns.
        static constexpr int kFieldCounts[5] = {Project::fieldCount, ProjectPhase::fieldCount, TaskItem::fieldCount,
                                                TaskResource::fieldCount, Session::fieldCount};
        for (int s = 0; s < 5; ++s) {
            const TableSpec &spec = specOf(tableOf(s));
            Q_ASSERT(spec.columns.size() == kFieldCounts[s]);
            if (!upsert[s].prepare(upsertSql(spec))) {
                *error = describe(upsert[s].lastError());
                return false;
            }
            if (!remove[s].prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(QLatin1String(spec.name)))) {
                *error = describe(remove[s].lastError());
                return false;
            }
        }
        if (!insertUsage.prepare(QStringLiteral(
                "INSERT OR IGNORE INTO app_usage_session (id, bundle_id, app_name, start_time, end_time, "
                "duration_seconds, category) VALUES (?, ?, ?, ?, ?, ?, ?)"))) {
            *error = describe(insertUsage.lastError());
            return false;
        }
        if (!readUsage.prepare(AppUsageRangeReader::rangeSql())) {
            *error = describe(readUsage.lastError());
            return false;
        }
        readUsage.setForwardOnly(true);
        return true;
    }

    // UPDATE of the fields marked in `fields` (a bit per column, by its place) of
    // the row with a given id, made when first wanted.
    QSqlQuery *update(int slot, quint32 fields, QSqlError *error)
    {
        const quint64 key = quint64(slot) << 32 | fields;
        auto it = updates.find(key);
        if (it != updates.end())
            return &*it;
        const TableSpec &spec = specOf(tableOf(slot));
        QStringList sets;
        for (int column = 0; column < spec.columns.size(); ++column) {
            if (fields & quint32(1) << column)
                sets << QString::fromLatin1(spec.columns.at(column).first) + QStringLiteral(" = ?");
        }
        QSqlQuery query(QSqlDatabase::database(connectionName, false));
        if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                               .arg(QLatin1String(spec.name), sets.join(QStringLiteral(", "))))) {
            *error = query.lastError();
            return nullptr;
        }
        return &*updates.insert(key, std::move(query));
    }

    QString connectionName;
    QSqlQuery upsert[5];
    QSqlQuery remove[5];
    QHash<quint64, QSqlQuery> updates;
    QSqlQuery insertUsage;
    QSqlQuery readUsage;
};

// Only a file that is not a database or is damaged is reset; any other failure
// (locked, unreadable, disk full ...) leaves the store as it is.
ModelContext::Attempt ModelContext::failedWith(const QSqlError &error)
{
    Attempt attempt;
    const int code = sqliteCode(error);
    attempt.failure = isDamage(code) ? Failure::resettable : Failure::stop;
    attempt.error = describe(error);
    attempt.causeKey = causeKeyFor(code);
    return attempt;
}

QString ModelContext::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QList<Project *> ModelContext::projects() const { return all<Project>(); }
QList<ProjectPhase *> ModelContext::phases() const { return all<ProjectPhase>(); }
QList<TaskItem *> ModelContext::tasks() const { return all<TaskItem>(); }
QList<TaskResource *> ModelContext::resources() const { return all<TaskResource>(); }
QList<Session *> ModelContext::sessions() const { return all<Session>(); }

PersistentModel *ModelContext::find(ModelKind kind, const QUuid &id) const
{
    if (kind == ModelKind::appUsageSession)
        return nullptr;
    ensureLoaded(kind);
    return m_index[slot(kind)].value(id);
}

int ModelContext::slot(ModelKind kind)
{
    switch (kind) {
    case ModelKind::project: return 0;
    case ModelKind::projectPhase: return 1;
    case ModelKind::taskItem: return 2;
    case ModelKind::taskResource: return 3;
    case ModelKind::session: return 4;
    case ModelKind::appUsageSession: break;
    }
    Q_UNREACHABLE();
    return 0;
}

ModelContext::ModelContext(const QString &folder, Clock &clock, const Options &options)
    : m_clock(clock)
    , m_options(options)
    , m_folder(folder)
    , m_path(QDir(folder).filePath(storeFileName()))
{
    static std::atomic<int> serial{0};
    m_connectionName = QStringLiteral("vr-store-%1").arg(++serial);

    m_autosaveTimer = m_clock.createTimer();
    m_autosaveTimer->setSingleShot(true);
    connect(m_autosaveTimer.get(), &Timer::timeout, this, [this] {
        // A failed autosave keeps the changes pending and tries again later.
        if (hasChanges())
            save();
    });
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ModelContext::saveAtQuit);
}

struct ModelContext::SessionRead
{
    // The read on a worker thread, once one is started (by adoptSessionsWhenRead());
    // a reader that asks before reads them on the store's own connection.
    bool started = false;
    QFuture<StoredSessions> future;
    // Once the read is done, its rows become objects a slice at a time: `next` is the
    // first row not yet made, `made` the objects made so far (still loading).
    std::optional<StoredSessions> stored;
    qsizetype next = 0;
    QList<Session *> made;
    // Rows left out: their id is no UUID, or one an earlier row has.
    qsizetype unusableRows = 0;
    bool adoptionAsked = false;
};

struct ModelContext::StoredGraph
{
    // How the check and the read went; a failure decides the opening as it did when
    // they ran on the store's own connection.
    Attempt attempt;
    // The file holds no schema yet: a new store.
    bool fresh = true;
    QList<StoredProject> projects;
    QList<StoredPhase> phases;
    QList<StoredTask> tasks;
    QList<StoredResource> resources;
    // What this program cannot use as it is: the rows reading leaves out (by table,
    // in the order of the slots), the tables of another layout with what differs.
    QList<qint64> leftOut[kGraphTables];
    QList<QPair<int, QStringList>> otherLayout;
    // Where the file as found was kept, or why it could not be.
    QString kept;
    QString keptError;
    // An id or a link in another form than this program writes was read.
    bool otherForm = false;
};

struct ModelContext::Repair
{
    QList<qint64> leftOut[kGraphTables];
    // The places in the schema of the tables to make again, and what differs in them.
    QList<int> rebuild;
    QList<QPair<int, QStringList>> otherLayout;
};

struct ModelContext::GraphRead
{
    QFuture<StoredGraph> future;
};

ModelContext::~ModelContext()
{
    if (m_autosaveTimer)
        m_autosaveTimer->stop();
    // The last chance to write them: a failure here loses changes, so say so.
    if (m_statements && hasChanges() && !save())
        Log::line(QStringLiteral("Store: the last changes could not be saved at quit: ") + m_lastSaveError);
    discardRecords();
    closeDatabase();
    if (m_lock)
        m_lock->unlock();
}

void ModelContext::saveAtQuit()
{
    if (m_statements && hasChanges())
        save(); // a failure keeps them for the application's last word with the user
}

void ModelContext::discardRecords()
{
    // The stored sessions no longer become objects; their read ends first, as it
    // reads the file the context is about to let go.
    if (m_sessionRead) {
        if (m_sessionRead->started)
            m_sessionRead->future.waitForFinished();
        m_sessionRead.reset();
    }
    if (m_graphRead) {
        m_graphRead->future.waitForFinished();
        m_graphRead.reset();
    }
    // Destroy every record now, so guarded handles read null and no record outlives
    // the context that owns it. Each record cuts its own links as it goes.
    const QList<PersistentModel *> owned = findChildren<PersistentModel *>(Qt::FindDirectChildrenOnly);
    for (PersistentModel *r : owned)
        r->m_context = nullptr;
    qDeleteAll(owned);
    for (int s = 0; s < 5; ++s) {
        m_records[s].clear();
        m_index[s].clear();
    }
    m_pendingUpserts.clear();
}

void ModelContext::closeDatabase()
{
    m_statements.reset();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

ModelContext::OpenResult ModelContext::open(const QString &folder, Clock &clock, const Options &options)
{
    return startOpening(folder, clock, options).finish();
}

ModelContext::Opening ModelContext::startOpening(const QString &folder, Clock &clock, const Options &options)
{
    Opening opening;
    OpenResult &result = opening.m_result;
    QDir().mkpath(folder); // a failure shows when the store is opened

    std::unique_ptr<ModelContext> context(new ModelContext(folder, clock, options));
    const QString name = storeFileName();
    auto refuse = [&opening, &result](const QString &causeKey, const QString &error) {
        result.outcome = OpenOutcome::storeUnavailable;
        result.causeKey = causeKey;
        result.errorText = error;
        Log::line(QStringLiteral("Store: %1; the store was left untouched.").arg(error));
        return std::move(opening);
    };

    // One running instance owns the store. A second one must neither read a store
    // that the first is writing nor, above all, take it for damaged and reset it.
    context->m_lock = std::make_unique<QLockFile>(context->m_path + QStringLiteral(".lock"));
    context->m_lock->setStaleLockTime(0); // stale only when its process is gone
    if (!context->m_lock->tryLock(0)) {
        if (context->m_lock->error() == QLockFile::LockFailedError) {
            result.outcome = OpenOutcome::storeInUse;
            result.errorText = QStringLiteral("%1 is in use by another running instance of the application").arg(name);
            Log::line(QStringLiteral("Store: %1; the store was left untouched.").arg(result.errorText));
            return opening;
        }
        return refuse(VR_KEY("store_cause_folder_not_writable"),
                      QStringLiteral("cannot lock %1 in %2 (the folder is not writable)").arg(name, folder));
    }

    // The store and its companions are plain files of this folder. SQLite would
    // happily open a device or follow a link out of the folder and write its
    // journal beside whatever it points to (a "-journal" beside /dev/null).
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QFileInfo file(context->m_path + suffix);
        if ((file.exists() || file.isSymLink()) && !file.isFile()) {
            return refuse(VR_KEY("store_cause_not_a_file"),
                          QStringLiteral("%1 is not a regular file%2")
                              .arg(file.filePath(), file.isSymLink() ? QStringLiteral(" (a link to %1)").arg(file.symLinkTarget())
                                                                    : QString()));
        }
    }

    // A file that is there but cannot be read or written is the user's to mend, not
    // a damaged store: never reset it.
    const QFileInfo info(context->m_path);
    if (info.exists() && (!info.isReadable() || !info.isWritable())) {
        return refuse(VR_KEY("store_cause_permissions"),
                      QStringLiteral("%1 cannot be read or written (permissions)").arg(context->m_path));
    }

    // SQLite rewrites the "-shm" companion and deletes both companions when it closes
    // a store it could not read; copies keep them as found, for a reset to set aside.
    opening.m_snapshots = context->snapshotCompanions();
    context->startReadingGraph();
    result.context = std::move(context);
    opening.m_reading = true;
    return opening;
}

ModelContext::Opening::Opening(Opening &&other) noexcept
    : m_result(std::move(other.m_result))
    , m_snapshots(std::move(other.m_snapshots))
    , m_reading(std::exchange(other.m_reading, false))
{
    other.m_snapshots.clear();
}

ModelContext::Opening::~Opening()
{
    // An unfinished opening's context goes with its read waited for (discardRecords()).
    m_result.context.reset();
    dropSnapshots();
}

void ModelContext::Opening::dropSnapshots()
{
    for (const QString &copy : std::as_const(m_snapshots)) {
        if (!copy.isEmpty())
            QFile::remove(copy);
    }
    m_snapshots.clear();
}

ModelContext::OpenResult ModelContext::Opening::finish()
{
    OpenResult result = std::move(m_result);
    m_result = OpenResult();
    if (!std::exchange(m_reading, false))
        return result;
    // The copies of the companions are wanted only until the opening is decided.
    auto dropSnapshotsAtEnd = qScopeGuard([this] { dropSnapshots(); });
    std::unique_ptr<ModelContext> context = std::move(result.context);
    auto refuse = [&result](const QString &causeKey, const QString &error) {
        result.outcome = OpenOutcome::storeUnavailable;
        result.causeKey = causeKey;
        result.errorText = error;
        Log::line(QStringLiteral("Store: %1; the store was left untouched.").arg(error));
        return std::move(result);
    };

    Attempt attempt = context->finishOpeningDatabase();
    if (attempt.failure == Failure::none) {
        result.outcome = OpenOutcome::opened;
        result.context = std::move(context);
        return result;
    }
    if (attempt.failure == Failure::stop) {
        context->closeDatabase();
        return refuse(attempt.causeKey, QStringLiteral("cannot open %1: %2").arg(context->m_path, attempt.error));
    }

    Log::line(QStringLiteral("⚠️ SwiftData: Schema mismatch or corruption — resetting database. Error: ") + attempt.error);
    context->closeDatabase();
    context->discardRecords();
    QString moveError;
    if (!context->moveStoreAside(m_snapshots, &result.movedAside, &moveError)) {
        return refuse(VR_KEY("store_cause_cannot_set_aside"),
                      QStringLiteral("cannot move %1 aside: %2").arg(context->m_path, moveError));
    }

    attempt = context->openDatabase();
    if (attempt.failure == Failure::none) {
        result.outcome = OpenOutcome::openedAfterReset;
        context->m_setAsideAtOpen = result.movedAside;
        result.context = std::move(context);
        return result;
    }
    context->closeDatabase();
    result.outcome = OpenOutcome::failedAfterReset;
    result.causeKey = attempt.causeKey;
    result.errorText = QStringLiteral("SwiftData: Critical failure after reset — ") + attempt.error;
    return result;
}

QStringList ModelContext::snapshotCompanions() const
{
    QStringList copies;
    for (const QString &suffix : {QStringLiteral("-shm"), QStringLiteral("-wal")}) {
        const QString original = m_path + suffix;
        const QString copy = QDir(m_folder).filePath(QStringLiteral(".VoskenRarar.opening.sqlite") + suffix);
        QFile::remove(copy);
        copies.append(QFileInfo::exists(original) && QFile::copy(original, copy) ? copy : QString());
    }
    return copies;
}

ModelContext::OpenResult ModelContext::openForApplication(Clock &clock)
{
    Opening opening = startOpening(defaultFolder(), clock, Options());
    return finishForApplication(opening);
}

ModelContext::OpenResult ModelContext::finishForApplication(Opening &opening)
{
    OpenResult result = opening.finish();
    if (result.outcome == OpenOutcome::failedAfterReset)
        qFatal("%s", qUtf8Printable(result.errorText));
    return result;
}

QString ModelContext::userMessage(const OpenResult &result)
{
    switch (result.outcome) {
    case OpenOutcome::opened:
    case OpenOutcome::openedAfterReset:
        return {};
    case OpenOutcome::storeInUse:
        return localized(QStringLiteral("store_in_use_message"));
    case OpenOutcome::storeUnavailable:
    case OpenOutcome::failedAfterReset:
        break;
    }
    // The cause in the interface language; SQLite's own words go to the details. A
    // file of another layout is no matter of disk space or permissions.
    if (result.causeKey == QLatin1String("store_cause_other_layout"))
        return localizedArgs(QStringLiteral("store_other_layout_message"), localized(result.causeKey));
    return localizedArgs(QStringLiteral("store_unavailable_message"),
                         localized(result.causeKey.isEmpty() ? VR_KEY("store_cause_unknown") : result.causeKey));
}

bool ModelContext::moveStoreAside(const QStringList &snapshots, QStringList *moved, QString *error)
{
    const QString stamp = m_clock.now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(m_folder);
    const QStringList suffixes = {QStringLiteral("sqlite"), QStringLiteral("sqlite-shm"), QStringLiteral("sqlite-wal")};

    // One free base name for all three, so they stay together.
    QString base;
    for (int n = 1;; ++n) {
        base = QStringLiteral("VoskenRarar.reset-%1%2").arg(stamp, n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        bool free = true;
        for (const QString &suffix : suffixes)
            free = free && !QFileInfo::exists(dir.filePath(base + QLatin1Char('.') + suffix));
        if (free)
            break;
    }

    QList<QPair<QString, QString>> done;
    for (int i = 0; i < suffixes.size(); ++i) {
        const QString &suffix = suffixes.at(i);
        const QString current = dir.filePath(QStringLiteral("VoskenRarar.") + suffix);
        // A companion is set aside as it was before the failed opening touched it.
        const QString snapshot = i > 0 ? snapshots.value(i - 1) : QString();
        const QString from = snapshot.isEmpty() ? current : snapshot;
        if (!QFileInfo::exists(from))
            continue;
        const QString to = dir.filePath(base + QLatin1Char('.') + suffix);
        QFile file(from);
        if (!file.rename(to)) {
            *error = file.errorString();
            // Put back what was moved: a store half moved is worse than none moved.
            for (const auto &pair : std::as_const(done))
                QFile::rename(pair.second, pair.first);
            moved->clear();
            return false;
        }
        if (from != current)
            QFile::remove(current); // the companion as the failed opening left it
        done.append({current, to});
        moved->append(to);
    }
    return true;
}

ModelContext::Attempt ModelContext::connectDatabase(const QString &connectionName, const QString &path,
                                                   int busyTimeoutMs, bool readOnly)
{
    Attempt attempt;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    if (!db.isValid()) {
        attempt.failure = Failure::stop;
        attempt.error = QStringLiteral("the SQLite driver of Qt is not installed");
        attempt.causeKey = VR_KEY("store_cause_unknown");
        return attempt;
    }
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2")
                             .arg(busyTimeoutMs)
                             .arg(readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open())
        return failedWith(db.lastError());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return failedWith(q.lastError());
    return attempt;
}

ModelContext::Attempt ModelContext::openDatabase()
{
    startReadingGraph();
    return finishOpeningDatabase();
}

void ModelContext::startReadingGraph()
{
    // A new store has nothing to check or read.
    if (!QFileInfo::exists(m_path))
        return;
    m_graphRead = std::make_unique<GraphRead>();
    m_graphRead->future =
        QtConcurrent::run(&ModelContext::readStoredGraph, m_path, m_options.busyTimeoutMs, keptCopyBase());
}

ModelContext::Attempt ModelContext::finishOpeningDatabase()
{
    // The check ran on a connection that cannot write. SQLite applies a "-wal" it
    // finds beside the store as it reads, and a connection that may write copies
    // that "-wal" into the store file when it closes: a "-wal" that is not this
    // store's would rewrite the user's file before it could be set aside. A read-only
    // connection leaves the file exactly as it was found.
    bool fresh = true;
    if (m_graphRead) {
        StoredGraph graph = m_graphRead->future.takeResult();
        m_graphRead.reset();
        fresh = graph.fresh;
        if (graph.attempt.failure != Failure::none)
            return graph.attempt;
        // A table of another layout cannot take this program's saves: it is made
        // again, and only once the file as found is kept.
        if (!graph.otherLayout.isEmpty() && graph.kept.isEmpty()) {
            Attempt attempt;
            attempt.failure = Failure::stop;
            attempt.causeKey = VR_KEY("store_cause_cannot_set_aside");
            attempt.error = QStringLiteral("its tables are not of this program's layout, and the file as found "
                                           "could not be kept: %1")
                                .arg(graph.keptError);
            return attempt;
        }
        if (!fresh) {
            m_idsCanonical = !graph.otherForm;
            makeGraph(graph);
        }
    }

    // The connection that writes, on a store that passed the check (or a new one).
    auto stop = [this](Attempt attempt) {
        // Whatever fails from here is not damage the check missed: never a reset.
        if (attempt.failure == Failure::resettable)
            attempt.failure = Failure::stop;
        discardRecords();
        return attempt;
    };
    Attempt attempt = connectDatabase(m_connectionName, m_path, m_options.busyTimeoutMs, false);
    if (attempt.failure != Failure::none)
        return stop(attempt);
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    withIdFunctions(db);
    {
        QSqlQuery q(db);
        // Debian's SQLite zeroes every page it frees ("secure_delete"): a long title
        // written again, or a task deleted, then costs its size twice over in the
        // "-wal". FAST still clears what is left in the pages that are written
        // anyway, without writing pages only to clear them.
        for (const char *pragma :
             {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA secure_delete = FAST"}) {
            if (!q.exec(QString::fromLatin1(pragma)))
                return stop(failedWith(q.lastError()));
        }
    }
    if (fresh) {
        attempt = createSchema();
        if (attempt.failure != Failure::none)
            return stop(attempt);
    }
    // The rows left out go, and the tables of another layout are made again, now
    // that the file as found is kept. A table made again is needed to save at all;
    // rows left out only have to go before the next save.
    if (m_repair) {
        QSqlError error;
        if (!repair(&error)) {
            if (!m_repair->rebuild.isEmpty()) {
                Attempt failed = failedWith(error);
                if (failed.failure == Failure::resettable || failed.causeKey == QLatin1String("store_cause_unknown"))
                    failed.causeKey = VR_KEY("store_cause_other_layout");
                return stop(failed);
            }
            Log::line(QStringLiteral("Store: the rows left out could not be taken out of %1 yet (%2); saving tries "
                                     "again.")
                          .arg(m_path, describe(error)));
        }
    }

    m_statements = std::make_unique<Statements>(db);
    QString error;
    if (!m_statements->prepare(&error)) {
        m_statements.reset();
        attempt.failure = Failure::stop;
        attempt.error = error;
        attempt.causeKey = VR_KEY("store_cause_unknown");
        return stop(attempt);
    }
    // The session records are read when first wanted, from the file checked above.
    if (!fresh)
        m_sessionRead = std::make_unique<SessionRead>();
    return attempt;
}

void ModelContext::startSessionRead()
{
    if (m_sessionRead->started)
        return;
    m_sessionRead->started = true;
    m_sessionRead->future = QtConcurrent::run(readStoredSessions, m_path, m_options.busyTimeoutMs,
                                              selectSql(specOf("session")));
}

void ModelContext::loadSessions()
{
    if (!m_sessionRead)
        return;
    adoptSessionRows(-1);
    finishSessionAdoption();
}

bool ModelContext::adoptSessionRows(qint64 budgetNs)
{
    SessionRead &read = *m_sessionRead;
    if (!read.stored) {
        if (read.started) {
            read.stored = read.future.result();
        } else {
            RowReader reader(QSqlDatabase::database(m_connectionName, false));
            read.stored = readSessionRows(reader, selectSql(specOf("session")));
        }
        // A damaged page is said as every other read says it; the rows before it stay.
        noteReadError(read.stored->error);
        read.made.reserve(read.stored->rows.size());
    }
    const QList<StoredSession> &rows = read.stored->rows;
    QElapsedTimer elapsed;
    elapsed.start();
    // The clock is read every few rows: a row costs a few microseconds.
    constexpr qsizetype kRowsBetweenChecks = 64;
    while (read.next < rows.size()) {
        const qsizetype end = std::min(rows.size(), read.next + kRowsBetweenChecks);
        for (; read.next < end; ++read.next) {
            const StoredSession &row = rows.at(read.next);
            if (row.id.isNull()) {
                ++read.unusableRows;
                continue;
            }
            auto *session = new Session(row.id, row.startTime, row.durationMinutes, row.completed, nullptr, row.score(),
                                        row.interruptionCount, row.blockedAttemptsCount,
                                        row.blockedSiteAttemptsCount, row.legitimateTimeSeconds,
                                        row.distractedTimeSeconds);
            if (!adopt(session)) {
                ++read.unusableRows;
                continue;
            }
            read.made.append(session);
            // The tasks are loaded already: linking must not count as a change of theirs.
            if (TaskItem *task = find<TaskItem>(row.taskId)) {
                const bool loading = task->m_loading;
                task->m_loading = true;
                session->setTask(task);
                task->m_loading = loading;
            }
        }
        if (budgetNs >= 0 && elapsed.nsecsElapsed() >= budgetNs)
            break;
    }
    return read.next >= rows.size();
}

void ModelContext::finishSessionAdoption()
{
    // Taken first: a reader woken by the signal finds the sessions loaded.
    const std::unique_ptr<SessionRead> read = std::move(m_sessionRead);
    for (Session *session : std::as_const(read->made)) {
        session->m_loading = false;
        session->m_dirty = false;
        session->m_dirtyFields = 0;
    }
    if (read->unusableRows > 0)
        noteUnusableRows(QStringLiteral("%1 in session").arg(read->unusableRows));
    // Rows the read left out: the file as found goes aside (if it has not already),
    // and they go from the file, as the opening's do.
    if (read->stored && read->stored->otherForm)
        m_idsCanonical = false;
    if (read->stored && !read->stored->leftOut.isEmpty()) {
        auto repair = std::make_unique<Repair>();
        repair->leftOut[slot(ModelKind::session)] = read->stored->leftOut;
        keepAsFound(std::move(repair));
        QSqlError error;
        if (m_statements && !this->repair(&error))
            Log::line(QStringLiteral("Store: the rows left out could not be taken out of %1 yet (%2); saving tries "
                                     "again.")
                          .arg(m_path, describe(error)));
    }
    Q_EMIT sessionsAdopted();
}

void ModelContext::adoptSessionsWhenRead()
{
    if (!m_sessionRead || m_sessionRead->adoptionAsked)
        return;
    m_sessionRead->adoptionAsked = true;
    startSessionRead();
    auto *watcher = new QFutureWatcher<StoredSessions>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        adoptSessionSlice();
    });
    watcher->setFuture(m_sessionRead->future);
}

void ModelContext::adoptSessionSlice()
{
    // Gone when a reader made the rest at once, or the records were let go.
    if (!m_sessionRead)
        return;
    // A long-used store's records take milliseconds to make, more on a slow machine or
    // a store used for longer: a slice per turn of the event loop keeps the window
    // drawing and answering in between. A reader that asks before
    // the last slice makes the rest at once (ensureLoaded()), so no one sees a part.
    if (adoptSessionRows(qint64(m_options.sessionSliceMs) * 1'000'000))
        finishSessionAdoption();
    else
        QTimer::singleShot(0, this, &ModelContext::adoptSessionSlice);
}

bool ModelContext::adopt(PersistentModel *r)
{
    r->m_loading = true;
    r->m_new = false;
    r->m_sequence = ++m_nextSequence;
    r->m_context = this;
    r->setParent(this);
    const int s = slot(r->kind());
    if (m_index[s].contains(r->id())) {
        delete r;
        return false;
    }
    m_index[s].insert(r->id(), r);
    m_records[s].append(r);
    return true;
}

ModelContext::Attempt ModelContext::checkSchema(const QSqlDatabase &db, bool *fresh,
                                               QList<QPair<int, QStringList>> *otherLayout)
{
    Attempt attempt;
    QSqlQuery q(db);
    auto fail = [](const QSqlError &error) { return failedWith(error); };

    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return fail(q.lastError());
    const int version = q.value(0).toInt();
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
        return fail(q.lastError());
    QStringList present;
    while (q.next())
        present << q.value(0).toString();
    q.finish();

    *fresh = version == 0 && present.isEmpty();
    if (*fresh)
        return attempt;

    if (version != kSchemaUserVersion) {
        attempt.failure = Failure::resettable;
        attempt.error = QStringLiteral("the store holds schema %1.%2.%3, this version of the application reads %4.%5.%6")
                            .arg(version / 10000)
                            .arg((version / 100) % 100)
                            .arg(version % 100)
                            .arg(kSchemaMajor)
                            .arg(kSchemaMinor)
                            .arg(kSchemaPatch);
        return attempt;
    }
    for (const TableSpec &spec : tables()) {
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(spec.name))))
            return fail(q.lastError());
        QStringList columns;
        while (q.next())
            columns << q.value(1).toString();
        QStringList expected;
        for (const auto &column : spec.columns)
            expected << QString::fromLatin1(column.first);
        if (columns != expected) {
            attempt.failure = Failure::resettable;
            attempt.error = QStringLiteral("the table %1 does not match schema %2.%3.%4")
                                .arg(QLatin1String(spec.name))
                                .arg(kSchemaMajor)
                                .arg(kSchemaMinor)
                                .arg(kSchemaPatch);
            return attempt;
        }
    }

    // The columns are this program's; the constraints its saves rely on may not be (a
    // table written by another tool): the id as the key every save writes by, the
    // foreign keys that carry the delete rules into the file, checked at commit so a
    // save may write records in any order.
    for (int place = 0; place < tables().size(); ++place) {
        const TableSpec &spec = tables().at(place);
        const QLatin1String table(spec.name);
        QStringList faults;
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            return fail(q.lastError());
        for (int column = 0; q.next(); ++column) {
            const bool key = q.value(5).toInt() != 0;
            const QLatin1String declaration(spec.columns.value(column).second);
            const bool shouldBe = declaration.contains(QLatin1String("PRIMARY KEY"));
            if (key != shouldBe)
                faults << (shouldBe ? QStringLiteral("%1 is not its primary key")
                                    : QStringLiteral("%1 is part of its primary key"))
                              .arg(q.value(1).toString());
        }
        if (!q.exec(QStringLiteral("PRAGMA foreign_key_list(%1)").arg(table)))
            return fail(q.lastError());
        QList<ForeignKey> keys;
        while (q.next())
            keys.append({q.value(3).toString(), q.value(2).toString(), q.value(6).toString()});
        const QList<ForeignKey> expectedKeys = foreignKeysOf(spec);
        for (const ForeignKey &key : expectedKeys) {
            if (!keys.contains(key))
                faults << QStringLiteral("%1 has no foreign key to %2 deleting by %3")
                              .arg(key.column, key.parent, key.onDelete);
        }
        for (const ForeignKey &key : std::as_const(keys)) {
            if (!expectedKeys.contains(key))
                faults << QStringLiteral("%1 has a foreign key of its own to %2").arg(key.column, key.parent);
        }
        if (!expectedKeys.isEmpty()) {
            if (!q.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?")))
                return fail(q.lastError());
            q.addBindValue(QString(table));
            if (!q.exec() || !q.next())
                return fail(q.lastError());
            const QString sql = q.value(0).toString();
            if (sql.count(QLatin1String("INITIALLY DEFERRED"), Qt::CaseInsensitive)
                < sql.count(QLatin1String("REFERENCES"), Qt::CaseInsensitive))
                faults << QStringLiteral("its foreign keys are checked at each statement, not at commit");
        }
        q.finish();
        if (!faults.isEmpty() && otherLayout)
            otherLayout->append({place, faults});
    }
    return attempt;
}

ModelContext::Attempt ModelContext::createSchema()
{
    Attempt attempt;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    QStringList statements;
    for (const TableSpec &spec : tables())
        statements << createTableSql(spec, QLatin1String(spec.name));
    statements << indexStatements();
    statements << QStringLiteral("PRAGMA user_version = %1").arg(kSchemaUserVersion);

    QSqlError error;
    if (!execSql(db, "BEGIN", &error)) {
        attempt = failedWith(error);
        attempt.failure = Failure::stop;
        return attempt;
    }
    for (const QString &sql : std::as_const(statements)) {
        if (!q.exec(sql)) {
            error = q.lastError();
            q.finish();
            execSql(db, "ROLLBACK", nullptr);
            return failedWith(error);
        }
    }
    q.finish();
    if (!execSql(db, "COMMIT", &error)) {
        attempt = failedWith(error);
        attempt.failure = Failure::stop;
        execSql(db, "ROLLBACK", nullptr);
    }
    return attempt;
}

ModelContext::StoredGraph ModelContext::readStoredGraph(const QString &path, int busyTimeoutMs, const QString &keepAs)
{
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("vr-graph-reader-%1").arg(++serial);
    StoredGraph graph;
    [&] {
        Attempt &attempt = graph.attempt;
        attempt = connectDatabase(name, path, busyTimeoutMs, true);
        if (attempt.failure != Failure::none)
            return;
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        attempt = checkSchema(db, &graph.fresh, &graph.otherLayout);
        if (attempt.failure != Failure::none || graph.fresh)
            return;

        RowReader q(db);
        // A read that fails part-way leaves nothing: the opening fails as a whole.
        const auto readTable = [&](const char *table, const auto &takeRow) {
            if (q.exec(selectSql(specOf(table)))) {
                while (q.next())
                    takeRow();
            }
            if (!q.lastError().isValid())
                return true;
            attempt = failedWith(q.lastError());
            return false;
        };
        if (!readTable("project", [&] {
                graph.projects.append({q.integer(6), q.uuid(0), q.text(1), q.text(2), q.text(3), q.text(4), q.date(5)});
            }))
            return;
        if (!readTable("project_phase",
                       [&] {
                           graph.phases.append(
                               {q.integer(5), q.uuid(0), q.uuid(4), q.text(1), q.integer(2), q.date(3)});
                       }))
            return;
        if (!readTable("task_item", [&] {
                graph.tasks.append({q.integer(11), q.uuid(0), q.uuid(8), q.uuid(9), q.uuid(10), q.text(1), q.text(2),
                                    q.text(3), q.integer(4), q.optionalDate(5), q.optionalDate(7), q.date(6)});
            }))
            return;
        // Whether an id was in another form, however the reading ends.
        const auto noteOtherForm = qScopeGuard([&] { graph.otherForm = q.sawOtherForm(); });
        if (!readTable("task_resource", [&] {
                graph.resources.append({q.integer(6), q.uuid(0), q.uuid(5), q.text(1), q.text(2),
                                        q.isNull(3) ? std::nullopt : std::optional<QByteArray>(q.bytes(3)),
                                        q.date(4)});
            }))
            return;
        // The session records are read on a worker thread once the store is open.
        // A table of another layout is made again at the opening: the rows of its
        // that reading leaves out must be known by then, the session records' too.
        for (const auto &[place, faults] : std::as_const(graph.otherLayout)) {
            if (place >= kGraphTables)
                continue;
            QSqlError error;
            graph.leftOut[place] = leftOutRows(db, tables().at(place).name, &error);
            if (error.isValid()) {
                attempt = failedWith(error);
                return;
            }
        }
    }();
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    if (graph.attempt.failure == Failure::none && !graph.otherLayout.isEmpty() && !keepAs.isEmpty())
        graph.kept = keepWhole(path, keepAs, &graph.keptError);
    if (graph.attempt.failure != Failure::none) {
        graph.projects.clear();
        graph.phases.clear();
        graph.tasks.clear();
        graph.resources.clear();
    }
    return graph;
}

void ModelContext::makeGraph(StoredGraph &graph)
{
    // Links are made once every record exists; they are kept as ids until then.
    QList<QPair<ProjectPhase *, QUuid>> phaseProject;
    struct TaskLinks { TaskItem *task; QUuid project, phase, parent; };
    QList<TaskLinks> taskLinks;
    QList<QPair<TaskResource *, QUuid>> resourceTask;

    // A row whose id is no UUID, or the same UUID as an earlier row's (another case
    // of it), cannot be told apart from others: it is left out, by its rowid. With
    // the file as found kept aside, it is then taken out of the file and the rest is
    // saved as usual; without, the file is said to be damaged, so that nothing is
    // written over it.
    auto repair = std::make_unique<Repair>();
    for (int place = 0; place < kGraphTables; ++place)
        repair->leftOut[place] = graph.leftOut[place];
    int place = 0;
    const auto take = [&](PersistentModel *record, qint64 rowid) {
        if (record->id().isNull() || m_index[place].contains(record->id())) {
            delete record;
            if (!repair->leftOut[place].contains(rowid))
                repair->leftOut[place].append(rowid);
            return false;
        }
        adopt(record);
        return true;
    };

    for (const StoredProject &row : std::as_const(graph.projects))
        take(new Project(row.id, row.name, row.projectDescription, row.colorHex, row.emoji, row.createdAt),
             row.rowid);

    place = slot(ModelKind::projectPhase);
    phaseProject.reserve(graph.phases.size());
    for (const StoredPhase &row : std::as_const(graph.phases)) {
        auto *phase = new ProjectPhase(row.id, row.name, row.orderIndex, nullptr, row.createdAt);
        if (take(phase, row.rowid))
            phaseProject.append({phase, row.projectId});
    }

    place = slot(ModelKind::taskItem);
    taskLinks.reserve(graph.tasks.size());
    for (const StoredTask &row : std::as_const(graph.tasks)) {
        auto *task = new TaskItem(row.id, row.title, row.taskDescription, TaskStatus::todo, TaskPriority::low,
                                  row.dueDate, row.plannedDate, row.createdAt);
        // The stored texts and numbers as they are, even ones no case reads.
        task->setStatusValue(row.statusValue);
        task->setPriorityValue(row.priorityValue);
        if (take(task, row.rowid))
            taskLinks.append({task, row.projectId, row.phaseId, row.parentId});
    }

    place = slot(ModelKind::taskResource);
    resourceTask.reserve(graph.resources.size());
    for (const StoredResource &row : std::as_const(graph.resources)) {
        auto *resource = new TaskResource(row.id, row.name, row.fileType, std::nullopt, row.createdAt);
        if (row.fileURLData)
            resource->setFileURLData(*row.fileURLData);
        if (take(resource, row.rowid))
            resourceTask.append({resource, row.taskId});
    }
    for (const auto &[table, faults] : std::as_const(graph.otherLayout))
        repair->rebuild.append(table);
    repair->otherLayout = graph.otherLayout;
    const QString kept = graph.kept;
    graph = StoredGraph();

    for (const auto &[phase, projectId] : std::as_const(phaseProject))
        phase->setProject(find<Project>(projectId));
    for (const TaskLinks &links : std::as_const(taskLinks)) {
        links.task->setProject(find<Project>(links.project));
        links.task->setPhase(find<ProjectPhase>(links.phase));
    }
    for (const TaskLinks &links : std::as_const(taskLinks))
        links.task->setParentTask(find<TaskItem>(links.parent));
    for (const auto &[resource, taskId] : std::as_const(resourceTask))
        resource->setTask(find<TaskItem>(taskId));

    for (int s = 0; s < 5; ++s) {
        for (PersistentModel *r : std::as_const(m_records[s])) {
            r->m_loading = false;
            r->m_dirty = false;
            r->m_dirtyFields = 0;
        }
    }
    keepAsFound(std::move(repair), kept);
}

QString ModelContext::keptCopyBase() const
{
    const QString stamp = m_clock.now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return QDir(m_folder).filePath(QStringLiteral("VoskenRarar.original-") + stamp);
}

void ModelContext::keepAsFound(std::unique_ptr<Repair> repair, QString kept)
{
    QStringList leftOut;
    for (int place = 0; place < kGraphTables; ++place) {
        if (!repair->leftOut[place].isEmpty())
            leftOut << QStringLiteral("%1 in %2")
                           .arg(repair->leftOut[place].size())
                           .arg(QLatin1String(tables().at(place).name));
    }
    if (leftOut.isEmpty() && repair->rebuild.isEmpty())
        return;
    QStringList layouts;
    for (const auto &[table, faults] : std::as_const(repair->otherLayout))
        layouts << QStringLiteral("%1 (%2)")
                       .arg(QLatin1String(tables().at(table).name), faults.join(QLatin1String(", ")));
    QStringList what;
    if (!leftOut.isEmpty())
        what << QStringLiteral("rows whose id is not a UUID or repeats another row's, left out: %1")
                    .arg(leftOut.join(QLatin1String(", ")));
    if (!layouts.isEmpty())
        what << QStringLiteral("tables of another layout, made again: %1").arg(layouts.join(QLatin1String("; ")));

    // The file as found goes aside first (once a run: what was found later is in it).
    QString error;
    if (kept.isEmpty())
        kept = m_keptAsFound;
    if (kept.isEmpty())
        kept = keepWhole(m_path, keptCopyBase(), &error);
    if (kept.isEmpty()) {
        // Nothing may be written over rows that could not be kept elsewhere first.
        Log::line(QStringLiteral("Store: a copy of %1 could not be kept (%2).").arg(m_path, error));
        noteUnusableRows(leftOut.join(QLatin1String(", ")));
        return;
    }
    Log::line(QStringLiteral("Store: %1 holds what this program cannot use as it is (%2); the file as found is kept "
                             "whole as %3, and the rest is read and saved as usual.")
                  .arg(m_path, what.join(QLatin1String("; ")), kept));
    const bool told = m_keptAsFound == kept;
    m_keptAsFound = kept;
    if (!told)
        Q_EMIT keptAsFoundChanged();
    if (m_repair) {
        for (int place = 0; place < kGraphTables; ++place)
            m_repair->leftOut[place] += repair->leftOut[place];
    } else {
        m_repair = std::move(repair);
    }
}

bool ModelContext::repair(QSqlError *error)
{
    if (!m_repair)
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!withIdFunctions(db)) {
        *error = QSqlError(QStringLiteral("Unable to repair"), QStringLiteral("no SQLite connection"),
                           QSqlError::ConnectionError);
        return false;
    }

    // Tables are dropped and made again, rows taken out: the delete rules must not
    // act meanwhile. Foreign keys are switched only outside a transaction.
    // A table made again takes its old one's name as it is (views of another tool's
    // that read it then read the new one, where a rename that checks the schema
    // would refuse while the old one is gone).
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"))
        || !q.exec(QStringLiteral("PRAGMA legacy_alter_table = ON"))) {
        *error = q.lastError();
        return false;
    }
    auto pragmasBack = qScopeGuard([&db] {
        QSqlQuery on(db);
        on.exec(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        on.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    });
    if (!execSql(db, "BEGIN", error))
        return false;
    auto failed = [&](QSqlQuery &query) {
        *error = query.lastError();
        query.finish();
        execSql(db, "ROLLBACK", nullptr);
        return false;
    };

    // The rows left out, by rowid, as the opening found them.
    for (int place = 0; place < kGraphTables; ++place) {
        if (m_repair->leftOut[place].isEmpty())
            continue;
        if (!q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QLatin1String(tables().at(place).name))))
            return failed(q);
        for (const qint64 rowid : std::as_const(m_repair->leftOut[place])) {
            q.bindValue(0, rowid);
            if (!q.exec())
                return failed(q);
        }
        q.finish();
    }

    // A table of another layout is made again with this program's, its rows copied as
    // they were read (a missing text as an empty one, a missing number as 0).
    for (const int place : std::as_const(m_repair->rebuild)) {
        const TableSpec &spec = tables().at(place);
        const QLatin1String table(spec.name);
        QStringList names, values;
        for (const auto &column : spec.columns) {
            const QString name = QString::fromLatin1(column.first);
            const QLatin1String declaration(column.second);
            names << name;
            if (name != QLatin1String("id") && declaration.contains(QLatin1String("NOT NULL")))
                values << QStringLiteral("coalesce(%1, %2)")
                              .arg(name, declaration.startsWith(QLatin1String("TEXT")) ? QStringLiteral("''")
                                                                                        : QStringLiteral("0"));
            else
                values << name;
        }
        const QStringList statements = {
            QStringLiteral("DROP TABLE IF EXISTS vr_made_again"),
            createTableSql(spec, QStringLiteral("vr_made_again")),
            QStringLiteral("INSERT OR IGNORE INTO vr_made_again (%1) SELECT %2 FROM %3 ORDER BY rowid")
                .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), table),
            QStringLiteral("DROP TABLE %1").arg(table),
            QStringLiteral("ALTER TABLE vr_made_again RENAME TO %1").arg(table),
        };
        for (const QString &sql : statements) {
            if (!q.exec(sql))
                return failed(q);
        }
    }
    for (QString sql : indexStatements()) {
        if (!q.exec(sql.replace(QLatin1String("CREATE INDEX "), QLatin1String("CREATE INDEX IF NOT EXISTS "))))
            return failed(q);
    }

    // Every id and every link in the one form this program writes, and a link to a
    // record that is not there (its row left out, or never there) none, as it reads.
    for (const IdColumn &id : idColumns()) {
        if (!q.exec(QStringLiteral("UPDATE %1 SET %2 = vr_canonical_id(%2) WHERE %2 IS NOT NULL "
                                   "AND %2 IS NOT vr_canonical_id(%2)")
                        .arg(id.table, id.column)))
            return failed(q);
    }
    for (int place = 0; place < kGraphTables; ++place) {
        const TableSpec &spec = tables().at(place);
        for (const ForeignKey &key : foreignKeysOf(spec)) {
            if (!q.exec(QStringLiteral("UPDATE %1 SET %2 = NULL WHERE %2 IS NOT NULL AND %2 NOT IN (SELECT id FROM %3)")
                            .arg(QLatin1String(spec.name), key.column, key.parent)))
                return failed(q);
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA foreign_key_check")))
        return failed(q);
    if (q.next()) {
        *error = QSqlError(QStringLiteral("Unable to repair"),
                           QStringLiteral("a link of %1 still points to no record").arg(q.value(0).toString()),
                           QSqlError::StatementError);
        q.finish();
        execSql(db, "ROLLBACK", nullptr);
        return false;
    }
    q.finish();
    if (!execSql(db, "COMMIT", error)) {
        execSql(db, "ROLLBACK", nullptr);
        return false;
    }
    m_repair.reset();
    m_idsCanonical = true;
    Log::line(QStringLiteral("Store: %1 holds only what this program reads now.").arg(m_path));
    return true;
}

void ModelContext::noteUnusableRows(const QString &where)
{
    noteStoreError(QSqlError(QStringLiteral("Rows left out"),
                             QStringLiteral("rows whose id is not a UUID or repeats another row's (%1)").arg(where),
                             QSqlError::StatementError, QString::number(kSqliteCorrupt)));
}

bool ModelContext::insert(PersistentModel *record)
{
    if (!record || record->m_deleted)
        return false;
    if (record->m_context == this)
        return true;
    if (record->m_context)
        return false;
    // A stored record with the same id is refused as before: the stored ones first.
    ensureLoaded(record->kind());
    const int s = slot(record->kind());
    if (m_index[s].contains(record->id()))
        return false;

    // A record that takes the id of one deleted but not yet saved replaces its row:
    // the pending deletion of that row must not remove the new record after it is written.
    m_pendingDeletes.removeIf([&](const QPair<ModelKind, QUuid> &d) { return d.first == record->kind() && d.second == record->id(); });

    record->m_context = this;
    record->m_new = true;
    record->m_sequence = ++m_nextSequence;
    record->setParent(this);
    m_index[s].insert(record->id(), record);
    m_records[s].append(record);
    m_pendingUpserts.insert(record);
    markChanged(record->kind());

    const QList<PersistentModel *> linked = record->linkedRecords();
    for (PersistentModel *other : linked) {
        if (other && !other->m_context)
            insert(other);
    }
    return true;
}

void ModelContext::deleteRecord(PersistentModel *record)
{
    if (!record || record->m_context != this || record->m_deleted)
        return;
    // A task's sessions go with it, and their ids are announced with it.
    ensureLoaded(ModelKind::session);

    // Everything the cascade rules take along, each record once.
    QList<PersistentModel *> doomed;
    QSet<PersistentModel *> seen;
    QList<PersistentModel *> stack{record};
    while (!stack.isEmpty()) {
        PersistentModel *r = stack.takeLast();
        if (!r || seen.contains(r) || r->m_deleted)
            continue;
        seen.insert(r);
        doomed.append(r);
        const QList<PersistentModel *> targets = r->cascadeTargets();
        for (auto it = targets.crbegin(); it != targets.crend(); ++it)
            stack.append(*it);
    }

    QList<QUuid> ids;
    ids.reserve(doomed.size());
    for (PersistentModel *r : std::as_const(doomed))
        ids.append(r->id());
    for (PersistentModel *r : std::as_const(doomed))
        m_leaving.insert(r);
    Q_EMIT objectsAboutToBeDeleted(ids);
    for (PersistentModel *r : std::as_const(doomed))
        m_leaving.remove(r);

    // A holder may have deleted some of them already in answer to the announcement.
    doomed.removeIf([](PersistentModel *r) { return r->m_deleted || !r->m_context; });

    ModelKinds kinds;
    for (PersistentModel *r : std::as_const(doomed))
        r->detachForDeletion();
    QSet<int> touchedSlots;
    for (PersistentModel *r : std::as_const(doomed)) {
        r->detachQuietly();
        r->m_deleted = true;
        const int s = slot(r->kind());
        touchedSlots.insert(s);
        m_index[s].remove(r->id());
        m_pendingUpserts.remove(r);
        m_pendingDeletes.append({r->kind(), r->id()});
        kinds |= r->kind();
    }
    for (int s : std::as_const(touchedSlots))
        m_records[s].removeIf([](PersistentModel *r) { return r->m_deleted; });
    for (PersistentModel *r : std::as_const(doomed))
        r->deleteLater();
    markChanged(kinds);
}

void ModelContext::insert(const AppUsageSession &usage)
{
    if (m_pendingUsageIds.contains(usage.id))
        return;
    m_pendingUsageIds.insert(usage.id);
    m_pendingUsage.append(usage);
    markChanged(ModelKind::appUsageSession);
}

QList<AppUsageSession> ModelContext::appUsageSessions(const std::optional<QDateTime> &from,
                                                      const std::optional<QDateTime> &to) const
{
    QSqlError error;
    QList<AppUsageSession> out = AppUsageRangeReader::collect(m_statements ? &m_statements->readUsage : nullptr,
                                                              m_pendingUsage, m_pendingUsageIds, from, to,
                                                              Qt::LocalTime, &error);
    const_cast<ModelContext *>(this)->noteReadError(error);
    return out;
}

void ModelContext::noteReadError(const QSqlError &error)
{
    // A damaged page met on the way is said, never passed over in silence.
    if (error.isValid() && isDamage(sqliteCode(error)))
        noteStoreError(error);
}

AppUsageRangeReader ModelContext::usageRangeReader() const
{
    return AppUsageRangeReader(m_statements ? m_path : QString(), m_options.busyTimeoutMs, m_pendingUsage);
}

bool ModelContext::hasChanges() const
{
    return !m_pendingUpserts.isEmpty() || !m_pendingDeletes.isEmpty() || !m_pendingUsage.isEmpty();
}

bool ModelContext::save()
{
    if (!hasChanges())
        return true;
    if (!m_statements) {
        m_lastSaveError = QStringLiteral("the store is not open");
        return false;
    }
    if (m_saveProblem && m_saveProblem->damaged) {
        // A damaged file is not written over: the changes stay in memory.
        m_lastSaveError = m_saveProblem->error;
        return false;
    }
    QSqlError error;
    if (!repair(&error) || !writePending(&error)) {
        m_lastSaveError = describe(error);
        noteStoreError(error);
        // Tried again a little later, whoever asked for this save.
        if (m_autosaveTimer && !m_autosaveTimer->isActive() && !(m_saveProblem && m_saveProblem->damaged))
            m_autosaveTimer->start(m_options.autosaveDelayMs * 5);
        return false;
    }
    for (PersistentModel *r : std::as_const(m_pendingUpserts)) {
        r->m_new = false;
        r->m_dirty = false;
        r->m_dirtyFields = 0;
    }
    m_pendingUpserts.clear();
    m_pendingDeletes.clear();
    m_pendingUsage.clear();
    m_pendingUsageIds.clear();
    m_lastSaveError.clear();
    if (m_autosaveTimer)
        m_autosaveTimer->stop();
    clearSaveProblem();
    Q_EMIT didSave();
    return true;
}

void ModelContext::noteStoreError(const QSqlError &error)
{
    const int code = sqliteCode(error);
    SaveProblem problem{causeKeyFor(code), describe(error), isDamage(code)};
    if (m_saveProblem && m_saveProblem->damaged)
        return; // nothing is written any more; the first word on it stands
    if (m_saveProblem && m_saveProblem->causeKey == problem.causeKey && !problem.damaged) {
        m_saveProblem->error = problem.error; // the same trouble again: said once
        return;
    }
    if (problem.damaged) {
        Log::line(QStringLiteral("Store: %1 is damaged (%2); nothing more is written to it while the application runs, "
                                 "the changes are kept in memory.")
                      .arg(m_path, problem.error));
        if (m_autosaveTimer)
            m_autosaveTimer->stop();
    } else {
        Log::line(QStringLiteral("Store: the changes could not be saved (%1); they are kept and saved again shortly.")
                      .arg(problem.error));
    }
    m_saveProblem = problem;
    Q_EMIT saveProblemChanged();
}

void ModelContext::clearSaveProblem()
{
    if (!m_saveProblem)
        return;
    Log::line(QStringLiteral("Store: the pending changes were saved."));
    m_saveProblem.reset();
    Q_EMIT saveProblemChanged();
}

bool ModelContext::writePending(QSqlError *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!execSql(db, "BEGIN", error))
        return false;
    auto abort = [&](QSqlQuery &q) {
        *error = q.lastError();
        q.finish();
        execSql(db, "ROLLBACK", nullptr);
        return false;
    };
    // Ids are written in one form, lower case without braces. A store written by
    // another tool may hold another (upper case, say), as the reads found: its rows
    // are rewritten to this form, in the save's transaction, before rows are written
    // by id; the foreign keys are checked at commit, when all agree again. A text
    // that is no id at all is left as it is (its row is not read). Usage records are
    // neither linked nor written by id.
    if (!m_idsCanonical) {
        QSqlQuery q(db);
        for (const IdColumn &id : idColumns()) {
            if (!q.exec(QStringLiteral("UPDATE %1 SET %2 = vr_canonical_id(%2) WHERE %2 IS NOT NULL AND "
                                       "vr_canonical_id(%2) IS NOT NULL AND %2 <> vr_canonical_id(%2)")
                            .arg(id.table, id.column)))
                return abort(q);
            q.finish();
        }
    }
    // Rows first, deletions after: a record moved away from a deleted owner must
    // already point elsewhere when the owner's cascade runs in SQL.
    // In the order the records were inserted, so the file gives them back in it.
    QList<PersistentModel *> upserts(m_pendingUpserts.cbegin(), m_pendingUpserts.cend());
    std::sort(upserts.begin(), upserts.end(),
              [](const PersistentModel *a, const PersistentModel *b) { return a->m_sequence < b->m_sequence; });
    for (PersistentModel *r : std::as_const(upserts)) {
        const int s = slot(r->kind());
        const QVariantList values = rowValues(r);
        // A stored record has only the fields that changed written (never its id):
        // a long title stays where it is in the file when the planned day changes.
        if (!r->m_new) {
            const quint32 fields = r->m_dirtyFields & ((quint32(1) << values.size()) - 1) & ~quint32(1);
            if (fields == 0)
                continue;
            QSqlQuery *update = m_statements->update(s, fields, error);
            if (!update) {
                execSql(db, "ROLLBACK", nullptr);
                return false;
            }
            int place = 0;
            for (int column = 1; column < values.size(); ++column) {
                if (fields & quint32(1) << column)
                    update->bindValue(place++, values.at(column));
            }
            update->bindValue(place, values.at(0));
            if (!update->exec())
                return abort(*update);
            const int changed = update->numRowsAffected();
            update->finish();
            if (changed > 0)
                continue;
            // The row is no longer in the file (another program took it out): written whole.
        }
        QSqlQuery &q = m_statements->upsert[s];
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        if (!q.exec())
            return abort(q);
        q.finish();
    }
    for (const auto &[kind, id] : std::as_const(m_pendingDeletes)) {
        QSqlQuery &q = m_statements->remove[slot(kind)];
        q.bindValue(0, idValue(id));
        if (!q.exec())
            return abort(q);
        q.finish();
    }
    QSqlQuery &usage = m_statements->insertUsage;
    for (const AppUsageSession &u : std::as_const(m_pendingUsage)) {
        usage.bindValue(0, idValue(u.id));
        usage.bindValue(1, textValue(u.bundleID));
        usage.bindValue(2, textValue(u.appName));
        usage.bindValue(3, dateValue(u.startTime));
        usage.bindValue(4, dateValue(u.endTime));
        usage.bindValue(5, qint64(u.durationSeconds));
        usage.bindValue(6, textValue(u.category));
        if (!usage.exec())
            return abort(usage);
        usage.finish();
    }
    if (!execSql(db, "COMMIT", error)) {
        execSql(db, "ROLLBACK", nullptr);
        return false;
    }
    m_idsCanonical = true;
    return true;
}

void ModelContext::noteChanged(PersistentModel *record)
{
    m_pendingUpserts.insert(record);
    markChanged(record->kind());
}

void ModelContext::noteListChanged(PersistentModel *record)
{
    markChanged(record->kind());
}

void ModelContext::markChanged(ModelKinds kinds)
{
    if (!kinds)
        return;
    m_changedKinds |= kinds;
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(this, &ModelContext::deliverChanges, Qt::QueuedConnection);
    }
    if (m_autosaveTimer && !m_autosaveTimer->isActive() && hasChanges())
        m_autosaveTimer->start(m_options.autosaveDelayMs);
}

void ModelContext::deliverChanges()
{
    m_deliveryPosted = false;
    const ModelKinds kinds = m_changedKinds;
    m_changedKinds = {};
    if (kinds)
        Q_EMIT objectsChanged(kinds);
}

} // namespace vr
