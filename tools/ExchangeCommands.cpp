#include "ExchangeCommands.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

#include "core/config/TData.h"
#include "exchange/Exchange.h"

namespace zborn {

namespace {

void out(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
}

int wrongUsage(const QString& text) {
    std::fprintf(stderr, "%s\n%s", text.toUtf8().constData(), exchangeUsage());
    return 2;
}

bool startSession(TData& d) {
    d.releaseLocksAtStart = false;
    return d.DataCreate() == TData::StartResult::Ready;
}

QString absolute(const QString& path) {
    return QDir::current().absoluteFilePath(path);
}

}  // namespace

const char* exchangeUsage() {
    return "  export --type Vyd --document ČÍSLO --out SOUBOR\n"
           "  export --type Sor|stock --out SOUBOR\n"
           "                                 zapíše výdejku, sortiment nebo stav skladu jako XML\n"
           "  import --type Vyd|Dod|Sor|Prc SOUBOR\n"
           "                                 přijme výdejku jiného skladu, dodávku dodavatele,\n"
           "                                 sortiment nebo přecenění ze souboru XML\n"
           "  transfer --document ČÍSLO      vystaví příjemku výdejky na cílovém (lokálním) "
           "skladě\n";
}

int runExport(TData& d, const QStringList& args) {
    QCommandLineParser p;
    for (const char* o : {"type", "document", "out"}) {
        p.addOption({QString::fromLatin1(o), QString::fromLatin1(o), QString::fromLatin1(o)});
    }
    if (!p.parse(args)) {
        return wrongUsage(p.errorText());
    }
    const QString type = p.value(QStringLiteral("type"));
    const QString document = p.value(QStringLiteral("document")).trimmed();
    const QString file = p.value(QStringLiteral("out"));
    const bool slip = type == QLatin1String("Vyd");
    if (file.isEmpty() || (slip && document.isEmpty()) ||
        (!slip && type != QLatin1String("Sor") && type != QLatin1String("stock"))) {
        return wrongUsage(QStringLiteral("Chybí nebo je chybná volba."));
    }
    if (!startSession(d)) {
        return 1;
    }
    const QString path = absolute(file);
    const bool done = slip                           ? exportIssueSlip(d, document, path)
                      : type == QLatin1String("Sor") ? exportAssortment(d, path)
                                                     : exportStockState(d, path);
    if (!done) {
        return 1;
    }
    out(QStringLiteral("Zapsáno do %1.").arg(file));
    return 0;
}

int runImport(TData& d, const QStringList& args) {
    QCommandLineParser p;
    p.addOption({QStringLiteral("type"), QStringLiteral("type"), QStringLiteral("type")});
    p.addPositionalArgument(QStringLiteral("file"), QStringLiteral("file"));
    if (!p.parse(args) || p.positionalArguments().size() != 1) {
        return wrongUsage(p.errorText());
    }
    const QString type = p.value(QStringLiteral("type"));
    ImportResult (*import)(TData&, const QByteArray&) =
        type == QLatin1String("Vyd")   ? importIssueSlip
        : type == QLatin1String("Dod") ? importDelivery
        : type == QLatin1String("Sor") ? importAssortment
        : type == QLatin1String("Prc") ? importPriceChange
                                       : nullptr;
    if (!import) {
        return wrongUsage(QStringLiteral("Neznámý typ souboru: ") + type);
    }
    if (!startSession(d)) {
        return 1;
    }
    const auto bytes = readImportFile(d, absolute(p.positionalArguments().constFirst()));
    if (!bytes) {
        return 1;
    }
    const ImportResult r = import(d, *bytes);
    if (!r.ok) {
        return 1;
    }
    out(r.summary);
    return 0;
}

int runTransfer(TData& d, const QStringList& args) {
    QCommandLineParser p;
    p.addOption(
        {QStringLiteral("document"), QStringLiteral("document"), QStringLiteral("document")});
    if (!p.parse(args) || p.value(QStringLiteral("document")).trimmed().isEmpty()) {
        return wrongUsage(p.errorText());
    }
    if (!startSession(d)) {
        return 1;
    }
    return transferIssueSlip(d, p.value(QStringLiteral("document")).trimmed()) ? 0 : 1;
}

}  // namespace zborn
