#include "core/store/UnitDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/auth/Passwords.h"
#include "core/store/Ddl.h"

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
    // Payments need a type to be entered; no screen maintains the list.
    for (const auto& [code, name] : {std::pair{"BAN", "Bankovní převod"},
                                     std::pair{"HOT", "Hotovost"}, std::pair{"ZAP", "Zápočet"}}) {
        db.insert("BPT", {{QStringLiteral("BPT_KOD"), QLatin1String(code)},
                          {QStringLiteral("BPT_NAC"), QString::fromUtf8(name)}});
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

// The server's maintenance database, opened with the unit's server and login.
bool openMaintenance(Database& m, const ConnectionParams& p, QString* error) {
    ConnectionParams mp = p;
    mp.alias = QStringLiteral("postgres");
    QString detail;
    const OpenFailure f = m.open(mp, &detail);
    if (f == OpenFailure::None) {
        return true;
    }
    *error = openFailureMessage(f, mp, detail);
    return false;
}

// Prepares the unit's database on the server: creates it, or takes one created empty in
// advance and owned by this login. `created` tells whether it was made here.
bool preparePostgresDatabase(const ConnectionParams& p, bool* created, QString* error) {
    *created = false;
    try {
        Database m;
        if (!openMaintenance(m, p, error)) {
            return false;
        }
        const auto existing = m.selectOne(
            QStringLiteral("SELECT pg_get_userbyid(datdba) AS OWNER, current_user AS ME FROM "
                           "pg_database WHERE datname = ?"),
            {p.alias}, "create database");
        if (existing) {
            const QString owner = existing->text(QStringLiteral("OWNER"));
            if (owner != existing->text(QStringLiteral("ME"))) {
                *error = QStringLiteral(
                             "Databáze skladu %1 již na serveru existuje (vlastník %2), nic "
                             "nebylo změněno.")
                             .arg(p.alias, owner);
                return false;
            }
            m.close();
            Database unit;
            QString detail;
            const OpenFailure f = unit.open(p, &detail);
            if (f != OpenFailure::None) {
                *error = openFailureMessage(f, p, detail);
                return false;
            }
            const qint64 tables =
                unit.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON "
                                           "n.oid = c.relnamespace WHERE c.relkind IN ('r', 'p', "
                                           "'v', 'm', 'S') AND n.nspname NOT IN ('pg_catalog', "
                                           "'information_schema', 'pg_toast')"),
                            {}, "create database")
                    .toLongLong();
            if (tables > 0) {
                *error = QStringLiteral(
                             "Databáze skladu %1 již na serveru existuje, nic nebylo změněno.")
                             .arg(p.alias);
                return false;
            }
            return true;
        }
        const auto may = m.selectOne(
            QStringLiteral("SELECT rolcreatedb OR rolsuper AS MAY, current_user AS ME FROM "
                           "pg_roles WHERE rolname = current_user"),
            {}, "create database");
        if (!may || !may->boolean(QStringLiteral("MAY"))) {
            const QString me = may ? may->text(QStringLiteral("ME")) : postgresLogin();
            *error = QStringLiteral(
                         "Uživatel %1 nemá na serveru právo zakládat databáze. Požádejte správce "
                         "serveru o právo CREATEDB, nebo o prázdnou databázi %2 s vlastníkem %1 "
                         "(CREATE DATABASE \"%2\" OWNER \"%1\" ENCODING 'UTF8' TEMPLATE "
                         "template0); do ní se sklad založí.")
                         .arg(me, p.alias);
            return false;
        }
        // The alias is checked to be letters and digits, so quoting it is safe.
        m.exec(QStringLiteral("CREATE DATABASE \"%1\" ENCODING 'UTF8' TEMPLATE template0")
                   .arg(p.alias),
               {}, "create database");
        *created = true;
        return true;
    } catch (const StoreError& e) {
        *error = QStringLiteral("Databázi skladu %1 nelze na serveru založit:\n%2")
                     .arg(p.alias, e.driverText());
        return false;
    }
}

void dropPostgresDatabase(const ConnectionParams& p) {
    if (!isValidUnitName(p.alias)) {
        return;
    }
    Database m;
    QString error;
    if (openMaintenance(m, p, &error)) {
        m.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(p.alias), {}, "drop database");
    }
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
    bool createdHere = false;
    if (params.engine == Engine::Sqlite) {
        const QString file = sqliteFileFor(params.dataDir, params.alias);
        if (QFileInfo::exists(file)) {
            *error = QStringLiteral("Databáze skladu %1 již existuje (%2), nic nebylo změněno.")
                         .arg(params.alias, file);
            return false;
        }
    } else {
        if (!preparePostgresDatabase(params, &createdHere, error)) {
            return false;
        }
    }

    auto undo = [&params, createdHere]() {
        if (params.engine == Engine::Sqlite) {
            const QString file = sqliteFileFor(params.dataDir, params.alias);
            for (const QString& suffix :
                 {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                QFile::remove(file + suffix);
            }
        } else if (createdHere) {
            dropPostgresDatabase(params);
        }
    };

    try {
        Database db;
        db.names().setSuffix(options.suffix);
        QString detail;
        const OpenFailure f = db.open(params, &detail, true);
        if (f != OpenFailure::None) {
            *error =
                params.engine == Engine::Sqlite ? detail : openFailureMessage(f, params, detail);
            undo();
            return false;
        }
        Transaction tx(db);
        for (const QString& statement : createSchemaStatements(db.engine(), db.names())) {
            db.exec(statement, {}, "create schema");
        }
        writeBaseRecords(db, options);
        if (options.seed) {
            options.seed(db, options.suffix);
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
