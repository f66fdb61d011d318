#pragma once
// The settings of Prodejna.ini, section "Prodejna": every key with its default, read in the
// file's fixed order, trimmed and converted as the program expects.

#include <QList>
#include <QPair>
#include <QString>
#include <array>

namespace zborn {

class IniFile;

// Copy counts of the ten printed documents, in the order of their keys.
enum class CopyKind {
    Faktura,
    Dodak,
    Dobropis,
    Vydejka,
    Prijemka,
    Dodavka,
    Preceneni,
    Inventura,
    Proforma,
    Objednavka
};

struct Settings {
    QString prodejna = QStringLiteral("0001");  // table suffix
    QString homeUnit = QStringLiteral("0001");
    int dan22 = 20, dan05 = 14, dan00 = 0;
    int danOld22 = 19, danOld05 = 10, danOld00 = 0;
    int userRequestType = 0;
    QString cestaExport, cestaImport;
    int mainX = 10, mainY = 10;
    int hlavniTiskarna = 1;
    QString host = QStringLiteral("127.0.0.1");
    bool singleExe = false;
    int port = 25445;
    int connectTimeout = 10;     // seconds a connection to the server may take
    int statementTimeout = 120;  // seconds a statement may wait for the server (0: no bound)
    int keepAlive = 30;          // seconds of silence before the connection is probed (0: never)
    QString aliasName = QStringLiteral("0001");
    int posunParagonu = 7;
    int typParagonky = 0;
    QString logoFile;
    QString opravnaOdb = QStringLiteral("0000001");
    QString opravnaPob = QStringLiteral("001");
    QString mena = QStringLiteral("Kč");
    QString protocol = QStringLiteral("LOCAL");
    QString serverName = QStringLiteral("ACC");
    QString stationName = QStringLiteral("USER");
    int paragonovaTiskarna = 1;
    // The receipt printer as a device ("/dev/usb/lp0") or "socket://host:port"; before the index.
    QString paragonovaCesta;
    // Closing of a cash receipt: 0 half crowns; 1 cash to whole crowns, card unrounded.
    int uctenkyZaokrouhleni = 0;
    QString typImportu = QStringLiteral("AVD");
    std::array<int, 10> pocetTisku{1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    QString uctKodInt = QStringLiteral("2301");
    QString uctKodExt = QStringLiteral("2302");
    QString zakladniCenySDPH = QStringLiteral("Ano");
    QString cestaData, cestaPrivate, personalPath;
    QString cestaZalohy;  // backups of the unit made from the menu
    int pocetZaloh = 30;  // backups kept per unit
    bool loginForm = false;
    bool matrixPrinter = true;
    bool isSerialSuplik = false;
    bool isAutoCisSor = false;
    QString uctenkyCenik = QStringLiteral("A");
    // Outgoing mail; the login, when the server wants one, only from ~/.netrc.
    QString smtpServer = QStringLiteral("localhost");
    int smtpPort = 25;
    QString smtpOdesilatel;  // sender address; empty: nothing is sent
    int smtpTls = 0;         // 0 STARTTLS when offered, 1 STARTTLS required, 2 SMTPS
    // Documents sent by mail: %1 the number, %2 the company; "\n" breaks a line of the text.
    QString mailFakturaPredmet = QStringLiteral("Faktura %1");
    QString mailFakturaText = QString::fromUtf8(
        "Dobrý den,\\n\\nv příloze zasíláme fakturu %1 (PDF a ISDOC).\\n\\nS pozdravem\\n%2");
    QString mailDobropisPredmet = QStringLiteral("Dobropis %1");
    QString mailDobropisText = QString::fromUtf8(
        "Dobrý den,\\n\\nv příloze zasíláme dobropis %1 (PDF a ISDOC).\\n\\nS pozdravem\\n%2");

    bool isTcpIp() const { return protocol.trimmed() == QLatin1String("TCPIP"); }
    // 2 = selling prices include VAT, 1 = net prices.
    int initialPriceBasis() const;
    int copies(CopyKind kind) const { return pocetTisku[size_t(kind)]; }

    // Sets the defaults that depend on the program's directory (paths, logo, documents folder).
    void setDirectoryDefaults(const QString& applicationDirectory);

    // Reads every key in order. A non-numeric integer key stops the reading with a message that
    // names the key and the value (returned in *error); the keys read before it keep their values.
    bool read(const IniFile& ini, QString* error);

    // Every setting as (key, effective text), in the order of the file's table.
    QList<QPair<QString, QString>> entries() const;
};

// The keys of the copy counts, in CopyKind order.
extern const std::array<const char*, 10> kCopyKeys;

// "PodklHeight"-style window measures: the key and default of a kind 1..20, or nullptr.
struct WindowMeasure {
    const char* key;
    int defaultValue;
};
const WindowMeasure* windowMeasure(int kind);

// Path values use "/" and, like the program expects, end in a separator when they name a folder.
QString normalizePath(const QString& raw);

}  // namespace zborn
