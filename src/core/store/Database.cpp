#include "core/store/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <cerrno>
#include <cstring>

#include "core/schema/Schema.h"

namespace zborn {

bool registerCzechCollation(sqlite3* h);

namespace {

QAtomicInt connectionCounter;

QString quoteConnValue(const QString& v) {
    QString q = v;
    q.replace(u'\\', QLatin1String("\\\\"));
    q.replace(u'\'', QLatin1String("\\'"));
    q.remove(u';');  // Qt splits connection options at semicolons
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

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
    const QStringView va(static_cast<const char16_t*>(a), lengthA / 2);
    const QStringView vb(static_cast<const char16_t*>(b), lengthB / 2);
    const int c = static_cast<QCollator*>(collator)->compare(va, vb);
    return c != 0 ? c : va.compare(vb);
}

void dropCollator(void* collator) {
    delete static_cast<QCollator*>(collator);
}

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
    auto* collator = new QCollator(QLocale(QLocale::Czech, QLocale::Czechia));
    return sqlite3_create_collation_v2(h, "CZECH", SQLITE_UTF16, collator, compareCzech,
                                       dropCollator) == SQLITE_OK;
}

QString Database::nameOrderFor(Engine engine, const QString& field) {
    return field + (engine == Engine::Postgres ? QStringLiteral(" COLLATE \"cs-CZ-x-icu\"")
                                               : QStringLiteral(" COLLATE CZECH"));
}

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

bool isValidUnitName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    return re.match(name).hasMatch();
}

Database::Database()
    : connectionName_(QStringLiteral("zborn-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() {
    close();
}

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
        stationLock_ = ::open(QFile::encodeName(sqliteLockFileFor(params.dataDir, params.alias)),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0644);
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
    const QString options = QStringLiteral("application_name=%1;connect_timeout=10")
                                .arg(quoteConnValue(params.applicationName));
    db_.setHostName(params.host);
    db_.setPort(params.port);
    db_.setDatabaseName(params.alias);
    db_.setConnectOptions(options);
    if (!db_.open()) {
        const QString text = driverText(db_.lastError());
        // Tell a missing database from a server that does not answer.
        bool serverUp = false;
        {
            const QString probeName = connectionName_ + QStringLiteral("-probe");
            {
                QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), probeName);
                probe.setHostName(params.host);
                probe.setPort(params.port);
                probe.setDatabaseName(QStringLiteral("postgres"));
                probe.setConnectOptions(options);
                serverUp = probe.open();
                probe.close();
            }
            QSqlDatabase::removeDatabase(probeName);
        }
        return fail(serverUp ? OpenFailure::NoDatabase : OpenFailure::ServerDown, text);
    }
    QSqlQuery q(db_);
    q.exec(QStringLiteral("SET client_min_messages = warning"));
    // A station waiting for another's lock waits, but not for ever.
    q.exec(QStringLiteral("SET lock_timeout = '30s'"));
    return OpenFailure::None;
}

void Database::close() {
    if (db_.isValid()) {
        cache_.clear();
        if (inTransaction_) {
            QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"));
        }
        db_.close();
    }
    inTransaction_ = false;
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::removeDatabase(connectionName_);
    }
    if (stationLock_ >= 0) {
        ::close(stationLock_);
        stationLock_ = -1;
    }
}

bool Database::isOpen() const {
    return db_.isValid() && db_.isOpen();
}

QSqlQuery Database::exec(const QString& sqlText, const QVariantList& binds, const char* op) {
    const QString opName = QString::fromLatin1(op);
    if (!isOpen()) {
        throw StoreError(opName, QStringLiteral("databáze není otevřena"));
    }
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (binds.isEmpty()) {
        // Statements without values (transaction control, DDL, locks) cannot all be prepared.
        if (!q.exec(names_.expand(sqlText))) {
            throw StoreError(opName, driverText(q.lastError()));
        }
        return q;
    }
    if (!q.prepare(names_.expand(sqlText))) {
        throw StoreError(opName, driverText(q.lastError()));
    }
    for (const QVariant& v : binds) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        throw StoreError(opName, driverText(q.lastError()));
    }
    return q;
}

QSqlQuery& Database::runCached(const QString& sqlText, const QVariantList& binds, const char* op) {
    if (!isOpen()) {
        throw StoreError(QString::fromLatin1(op), QStringLiteral("databáze není otevřena"));
    }
    const QString expanded = names_.expand(sqlText);
    auto it = cache_.find(expanded);
    if (it == cache_.end()) {
        if (cache_.size() > 256) {
            cache_.clear();
        }
        QSqlQuery q(db_);
        q.setForwardOnly(true);
        if (!q.prepare(expanded)) {
            throw StoreError(QString::fromLatin1(op), driverText(q.lastError()));
        }
        it = cache_.insert(expanded, q);
    }
    QSqlQuery& q = it.value();
    for (int i = 0; i < binds.size(); ++i) {
        q.bindValue(i, binds[i]);
    }
    if (!q.exec()) {
        const QString text = driverText(q.lastError());
        q.finish();
        throw StoreError(QString::fromLatin1(op), text);
    }
    return q;
}

std::vector<Record> Database::select(const QString& sqlText, const QVariantList& binds,
                                     const char* op) {
    QSqlQuery q = exec(sqlText, binds, op);
    std::vector<Record> rows;
    while (q.next()) {
        rows.emplace_back(q.record());
    }
    return rows;
}

std::optional<Record> Database::selectOne(const QString& sqlText, const QVariantList& binds,
                                          const char* op) {
    QSqlQuery& q = runCached(sqlText, binds, op);
    std::optional<Record> r;
    if (q.next()) {
        r = Record(q.record());
    }
    q.finish();
    return r;
}

QVariant Database::scalar(const QString& sqlText, const QVariantList& binds, const char* op) {
    QSqlQuery& q = runCached(sqlText, binds, op);
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

QVariant Database::toStored(const FieldDef& field, const QVariant& value) const {
    switch (field.type) {
        case FieldType::Text: {
            QString s = value.isNull() ? QString() : value.toString();
            if (field.width > 0 && s.size() > field.width) {
                s.truncate(field.width);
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
            if (params_.engine == Engine::Sqlite) {
                return b ? 1 : 0;
            }
            return b;
        }
        case FieldType::Date: {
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
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const FieldDef& f = storedField(t, it.key(), op);
        if (f.type == FieldType::AutoInc) {
            continue;
        }
        cols << f.qname();
        marks << QStringLiteral("?");
        binds << toStored(f, it.value());
    }
    const FieldDef* autoField = t.autoIncrement();
    const QString idColumn = autoField ? autoField->qname() : QStringLiteral("ROW_ID");
    QString sqlText = QStringLiteral("INSERT INTO %1 ").arg(names_.name(prefix));
    if (cols.isEmpty()) {
        sqlText += QStringLiteral("DEFAULT VALUES");
    } else {
        sqlText += QStringLiteral("(%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
    }
    if (params_.engine == Engine::Postgres) {
        sqlText += QStringLiteral(" RETURNING ") + idColumn;
    }
    QSqlQuery& q = runCached(sqlText, binds, op);
    qint64 id = 0;
    if (params_.engine == Engine::Postgres) {
        id = q.next() ? q.value(0).toLongLong() : 0;
    } else {
        id = q.lastInsertId().toLongLong();
    }
    q.finish();
    return id;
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
    if (sets.isEmpty()) {
        return 0;
    }
    binds << whereBinds;
    QString sqlText = QStringLiteral("UPDATE %1 SET %2")
                          .arg(names_.name(prefix), sets.join(QStringLiteral(", ")));
    if (!where.isEmpty()) {
        sqlText += QStringLiteral(" WHERE ") + where;
    }
    QSqlQuery& q = runCached(sqlText, binds, op);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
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
    exec(params_.engine == Engine::Sqlite ? QStringLiteral("BEGIN IMMEDIATE")
                                          : QStringLiteral("BEGIN"),
         {}, "begin");
    inTransaction_ = true;
}

void Database::commit() {
    if (!inTransaction_) {
        throw StoreError(QStringLiteral("commit"), QStringLiteral("žádná transakce neprobíhá"));
    }
    try {
        exec(QStringLiteral("COMMIT"), {}, "commit");
    } catch (...) {
        rollback();
        throw;
    }
    inTransaction_ = false;
}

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

QString Database::forUpdate() const {
    return params_.engine == Engine::Postgres ? QStringLiteral(" FOR UPDATE") : QString();
}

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
