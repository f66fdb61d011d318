#include "core/store/UnitDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include "core/auth/Passwords.h"
#include "core/store/Ddl.h"
#include "demo/DemoData.h"

namespace zborn {

const std::vector<std::pair<const char*, const char*>>& documentSeriesStarts() {
    static const std::vector<std::pair<const char*, const char*>> starts = {
        {"CIS_FAK", "1000000000"}, {"CIS_DOB", "1100000000"}, {"CIS_UCE", "1200000000"},
        {"CIS_PRD", "1300000000"}, {"CIS_PRI", "1400000000"}, {"CIS_VYD", "1500000000"},
        {"CIS_VRD", "1600000000"}, {"CIS_PRC", "1700000000"}, {"CIS_INV", "1800000000"},
        {"CIS_VCT", "1900000000"}, {"CIS_PRF", "2000000000"}, {"CIS_OBJ", "2100000000"},
        {"CIS_FIN", "2200000001"},
    };
    return starts;
}

const std::vector<RightDef>& programRights() {
    static const std::vector<RightDef> rights = {
        {"001", "Přidání ceny a varianty karty", "SOR"},
        {"002", "Oprava skladové karty", "SOR"},
        {"003", "Změna práv uživatelů", "ADM"},
        {"004", "Zakládání a oprava uživatelů", "ADM"},
        {"006", "Zakládání odběratelů", "ODB"},
        {"007", "Oprava odběratelů", "ODB"},
        {"008", "Faktury - nové a oprava dnešních", "FAK"},
        {"009", "Faktury - oprava starších", "FAK"},
        {"010", "Příjem od dodavatele - nový a dnešní", "DOD"},
        {"011", "Příjem od dodavatele - oprava starších", "DOD"},
        {"012", "Příjemky ze skladu - nové a dnešní", "PRI"},
        {"013", "Příjemky ze skladu - oprava starších", "PRI"},
        {"014", "Výdejky - nové a oprava dnešních", "VYD"},
        {"015", "Výdejky - oprava starších", "VYD"},
        {"016", "Dobropisy - nové a oprava dnešních", "DOB"},
        {"017", "Dobropisy - oprava starších", "DOB"},
        {"018", "Změna prodejní ceny na faktuře", "FAK"},
        {"019", "Sleva v procentech na faktuře", "FAK"},
        {"042", "Změna ceny na účtence", "UCE"},
        {"043", "Volba ceníku účtenky", "UCE"},
    };
    return rights;
}

void writeBaseRecords(Database& db, const UnitCreateOptions& o) {
    db.insert("VLA", {{QStringLiteral("VLA_VER"), QStringLiteral("4.39")},
                      {QStringLiteral("VLA_JED"), o.suffix},
                      {QStringLiteral("VLA_POC"), QDate::currentDate()}});
    QVariantMap cis;
    const TableDef& cisDef = schema::get(u"CIS");
    for (const FieldDef& f : cisDef.fields) {
        if (f.type == FieldType::Text && f.width == 10) {
            cis.insert(f.qname(), QStringLiteral("1000000000"));
        }
    }
    // The journal finds a document's lines by its number alone, so the series whose lines are
    // journal records must never issue the same number: each starts in a range of its own.
    for (const auto& [field, start] : documentSeriesStarts()) {
        cis.insert(QLatin1String(field), QLatin1String(start));
    }
    db.insert("CIS", cis);
    for (const RightDef& r : programRights()) {
        db.insert("URT", {{QStringLiteral("URT_KOD"), QLatin1String(r.code)},
                          {QStringLiteral("URT_NAC"), QString::fromUtf8(r.description)},
                          {QStringLiteral("URT_GRP"), QLatin1String(r.group)}});
        db.insert("URS", {{QStringLiteral("URS_KOD"), QStringLiteral("ADM")},
                          {QStringLiteral("URS_URT"), QLatin1String(r.code)},
                          {QStringLiteral("URS_URS"), 1}});
    }
    db.insert("UGR", {{QStringLiteral("UGR_KOD"), QStringLiteral("ADM")},
                      {QStringLiteral("UGR_NAC"), QStringLiteral("Správci systému")}});
    if (!o.login.isEmpty()) {
        db.insert("USR", {{QStringLiteral("USR_KOD"), QStringLiteral("001")},
                          {QStringLiteral("USR_LNA"), o.login},
                          {QStringLiteral("USR_PSW"), hashPassword(o.password)},
                          {QStringLiteral("USR_INI"), o.login.left(2)},
                          {QStringLiteral("USR_GRP"), QStringLiteral("ADM")},
                          {QStringLiteral("USR_NAC"), QStringLiteral("Správce systému")}});
        db.update("CIS", {{QStringLiteral("CIS_USR"), 1}}, {}, {});
    }
}

namespace {

bool postgresDatabaseExists(const ConnectionParams& p, bool* exists, bool createIt,
                            QString* error) {
    const QString name = QStringLiteral("zborn-maintenance");
    bool ok = false;
    {
        QSqlDatabase m = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        m.setHostName(p.host);
        m.setPort(p.port);
        m.setDatabaseName(QStringLiteral("postgres"));
        if (!m.open()) {
            *error = QStringLiteral("Databázový server %1:%2 není dostupný: %3")
                         .arg(p.host)
                         .arg(p.port)
                         .arg(m.lastError().text());
        } else {
            {
                QSqlQuery q(m);
                q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
                q.addBindValue(p.alias);
                if (q.exec()) {
                    *exists = q.next();
                    ok = true;
                    if (createIt && !*exists) {
                        // The alias is checked to be letters and digits, so quoting it is safe.
                        ok = q.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' "
                                                   "TEMPLATE template0")
                                        .arg(p.alias));
                    }
                }
                if (!ok) {
                    *error = q.lastError().text();
                }
            }
            m.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void dropPostgresDatabase(const ConnectionParams& p) {
    const QString name = QStringLiteral("zborn-maintenance-drop");
    {
        QSqlDatabase m = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        m.setHostName(p.host);
        m.setPort(p.port);
        m.setDatabaseName(QStringLiteral("postgres"));
        if (m.open() && isValidUnitName(p.alias)) {
            QSqlQuery(m).exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(p.alias));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

}  // namespace

bool createUnitDatabase(const ConnectionParams& params, const UnitCreateOptions& options,
                        QString* error) {
    if (!isValidUnitName(params.alias)) {
        *error = QStringLiteral("Neplatné označení skladu '%1'.").arg(params.alias);
        return false;
    }
    if (!isValidUnitName(options.suffix) || options.suffix.size() != 4) {
        *error = QStringLiteral("Neplatné číslo prodejny '%1'.").arg(options.suffix);
        return false;
    }
    if (params.engine == Engine::Sqlite) {
        const QString file = sqliteFileFor(params.dataDir, params.alias);
        if (QFileInfo::exists(file)) {
            *error = QStringLiteral("Databáze skladu %1 již existuje (%2), nic nebylo změněno.")
                         .arg(params.alias, file);
            return false;
        }
        QDir().mkpath(params.dataDir);
    } else {
        bool exists = false;
        if (!postgresDatabaseExists(params, &exists, false, error)) {
            return false;
        }
        if (exists) {
            *error =
                QStringLiteral("Databáze skladu %1 již na serveru existuje, nic nebylo změněno.")
                    .arg(params.alias);
            return false;
        }
        if (!postgresDatabaseExists(params, &exists, true, error)) {
            return false;
        }
    }

    auto undo = [&params]() {
        if (params.engine == Engine::Sqlite) {
            const QString file = sqliteFileFor(params.dataDir, params.alias);
            for (const QString& suffix :
                 {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                QFile::remove(file + suffix);
            }
        } else {
            dropPostgresDatabase(params);
        }
    };

    try {
        Database db;
        db.names().setSuffix(options.suffix);
        QString detail;
        if (db.open(params, &detail, true) != OpenFailure::None) {
            *error = detail;
            undo();
            return false;
        }
        Transaction tx(db);
        for (const QString& statement : createSchemaStatements(db.engine(), db.names())) {
            db.exec(statement, {}, "create schema");
        }
        writeBaseRecords(db, options);
        if (options.demo) {
            writeDemoData(db, options.suffix);
        }
        tx.commit();
        db.close();
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
        undo();
        return false;
    }
    return true;
}

}  // namespace zborn
