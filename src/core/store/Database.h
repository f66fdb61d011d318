#pragma once
// One connection to a unit's database (SQLite file or PostgreSQL database), the table names of
// the session, checked statements with bound values, and the one-at-a-time write transaction.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/schema/Schema.h"
#include "core/store/Record.h"
#include "core/store/TableNames.h"

struct sqlite3;

namespace zborn {

class ServerWatch;

enum class Engine { Sqlite, Postgres };

struct ConnectionParams {
    Engine engine = Engine::Sqlite;
    QString dataDir;  // SQLite: the folder of the unit database files
    QString alias;    // unit number: the SQLite file name or the PostgreSQL database
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString applicationName = QStringLiteral("USER");
    int connectTimeout = 10;     // seconds a PostgreSQL connection may take
    int statementTimeout = 120;  // seconds a statement may wait for the server (0: no bound)
    int keepAlive = 30;          // seconds of silence before TCP probes the server (0: never)
    QString serverName = QStringLiteral("ACC");  // the server's name in messages
};

// A failed statement: the operation's name and the driver's text.
class StoreError : public std::runtime_error {
public:
    StoreError(QString operation, QString driverText);
    const QString& operation() const { return operation_; }
    const QString& driverText() const { return driverText_; }
    // A Czech message for the user.
    QString userMessage() const;

private:
    QString operation_;
    QString driverText_;
};

// Why a connection could not be opened: no server listening, a server that accepts and never
// answers, a refused login, a missing database.
enum class OpenFailure {
    None,
    NoDriver,
    ServerDown,
    NoAnswer,
    LoginRefused,
    NoDatabase,
    NotADatabase
};

// The Czech message of a failed open, with the driver's text as its detail.
QString openFailureMessage(OpenFailure failure, const ConnectionParams& params,
                           const QString& detail);
// The login libpq uses for a connection: PGUSER, otherwise the operating-system user.
QString postgresLogin();

// A statement prepared once per connection and kept for its text; lent to one reader at a time.
struct CachedStatement {
    explicit CachedStatement(QSqlQuery query) : q(std::move(query)) {}
    QSqlQuery q;
    bool lent = false;
};

// The rows of a statement run by Database::exec. The prepared statement goes back to the
// connection's cache when this goes away, so a reader never holds more than its own statement.
class Rows {
public:
    Rows() = default;
    explicit Rows(std::shared_ptr<CachedStatement> statement);
    Rows(Rows&& other) noexcept = default;
    Rows& operator=(Rows&& other) noexcept;
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    ~Rows();

    bool next() { return s_->q.next(); }
    QVariant value(int i) const { return s_->q.value(i); }
    QVariant value(const QString& name) const { return s_->q.value(name); }
    QSqlRecord record() const { return s_->q.record(); }
    int numRowsAffected() const { return s_->q.numRowsAffected(); }
    QSqlQuery& query() { return s_->q; }

private:
    void release();
    std::shared_ptr<CachedStatement> s_;
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing unit database. `create` makes a new SQLite file (refused when one exists).
    OpenFailure open(const ConnectionParams& params, QString* detail, bool create = false);
    void close();
    bool isOpen() const;

    Engine engine() const { return params_.engine; }
    const ConnectionParams& params() const { return params_; }
    QSqlDatabase& sql() { return db_; }

    TableNames& names() { return names_; }
    const TableNames& names() const { return names_; }
    // The session's name of a table by its prefix ("SOR" -> "SOR0001").
    QString t(const char* prefix) const { return names_.name(prefix); }

    // Runs a statement; "{SOR}" in the text stands for the session's name of that table.
    // Every value is bound; a statement with values is prepared once per connection and reused.
    // Throws StoreError naming `op`.
    Rows exec(const QString& sqlText, const QVariantList& binds = {}, const char* op = "");
    std::vector<Record> select(const QString& sqlText, const QVariantList& binds = {},
                               const char* op = "");
    std::optional<Record> selectOne(const QString& sqlText, const QVariantList& binds = {},
                                    const char* op = "");
    QVariant scalar(const QString& sqlText, const QVariantList& binds = {}, const char* op = "");

    // One record by the table prefix; text values are cut to their field's width, booleans,
    // dates and times stored as the engine keeps them. Returns the auto-increment value or 0.
    qint64 insert(const char* prefix, const QVariantMap& values, const char* op = "");
    // Updates the records matching `where` (fields and "?"); returns the count.
    int update(const char* prefix, const QVariantMap& values, const QString& where,
               const QVariantList& whereBinds, const char* op = "");
    int remove(const char* prefix, const QString& where, const QVariantList& whereBinds,
               const char* op = "");

    // Write transactions. Only one at a time: begin() while one is open throws. On SQLite the
    // transaction takes the write lock at once, so what it reads stays as read until commit.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    // Bulk loading (demo data, imports into a new unit) may trade durability for speed; the
    // normal setting is durable commits.
    void setDurableCommits(bool durable);

    // " FOR UPDATE" on PostgreSQL, empty on SQLite (its write lock is already held).
    QString forUpdate() const;
    // A name column in Czech alphabetical order ("ch" after "h"), for ORDER BY and comparisons;
    // key columns keep their byte order.
    QString nameOrder(const QString& field) const { return nameOrderFor(params_.engine, field); }
    static QString nameOrderFor(Engine engine, const QString& field);

    // The value as the engine stores it for a field of this type.
    QVariant toStored(const FieldDef& field, const QVariant& value) const;

    // Whether a server-side function of that (lower-case) name exists in the unit database on
    // PostgreSQL; asked once per connection, always false on SQLite. `forgetRoutines` after
    // installing one.
    bool hasRoutine(const QString& name);
    void forgetRoutines() { routines_.clear(); }

private:
    // Prepared once per statement text and connection, then only executed: on PostgreSQL one
    // round trip instead of PREPARE, EXECUTE and DEALLOCATE.
    std::shared_ptr<CachedStatement> runCached(const QString& sqlText, const QVariantList& binds,
                                               const char* op);
    std::shared_ptr<CachedStatement> runDirect(const QString& sqlText, const char* op);

    QSqlDatabase db_;
    // Several statements of one text when readers of it overlap.
    QHash<QString, std::vector<std::shared_ptr<CachedStatement>>> cache_;
    int cachedCount_ = 0;
    QString connectionName_;
    ConnectionParams params_;
    TableNames names_;
    bool inTransaction_ = false;
    QHash<QString, bool> routines_;
    // SQLite: a shared lock on the unit's lock file while open, so that a restore can tell that
    // a station is connected.
    int stationLock_ = -1;
    // PostgreSQL: ends a statement's wait for a server that stopped answering.
    std::unique_ptr<ServerWatch> watch_;
    // The statement failed because the server did not answer in time: the connection is gone.
    [[noreturn]] void serverSilent(const char* op);
};

// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db) : db_(db) { db_.begin(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

// The SQLite file of a unit alias in the data folder.
QString sqliteFileFor(const QString& dataDir, const QString& alias);
// Registers the Czech collation that name columns of a unit use on a raw SQLite handle.
bool registerCzechCollation(sqlite3* handle);
// The lock file beside it: shared by every open station, exclusive during a restore.
QString sqliteLockFileFor(const QString& dataDir, const QString& alias);
// A unit alias or table suffix must be a plain name: letters and digits only.
bool isValidUnitName(const QString& name);

}  // namespace zborn
