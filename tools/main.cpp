// zborn-admin: setting up unit databases and showing the effective configuration, without windows.

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "ConsoleUser.h"
#include "core/auth/Login.h"
#include "core/config/TData.h"
#include "core/store/UnitDatabase.h"

using namespace zborn;

namespace {

void out(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

int usage() {
    std::fprintf(stderr,
                 "Použití: zborn-admin PŘÍKAZ [volby]\n"
                 "  config                         vypíše platná nastavení z Prodejna.ini\n"
                 "  create --alias ALIAS [--engine sqlite|postgres] [--demo]\n"
                 "         [--login JMENO] [--password HESLO] [--suffix 0001]\n"
                 "                                 založí databázi skladu\n");
    return 2;
}

int runConfig(TData& d) {
    if (!d.IniPrepare()) {
        return 1;
    }
    for (const auto& [key, value] : d.settings.entries()) {
        out(key + u'=' + value);
    }
    out(QStringLiteral("PriceBasis=%1").arg(d.priceBasis));
    out(QStringLiteral("ApplicationDirectory=") + d.applicationDirectory);
    d.stationAddress = determineStationAddress();
    out(QStringLiteral("StationAddress=") + d.stationAddress);
    return 0;
}

int runCreate(TData& d, const QStringList& args) {
    QCommandLineParser p;
    p.addOption({QStringLiteral("alias"), QStringLiteral("alias"), QStringLiteral("alias")});
    p.addOption({QStringLiteral("engine"), QStringLiteral("engine"), QStringLiteral("engine")});
    p.addOption({QStringLiteral("demo"), QStringLiteral("demo")});
    p.addOption({QStringLiteral("login"), QStringLiteral("login"), QStringLiteral("login")});
    p.addOption(
        {QStringLiteral("password"), QStringLiteral("password"), QStringLiteral("password")});
    p.addOption({QStringLiteral("suffix"), QStringLiteral("suffix"), QStringLiteral("suffix")});
    if (!p.parse(args)) {
        std::fprintf(stderr, "%s\n", p.errorText().toUtf8().constData());
        return usage();
    }
    // The settings give the data folder, server and suffix; without a Prodejna.ini the defaults.
    d.applicationDirectory = TData::defaultApplicationDirectory();
    d.settings.setDirectoryDefaults(d.applicationDirectory);
    if (QFile::exists(d.iniPath()) && !d.IniPrepare()) {
        return 1;
    }
    const QString alias = p.value(QStringLiteral("alias")).trimmed();
    if (alias.isEmpty()) {
        return usage();
    }
    ConnectionParams params = d.connectionParams(alias);
    const QString engine = p.value(QStringLiteral("engine"));
    if (engine == QLatin1String("postgres")) {
        params.engine = Engine::Postgres;
    } else if (engine == QLatin1String("sqlite")) {
        params.engine = Engine::Sqlite;
    } else if (!engine.isEmpty()) {
        return usage();
    }
    if (params.engine == Engine::Postgres) {
        // Without a configured server, libpq's own environment decides.
        if (!qEnvironmentVariable("PGHOST").isEmpty() && !QFile::exists(d.iniPath())) {
            params.host = qEnvironmentVariable("PGHOST");
        }
        if (!qEnvironmentVariable("PGPORT").isEmpty() && !QFile::exists(d.iniPath())) {
            params.port = qEnvironmentVariable("PGPORT").toInt();
        }
    }
    UnitCreateOptions o;
    o.suffix =
        p.isSet(QStringLiteral("suffix")) ? p.value(QStringLiteral("suffix")) : d.settings.prodejna;
    o.login = p.isSet(QStringLiteral("login")) ? p.value(QStringLiteral("login")).toUpper().left(10)
                                               : osLoginName(systemUserName());
    o.password = p.value(QStringLiteral("password"));
    o.demo = p.isSet(QStringLiteral("demo"));
    QString error;
    if (!createUnitDatabase(params, o, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    out(QStringLiteral("Databáze skladu %1 byla založena.").arg(alias));
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        return usage();
    }
    ConsoleUser user;
    TData d(user);
    const QString command = args[1];
    QStringList rest = args;
    rest.removeAt(1);
    if (command == QLatin1String("config")) {
        return runConfig(d);
    }
    if (command == QLatin1String("create")) {
        return runCreate(d, rest);
    }
    return usage();
}
