/*
 * Opens and runs one unit's database, either an SQLite file or a PostgreSQL database, behind a
 * single Database object that callers use through exec, select, insert, update, remove and
 * explicit transactions. SQLite units take a shared lock on a side file and use a Czech collation
 * registered on the raw handle. PostgreSQL opens are followed, on failure, by probes that tell a
 * missing server, a silent server, a refused login and a missing database apart. Statements with
 * values are prepared once per expanded text and kept in per-text pools that Rows hands back on
 * release. A ServerWatch thread shuts the socket when PostgreSQL stays silent past
 * statement_timeout plus a grace, and serverSilent turns that into a StoreError.
 */
#include "core/store/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/socket.h>

#include <QAtomicInt>
#include <QCollator>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/schema/Schema.h"

namespace zborn {

// Declared ahead so that the helper in the anonymous namespace below can call it.
bool registerCzechCollation(sqlite3* h);

namespace {
// Seconds the program waits for an answer beyond the server's own statement_timeout, which ends
// a long statement cleanly when the server still works.
constexpr int kWatchGrace = 2;
}  // namespace

namespace {

// Gives each Database its own Qt connection name, because Qt keys connections by name and two
// objects sharing one would share the connection.
QAtomicInt connectionCounter;

// Quotes a value for Qt's PostgreSQL connect options by escaping backslashes and quotes and
// dropping semicolons; for example a'b;c becomes 'a\'bc'.
QString quoteConnValue(const QString& v) {
    QString q = v;
    q.replace(u'\\', QLatin1String("\\\\"));
    q.replace(u'\'', QLatin1String("\\'"));
    q.remove(u';');  // Qt splits connection options at semicolons
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Prefers the server's own text and falls back to the driver's text when the server gave none.
QString driverText(const QSqlError& e) {
    QString t = e.databaseText();
    if (t.isEmpty()) {
        t = e.driverText();
    }
    return t.trimmed();
}

// Czech order for SQLite: ties broken by the code points, so that the order is total and an index
// over it stays consistent.
int compareCzech(void* collator, int lengthA, const void* a, int lengthB, const void* b) {
    // The collation is registered as SQLITE_UTF16, so the lengths arrive in bytes and halving them
    // gives the count of UTF-16 code units.
    const QStringView va(static_cast<const char16_t*>(a), lengthA / 2);
    const QStringView vb(static_cast<const char16_t*>(b), lengthB / 2);
    const int c = static_cast<QCollator*>(collator)->compare(va, vb);
    return c != 0 ? c : va.compare(vb);
}

void dropCollator(void* collator) {
    delete static_cast<QCollator*>(collator);
}

// Works only when the driver's handle is reported as a sqlite3 pointer; with any other driver no
// collation is set and false is returned.
bool registerCzechOnDriver(QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        return false;
    }
    return zborn::registerCzechCollation(*static_cast<sqlite3* const*>(handle.data()));
}

}  // namespace

bool registerCzechCollation(sqlite3* h) {
    if (!h) {
        return false;
    }
    // The collator is owned by SQLite from here on and is freed through dropCollator when the
    // collation is replaced or the connection closes.
    auto* collator = new QCollator(QLocale(QLocale::Czech, QLocale::Czechia));
    return sqlite3_create_collation_v2(h, "CZECH", SQLITE_UTF16, collator, compareCzech,
                                       dropCollator) == SQLITE_OK;
}

namespace {

// Absent means nothing accepted the connection or it dropped, Silent means it is still connected
// but sent no byte, and Answers means some byte arrived.
enum class ServerProbe { Absent, Silent, Answers };

// Whether a PostgreSQL server listens at the address: a TCP connection and the one-byte answer
// every server gives to an SSL request, each within the connection's timeout.
// `waited` is how long the failed connection already took: a server that let it run out its
// timeout gets only a short second chance.
ServerProbe probeServer(const ConnectionParams& p, qint64 waited) {
    // The wait is the connect timeout (at least 2 s) minus what the failed open already used, but
    // never below 500 ms; with a timeout of 10 s, 9800 ms already spent gives 500 ms, and 100 ms
    // spent gives 9900 ms.
    const int waitMs = int(std::max<qint64>(500, std::max(2, p.connectTimeout) * 1000 - waited));
    QTcpSocket socket;
    socket.connectToHost(p.host, quint16(p.port));
    if (!socket.waitForConnected(waitMs)) {
        return ServerProbe::Absent;
    }
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    // An 8-byte message: its length followed by the request code, both written big-endian as
    // QDataStream does by default.
    out << qint32(8) << qint32(80877103);
    socket.write(request);
    socket.waitForBytesWritten(waitMs);
    // Bytes that have already arrived count as an answer without waiting again; a socket that
    // closed instead of answering counts as Absent.
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs)) {
        return socket.state() == QAbstractSocket::ConnectedState ? ServerProbe::Silent
                                                                 : ServerProbe::Absent;
    }
    return ServerProbe::Answers;
}

}  // namespace

// This is the name libpq would log in with: PGUSER, otherwise the effective user's account name,
// otherwise the USER variable. It is used in the LoginRefused message.
QString postgresLogin() {
    const QString user = qEnvironmentVariable("PGUSER");
    if (!user.isEmpty()) {
        return user;
    }
    const struct passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : qEnvironmentVariable("USER");
}

// Builds the user's message for each failure and appends the driver's detail on a new line when
// there is one; None gives an empty string.
QString openFailureMessage(OpenFailure failure, const ConnectionParams& p, const QString& detail) {
    const QString server = p.serverName + u'@' + p.host;
    QString text;
    switch (failure) {
        case OpenFailure::None:
            return {};
        case OpenFailure::NoDriver:
            text = QStringLiteral("Nelze spustit Server");
            break;
        case OpenFailure::ServerDown:
            text = QStringLiteral("Aplikační server %1 není dostupný (port %2).")
                       .arg(server)
                       .arg(p.port);
            break;
        case OpenFailure::NoAnswer:
            text = QStringLiteral(
                       "Aplikační server %1 (port %2) přijal spojení, ale do %3 s neodpověděl.")
                       .arg(server)
                       .arg(p.port)
                       .arg(std::max(2, p.connectTimeout));
            break;
        case OpenFailure::LoginRefused:
            text = QStringLiteral(
                       "Aplikační server %1 (port %2) odmítl přihlášení uživatele %3. Zkontrolujte "
                       "jméno a heslo (PGUSER, PGPASSWORD, ~/.pgpass).")
                       .arg(server)
                       .arg(p.port)
                       .arg(postgresLogin());
            break;
        case OpenFailure::NoDatabase:
        case OpenFailure::NotADatabase:
            text = QStringLiteral("Nelze spustit Server [session]");
            break;
    }
    return detail.isEmpty() ? text : text + u'\n' + detail;
}

// Appends the engine's Czech collation to a column for ORDER BY: the ICU collation on PostgreSQL,
// the CZECH one registered here on SQLite.
QString Database::nameOrderFor(Engine engine, const QString& field) {
    return field + (engine == Engine::Postgres ? QStringLiteral(" COLLATE \"cs-CZ-x-icu\"")
                                               : QStringLiteral(" COLLATE CZECH"));
}

// what() carries "operation: text" for logs, while userMessage() formats both parts for the user.
StoreError::StoreError(QString operation, QString text)
    : std::runtime_error((operation + QStringLiteral(": ") + text).toStdString()),
      operation_(std::move(operation)),
      driverText_(std::move(text)) {}

QString StoreError::userMessage() const {
    return QStringLiteral("Chyba databáze při operaci %1:\n%2").arg(operation_, driverText_);
}

QString sqliteFileFor(const QString& dataDir, const QString& alias) {
    return QDir(dataDir).filePath(alias + QStringLiteral(".db"));
}

QString sqliteLockFileFor(const QString& dataDir, const QString& alias) {
    return QDir(dataDir).filePath(alias + QStringLiteral(".lock"));
}

// Allows 1 to 8 ASCII letters or digits, so an alias adds no separator or dot to the file names
// built from it.
bool isValidUnitName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    return re.match(name).hasMatch();
}

// Bounds a statement's wait for the server from this side: a server that stopped (or whose
// machine froze) never sends the cancel its own statement_timeout would; TCP keeps the
// connection up because the server's kernel still answers. When the bound passes, the socket is
// shut down and the driver's blocked wait ends with an error.
class ServerWatch {
public:
    // thread_ is declared last, so it starts only after every other member is initialised.
    ServerWatch(int socket, int seconds)
        : socket_(socket), wait_(seconds), thread_([this] { run(); }) {}
    // Sets quit_ under the lock and wakes run() before joining, so the thread cannot stay parked
    // in a wait.
    ~ServerWatch() {
        {
            std::lock_guard<std::mutex> l(m_);
            quit_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    // Each arm restarts the full bound from now; arming again while a statement is running would
    // extend the deadline.
    void arm() {
        std::lock_guard<std::mutex> l(m_);
        deadline_ = std::chrono::steady_clock::now() + wait_;
        armed_ = true;
        cv_.notify_all();
    }
    // True once the bound has passed on this connection: it is of no use any more.
    bool disarm() {
        std::lock_guard<std::mutex> l(m_);
        armed_ = false;
        return fired_;
    }

private:
    // Sleeps until armed, then until the deadline; a wake caused by disarm or quit sends it round
    // the loop again to re-check the flags under the lock.
    void run() {
        std::unique_lock<std::mutex> l(m_);
        while (!quit_) {
            if (!armed_) {
                cv_.wait(l);
            } else if (std::chrono::steady_clock::now() >= deadline_) {
                ::shutdown(socket_, SHUT_RDWR);
                fired_ = true;
                armed_ = false;
            } else {
                cv_.wait_until(l, deadline_);
            }
        }
    }

    int socket_;
    std::chrono::seconds wait_;
    std::mutex m_;
    std::condition_variable cv_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    bool fired_ = false;
    bool quit_ = false;
    std::thread thread_;  // last: started when the rest is ready
};

namespace {

// Armed for one statement; `silent` tells whether the server let it wait beyond the bound.
class Watched {
public:
    explicit Watched(ServerWatch* w) : w_(w) {
        if (w_) {
            w_->arm();
        }
    }
    // silent() may already have been called on the error path; disarming again is harmless.
    ~Watched() { silent(); }
    bool silent() { return w_ && w_->disarm(); }

private:
    ServerWatch* w_;
};

}  // namespace

// Clears inTransaction_ before throwing, so that close(), rollback() and Transaction's destructor
// send no ROLLBACK over the shut socket.
void Database::serverSilent(const char* op) {
    const bool pending = inTransaction_;
    inTransaction_ = false;
    QString text = QStringLiteral(
                       "Aplikační server %1@%2 (port %3) neodpověděl do %4 s; spojení se serverem "
                       "bylo ukončeno.")
                       .arg(params_.serverName, params_.host)
                       .arg(params_.port)
                       .arg(params_.statementTimeout + kWatchGrace);
    // A COMMIT that went unanswered may or may not have been applied by the server, so the user is
    // asked to check; any other pending statement means the change is lost.
    if (pending && qstrcmp(op, "commit") == 0) {
        text += QStringLiteral(
            "\nNelze zjistit, zda server rozpracovanou změnu zapsal: zapíše ji celou, nebo vůbec. "
            "Ověřte ji po obnovení spojení.");
    } else if (pending) {
        text += QStringLiteral("\nRozpracovaná změna nebyla zapsána.");
    }
    throw StoreError(QString::fromLatin1(op), text);
}

Database::Database()
    : connectionName_(QStringLiteral("zborn-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() {
    close();
}

// Calls close() first, so a reused object drops its previous connection, lock and caches; every
// failure goes through fail, which closes again and leaves nothing half open.
OpenFailure Database::open(const ConnectionParams& params, QString* detail, bool create) {
    close();
    params_ = params;
    auto fail = [&](OpenFailure f, const QString& text) {
        if (detail) {
            *detail = text;
        }
        close();
        return f;
    };
    if (!isValidUnitName(params.alias)) {
        return fail(OpenFailure::NoDatabase,
                    QStringLiteral("Neplatné označení skladu '%1'.").arg(params.alias));
    }
    if (params.engine == Engine::Sqlite) {
        const QString file = sqliteFileFor(params.dataDir, params.alias);
        if (!create && !QFileInfo::exists(file)) {
            return fail(
                OpenFailure::NoDatabase,
                QStringLiteral("Databáze skladu %1 neexistuje (%2).").arg(params.alias, file));
        }
        if (create) {
            // The unit holds the whole business and the users' password hashes: the owner's only.
            if (!QFileInfo::exists(params.dataDir)) {
                // Only a data folder created here is restricted to its owner; an existing folder
                // keeps its mode.
                QDir().mkpath(params.dataDir);
                ::chmod(QFile::encodeName(params.dataDir).constData(), 0700);
            }
            // The file is created with mode 0600 before the driver opens it, so it exists with
            // owner-only access from the start.
            const int fd =
                ::open(QFile::encodeName(file).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0) {
                return fail(
                    OpenFailure::NoDatabase,
                    QStringLiteral("Databázi skladu %1 nelze založit (%2): %3")
                        .arg(params.alias, file, QString::fromLocal8Bit(std::strerror(errno))));
            }
            ::close(fd);
        }
        // A shared, non-blocking flock lets any number of stations open the unit together, but
        // fails at once while something holds the lock exclusively, which the message reports as a
        // restore in progress.
        stationLock_ = ::open(QFile::encodeName(sqliteLockFileFor(params.dataDir, params.alias)),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (stationLock_ < 0 || ::flock(stationLock_, LOCK_SH | LOCK_NB) != 0) {
            return fail(OpenFailure::NoDatabase,
                        QStringLiteral("Databáze skladu %1 se právě obnovuje ze zálohy nebo je "
                                       "nepřístupná (%2).")
                            .arg(params.alias, QString::fromLocal8Bit(std::strerror(errno))));
        }
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        if (!db_.isValid()) {
            return fail(OpenFailure::NoDriver, QStringLiteral("Chybí ovladač databáze SQLite."));
        }
        db_.setDatabaseName(file);
        // 30000 ms is how long SQLite retries a locked database before a statement fails as busy.
        db_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db_.open()) {
            return fail(OpenFailure::NoDatabase, driverText(db_.lastError()));
        }
        if (!registerCzechOnDriver(db_)) {
            return fail(OpenFailure::NoDriver,
                        QStringLiteral("Nelze nastavit české řazení databáze SQLite."));
        }
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next()) {
            return fail(
                OpenFailure::NotADatabase,
                QStringLiteral("Soubor %1 není databáze: %2").arg(file, driverText(q.lastError())));
        }
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        q.exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        return OpenFailure::None;
    }

    db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName_);
    if (!db_.isValid()) {
        return fail(OpenFailure::NoDriver, QStringLiteral("Chybí ovladač databáze PostgreSQL."));
    }
    // Credentials come only from libpq's own sources (PGUSER, PGPASSWORD, ~/.pgpass, services).
    QString options = QStringLiteral("application_name=%1;connect_timeout=%2")
                          .arg(quoteConnValue(params.applicationName))
                          .arg(std::max(2, params.connectTimeout));
    // For example, keepAlive 10 gives 10 s idle, probes every 3 s, three probes; keepAlive 2 gives
    // an interval of max(1, 0) = 1 s.
    if (params.keepAlive > 0) {
        // A server whose machine or network is gone is noticed even while nothing is asked.
        options += QStringLiteral(
                       ";keepalives=1;keepalives_idle=%1;keepalives_interval=%2;"
                       "keepalives_count=3")
                       .arg(params.keepAlive)
                       .arg(std::max(1, params.keepAlive / 3));
    }
    db_.setHostName(params.host);
    db_.setPort(params.port);
    db_.setDatabaseName(params.alias);
    db_.setConnectOptions(options);
    QElapsedTimer clock;
    clock.start();
    if (!db_.open()) {
        const QString text = driverText(db_.lastError());
        // Tell a server that is not there or does not answer from one that refuses the login,
        // and both from a missing database.
        const ServerProbe probe = probeServer(params, clock.elapsed());
        if (probe != ServerProbe::Answers) {
            return fail(
                probe == ServerProbe::Silent ? OpenFailure::NoAnswer : OpenFailure::ServerDown,
                text);
        }
        // A login to the postgres database with the same options separates the two remaining
        // cases: if it is accepted, the credentials are good and the unit's database is what is
        // missing.
        bool loginAccepted = false;
        {
            // The inner scope destroys `other` before removeDatabase, which Qt expects to be
            // called once no handle of that connection is left.
            const QString probeName = connectionName_ + QStringLiteral("-probe");
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), probeName);
                other.setHostName(params.host);
                other.setPort(params.port);
                other.setDatabaseName(QStringLiteral("postgres"));
                other.setConnectOptions(options);
                loginAccepted = other.open();
                other.close();
            }
            QSqlDatabase::removeDatabase(probeName);
        }
        return fail(loginAccepted ? OpenFailure::NoDatabase : OpenFailure::LoginRefused, text);
    }
    QSqlQuery q(db_);
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // A station waiting for another's lock waits, but not for ever.
    q.exec(QStringLiteral("SET lock_timeout = '30s'"));
    if (params.statementTimeout > 0) {
        // statement_timeout is given in milliseconds, so 30 s becomes 30000.
        q.exec(QStringLiteral("SET statement_timeout = %1").arg(params.statementTimeout * 1000));
        const QVariant handle = db_.driver()->handle();
        // The driver names libpq's connection by its struct.
        if (qstrcmp(handle.typeName(), "PGconn*") == 0 ||
            qstrcmp(handle.typeName(), "pg_conn*") == 0) {
            PGconn* conn = *static_cast<PGconn* const*>(handle.data());
            if (conn && PQsocket(conn) >= 0) {
                // The watch bounds the client's wait at the server's statement timeout plus
                // kWatchGrace seconds; when the driver's handle is not libpq's, no watch is
                // created and waits are unbounded.
                watch_ = std::make_unique<ServerWatch>(PQsocket(conn),
                                                       params.statementTimeout + kWatchGrace);
            }
        }
    }
    return OpenFailure::None;
}

void Database::close() {
    // Checked before anything is sent: if the watch fired, the socket is shut and no ROLLBACK is
    // attempted.
    const bool silent = watch_ && watch_->disarm();
    if (db_.isValid()) {
        // Cached statements belong to this connection and are dropped before it closes.
        cache_.clear();
        cachedCount_ = 0;
        routines_.clear();
        if (inTransaction_ && !silent) {
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
        }
        db_.close();
    }
    watch_.reset();
    inTransaction_ = false;
    // db_ is replaced by an empty handle before removeDatabase, so no copy of the connection is
    // held when Qt removes it.
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::removeDatabase(connectionName_);
    }
    // Closing the descriptor releases the shared flock taken in open().
    if (stationLock_ >= 0) {
        ::close(stationLock_);
        stationLock_ = -1;
    }
}

bool Database::isOpen() const {
    return db_.isValid() && db_.isOpen();
}

Rows::Rows(std::shared_ptr<CachedStatement> statement) : s_(std::move(statement)) {}

// Releases the statement this object held first, so it returns to its pool before taking over the
// other's.
Rows& Rows::operator=(Rows&& other) noexcept {
    if (this != &other) {
        release();
        s_ = std::move(other.s_);
    }
    return *this;
}

Rows::~Rows() {
    release();
}

// finish() ends the result set and clearing lent lets runCached hand the statement out again.
void Rows::release() {
    if (s_) {
        s_->q.finish();
        s_->lent = false;
        s_.reset();
    }
}

// A fresh query each time that is never pooled, so statements without values do not grow the
// cache.
std::shared_ptr<CachedStatement> Database::runDirect(const QString& sqlText, const char* op) {
    // Statements without values (transaction control, DDL, locks) run as they are, in one trip.
    auto s = std::make_shared<CachedStatement>(QSqlQuery(db_));
    s->q.setForwardOnly(true);
    Watched watched(watch_.get());
    if (!s->q.exec(names_.expand(sqlText))) {
        // A failure after the watch fired is reported as a silent server rather than with the
        // driver's error about the dropped socket.
        if (watched.silent()) {
            serverSilent(op);
        }
        throw StoreError(QString::fromLatin1(op), driverText(s->q.lastError()));
    }
    s->lent = true;
    return s;
}

Rows Database::exec(const QString& sqlText, const QVariantList& binds, const char* op) {
    if (!isOpen()) {
        throw StoreError(QString::fromLatin1(op), QStringLiteral("databáze není otevřena"));
    }
    // An empty bind list takes the direct path; any bound value goes through the pooled prepared
    // statement.
    return Rows(binds.isEmpty() ? runDirect(sqlText, op) : runCached(sqlText, binds, op));
}

std::shared_ptr<CachedStatement> Database::runCached(const QString& sqlText,
                                                     const QVariantList& binds, const char* op) {
    if (!isOpen()) {
        throw StoreError(QString::fromLatin1(op), QStringLiteral("databáze není otevřena"));
    }
    const QString expanded = names_.expand(sqlText);
    // Each expanded SQL text has a pool, because one statement may still be lent to a reader while
    // the same text runs again.
    auto& pool = cache_[expanded];
    std::shared_ptr<CachedStatement> s;
    for (const auto& candidate : pool) {
        if (!candidate->lent) {
            s = candidate;
            break;
        }
    }
    if (!s) {
        // Past 512 prepared statements the whole cache is dropped; statements still lent stay
        // alive through the shared_ptr held by their Rows.
        if (cachedCount_ > 512) {
            // Statements still read by a caller live on with their reader.
            cache_.clear();
            cachedCount_ = 0;
        }
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        Watched watched(watch_.get());
        if (!q.prepare(expanded)) {
            if (watched.silent()) {
                serverSilent(op);
            }
            throw StoreError(QString::fromLatin1(op), driverText(q.lastError()));
        }
        s = std::make_shared<CachedStatement>(std::move(q));
        cache_[expanded].push_back(s);
        ++cachedCount_;
    }
    // Binds are positional from 0 and follow the order of the ? marks.
    for (int i = 0; i < binds.size(); ++i) {
        s->q.bindValue(i, binds[i]);
    }
    Watched watched(watch_.get());
    if (!s->q.exec()) {
        // The error text is taken before finish(), and finishing leaves the statement unlent in
        // its pool, so the next call can reuse it.
        const QString text = driverText(s->q.lastError());
        s->q.finish();
        if (watched.silent()) {
            serverSilent(op);
        }
        throw StoreError(QString::fromLatin1(op), text);
    }
    s->lent = true;
    return s;
}

// Reads every row into memory; the Rows releases its statement when the function returns.
std::vector<Record> Database::select(const QString& sqlText, const QVariantList& binds,
                                     const char* op) {
    Rows q = exec(sqlText, binds, op);
    std::vector<Record> rows;
    while (q.next()) {
        rows.emplace_back(q.record());
    }
    return rows;
}

// Only the first row is read; releasing the Rows finishes the rest of the result.
std::optional<Record> Database::selectOne(const QString& sqlText, const QVariantList& binds,
                                          const char* op) {
    Rows q(runCached(sqlText, binds, op));
    std::optional<Record> r;
    if (q.next()) {
        r = Record(q.record());
    }
    return r;
}

QVariant Database::scalar(const QString& sqlText, const QVariantList& binds, const char* op) {
    Rows q(runCached(sqlText, binds, op));
    return q.next() ? q.value(0) : QVariant();
}

QVariant Database::toStored(const FieldDef& field, const QVariant& value) const {
    switch (field.type) {
        case FieldType::Text: {
            // A null or missing text is stored as an empty string, never as NULL, and is cut to
            // the field's width.
            QString s = value.isNull() ? QString() : value.toString();
            if (field.width > 0 && s.size() > field.width) {
                // Never between the halves of a character outside the basic plane: half of
                // one is no text and no valid UTF-8.
                s.truncate(s.at(field.width - 1).isHighSurrogate() ? field.width - 1 : field.width);
            }
            return s.isNull() ? QStringLiteral("") : s;
        }
        case FieldType::Float:
            return value.toDouble();
        case FieldType::Int16:
        case FieldType::Int32:
        case FieldType::AutoInc:
            return value.toLongLong();
        case FieldType::Boolean: {
            const bool b = variantToBool(value);
            // SQLite receives 1 or 0; PostgreSQL receives a real boolean.
            if (params_.engine == Engine::Sqlite) {
                return b ? 1 : 0;
            }
            return b;
        }
        case FieldType::Date: {
            // Dates, times and timestamps are stored as text in fixed formats (yyyy-MM-dd,
            // HH:mm:ss), and an invalid value becomes NULL.
            const QDate d = variantToDate(value);
            return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
        }
        case FieldType::Time: {
            const QTime t = variantToTime(value);
            return t.isValid() ? QVariant(t.toString(QStringLiteral("HH:mm:ss"))) : QVariant();
        }
        case FieldType::DateTime: {
            const QDateTime dt = variantToDateTime(value);
            return dt.isValid() ? QVariant(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                : QVariant();
        }
    }
    return value;
}

namespace {

// Rejects unknown and calculated fields alike, since neither has a column to write.
const FieldDef& storedField(const TableDef& t, const QString& name, const char* op) {
    const FieldDef* f = t.field(name);
    if (!f || f->isCalculated()) {
        throw StoreError(
            QString::fromLatin1(op),
            QStringLiteral("pole %1 v tabulce %2 neexistuje").arg(name, QLatin1String(t.prefix)));
    }
    return *f;
}

}  // namespace

qint64 Database::insert(const char* prefix, const QVariantMap& values, const char* op) {
    const TableDef& t = schema::get(QString::fromLatin1(prefix));
    QStringList cols;
    QStringList marks;
    QVariantList binds;
    // QVariantMap iterates in key order, so the same set of keys always yields the same SQL text
    // and reuses one cached statement.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const FieldDef& f = storedField(t, it.key(), op);
        // Autoincrement values are never written; the database assigns them.
        if (f.type == FieldType::AutoInc) {
            continue;
        }
        cols << f.qname();
        marks << QStringLiteral("?");
        binds << toStored(f, it.value());
    }
    const FieldDef* autoField = t.autoIncrement();
    // Tables without an autoincrement field return ROW_ID instead.
    const QString idColumn = autoField ? autoField->qname() : QStringLiteral("ROW_ID");
    QString sqlText = QStringLiteral("INSERT INTO %1 ").arg(names_.name(prefix));
    // With no values left, the row is inserted with the columns' defaults.
    if (cols.isEmpty()) {
        sqlText += QStringLiteral("DEFAULT VALUES");
    } else {
        sqlText += QStringLiteral("(%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
    }
    // PostgreSQL hands the new id back through RETURNING; SQLite reports it through the driver's
    // lastInsertId.
    if (params_.engine == Engine::Postgres) {
        sqlText += QStringLiteral(" RETURNING ") + idColumn;
    }
    Rows q(runCached(sqlText, binds, op));
    if (params_.engine == Engine::Postgres) {
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    return q.query().lastInsertId().toLongLong();
}

int Database::update(const char* prefix, const QVariantMap& values, const QString& where,
                     const QVariantList& whereBinds, const char* op) {
    const TableDef& t = schema::get(QString::fromLatin1(prefix));
    QStringList sets;
    QVariantList binds;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const FieldDef& f = storedField(t, it.key(), op);
        sets << f.qname() + QStringLiteral(" = ?");
        binds << toStored(f, it.value());
    }
    // With nothing to set, no statement runs and 0 rows are reported.
    if (sets.isEmpty()) {
        return 0;
    }
    // The WHERE values come after the SET values because their ? marks follow them in the text.
    binds << whereBinds;
    QString sqlText = QStringLiteral("UPDATE %1 SET %2")
                          .arg(names_.name(prefix), sets.join(QStringLiteral(", ")));
    // An empty `where` updates every row of the table; the same holds for remove().
    if (!where.isEmpty()) {
        sqlText += QStringLiteral(" WHERE ") + where;
    }
    Rows q(runCached(sqlText, binds, op));
    return q.numRowsAffected();
}

int Database::remove(const char* prefix, const QString& where, const QVariantList& whereBinds,
                     const char* op) {
    QString sqlText = QStringLiteral("DELETE FROM ") + names_.name(prefix);
    if (!where.isEmpty()) {
        sqlText += QStringLiteral(" WHERE ") + where;
    }
    return exec(sqlText, whereBinds, op).numRowsAffected();
}

void Database::begin() {
    if (inTransaction_) {
        throw StoreError(QStringLiteral("begin"), QStringLiteral("transakce již probíhá"));
    }
    // On SQLite, IMMEDIATE takes the write lock at the start, so a later write in the transaction
    // does not fail as busy; inTransaction_ is set only after the statement succeeds.
    exec(params_.engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                          : QStringLiteral("BEGIN"),
         {}, "begin");
    inTransaction_ = true;
}

void Database::commit() {
    if (!inTransaction_) {
        throw StoreError(QStringLiteral("commit"), QStringLiteral("žádná transakce neprobíhá"));
    }
    // When the COMMIT fails, the transaction is rolled back and the error rethrown; after
    // serverSilent the flag is already cleared and rollback() does nothing.
    try {
        exec(QStringLiteral("COMMIT"), {}, "commit");
    } catch (...) {
        rollback();
        throw;
    }
    inTransaction_ = false;
}

// The flag is cleared before the statement is sent, and a failing ROLLBACK is ignored, so calling
// this twice, or on an idle connection, is harmless.
void Database::rollback() {
    if (!inTransaction_) {
        return;
    }
    inTransaction_ = false;
    QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
}

void Database::setDurableCommits(bool durable) {
    if (params_.engine == Engine::Sqlite) {
        exec(durable ? QStringLiteral("PRAGMA synchronous=FULL")
                     : QStringLiteral("PRAGMA synchronous=OFF"));
    } else {
        exec(durable ? QStringLiteral("SET synchronous_commit = on")
                     : QStringLiteral("SET synchronous_commit = off"));
    }
}

// Answers once per name and connection from routines_, which close() clears; SQLite has no
// routines and always returns false.
bool Database::hasRoutine(const QString& name) {
    if (params_.engine != Engine::Postgres) {
        return false;
    }
    const auto known = routines_.constFind(name);
    if (known != routines_.cend()) {
        return *known;
    }
    // Looks only in the current schema, so a routine of the same name in another schema does not
    // count.
    const bool exists =
        scalar(QStringLiteral("SELECT COUNT(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = "
                              "p.pronamespace WHERE p.proname = ? AND n.nspname = "
                              "current_schema()"),
               {name}, "routine")
            .toInt() > 0;
    routines_.insert(name, exists);
    return exists;
}

// SQLite's BEGIN IMMEDIATE already holds the write lock, so row locks are added only on
// PostgreSQL.
QString Database::forUpdate() const {
    return params_.engine == Engine::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
}

// Rolls back unless commit() returned; when commit() threw, done_ stays false and the rollback
// finds no transaction left.
Transaction::~Transaction() {
    if (!done_) {
        db_.rollback();
    }
}

void Transaction::commit() {
    db_.commit();
    done_ = true;
}

}  // namespace zborn
