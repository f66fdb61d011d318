#include "core/config/Settings.h"

#include <QStandardPaths>

#include "core/config/IniFile.h"

namespace zborn {

const std::array<const char*, 10> kCopyKeys = {
    "PocetTiskuFaktury",  "PocetTiskuDodaku",    "PocetTiskuDobropisu", "PocetTiskuVydejky",
    "PocetTiskuPrijemky", "PocetTiskuDodavky",   "PocetTiskuPreceneni", "PocetTiskuInventury",
    "PocetTiskuProformy", "PocetTiskuObjednavky"};

namespace {

const QString kSection = QStringLiteral("Prodejna");

constexpr WindowMeasure kMeasures[] = {
    {"FakHeight", 361}, {"DobHeight", 361}, {"DodHeight", 361}, {"PriHeight", 361},
    {"VydHeight", 361}, {"PrfHeight", 361}, {"OdbHeight", 361}, {"VstHeight", 361},
    {"PrcHeight", 361}, {"SklHeight", 361}, {"SorHeight", 361}, {"PohHeight", 361},
    {"UceHeight", 361}, {"InvHeight", 361}, {"PkdHeight", 361}, {"ObjHeight", 361},
    {"KalHeight", 180}, {"KalWidth", 530},  {"PrsHeight", 223}, {"PrsWidth", 592},
};

QString b(bool v) {
    return v ? QStringLiteral("1") : QStringLiteral("0");
}
QString n(int v) {
    return QString::number(v);
}

// Reads the keys one after another; the first conversion error stops the rest.
class Reader {
public:
    Reader(const IniFile& ini, QString* error) : ini_(ini), error_(error) {}

    bool ok() const { return ok_; }

    void text(const char* key, QString& out, bool trimmed = false) {
        if (!ok_) {
            return;
        }
        if (auto v = raw(key)) {
            out = trimmed ? v->trimmed() : *v;
        }
    }
    void path(const char* key, QString& out) {
        if (!ok_) {
            return;
        }
        if (auto v = raw(key)) {
            out = normalizePath(*v);
        }
    }
    void integer(const char* key, int& out) {
        if (!ok_) {
            return;
        }
        auto v = raw(key);
        if (!v) {
            return;
        }
        bool good = false;
        const int value = v->trimmed().toInt(&good);
        if (!good) {
            ok_ = false;
            if (error_) {
                *error_ = QStringLiteral(
                              "Chybná hodnota '%1' klíče %2 v souboru Prodejna.ini: "
                              "očekává se celé číslo.")
                              .arg(*v, QLatin1String(key));
            }
            return;
        }
        out = value;
    }
    void boolean(const char* key, bool& out) {
        if (!ok_) {
            return;
        }
        if (auto v = raw(key)) {
            bool good = false;
            const int value = v->trimmed().toInt(&good);
            if (good) {
                out = value != 0;
            }
        }
    }

private:
    std::optional<QString> raw(const char* key) const {
        return ini_.value(kSection, QLatin1String(key));
    }

    const IniFile& ini_;
    QString* error_;
    bool ok_ = true;
};

}  // namespace

const WindowMeasure* windowMeasure(int kind) {
    if (kind < 1 || kind > int(std::size(kMeasures))) {
        return nullptr;
    }
    return &kMeasures[kind - 1];
}

QString normalizePath(const QString& raw) {
    QString p = raw;
    p.replace(u'\\', u'/');
    return p;
}

int Settings::initialPriceBasis() const {
    return zakladniCenySDPH.toUpper() == QLatin1String("ANO") ? 2 : 1;
}

void Settings::setDirectoryDefaults(const QString& dir) {
    cestaExport = dir + QStringLiteral("/Export/");
    cestaImport = dir + QStringLiteral("/Import/");
    logoFile = dir + QStringLiteral("/Logo.bmp");
    cestaData = dir + QStringLiteral("/data/");
    cestaZalohy = dir + QStringLiteral("/Zaloha/");
    cestaPrivate = dir + QStringLiteral("/Private/");
    personalPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!personalPath.isEmpty() && !personalPath.endsWith(u'/')) {
        personalPath += u'/';
    }
}

bool Settings::read(const IniFile& ini, QString* error) {
    Reader r(ini, error);
    r.text("Prodejna", prodejna);
    r.text("Prodejna", homeUnit);
    r.integer("Dan22", dan22);
    r.integer("Dan05", dan05);
    r.integer("Dan00", dan00);
    r.integer("DanOld22", danOld22);
    r.integer("DanOld05", danOld05);
    r.integer("DanOld00", danOld00);
    r.integer("UserRequestType", userRequestType);
    r.path("CestaExport", cestaExport);
    r.path("CestaImport", cestaImport);
    r.integer("MainX", mainX);
    r.integer("MainY", mainY);
    r.integer("HlavniTiskarna", hlavniTiskarna);
    r.text("Host", host, true);
    r.boolean("SingleExe", singleExe);
    r.integer("Port", port);
    r.integer("ConnectTimeout", connectTimeout);
    r.integer("StatementTimeout", statementTimeout);
    r.integer("KeepAlive", keepAlive);
    r.text("AliasName", aliasName, true);
    r.integer("PosunParagonu", posunParagonu);
    r.integer("TypParagonky", typParagonky);
    r.path("LogoFile", logoFile);
    r.text("OpravnaOdb", opravnaOdb);
    r.text("OpravnaPob", opravnaPob);
    r.text("Mena", mena);
    r.text("Protocol", protocol);
    r.text("ServerName", serverName, true);
    r.text("StationName", stationName, true);
    r.integer("ParagonovaTiskarna", paragonovaTiskarna);
    r.text("ParagonovaCesta", paragonovaCesta, true);
    r.integer("ZaokrouhleniUctenek", uctenkyZaokrouhleni);
    r.text("TypImportu", typImportu);
    for (size_t i = 0; i < kCopyKeys.size(); ++i) {
        r.integer(kCopyKeys[i], pocetTisku[i]);
    }
    r.text("UctKodInt", uctKodInt, true);
    r.text("UctKodExt", uctKodExt, true);
    r.text("ZakladniCenySDPH", zakladniCenySDPH);
    r.path("CestaData", cestaData);
    r.path("CestaZalohy", cestaZalohy);
    r.integer("PocetZaloh", pocetZaloh);
    r.path("CestaPrivate", cestaPrivate);
    r.path("PersonalPath", personalPath);
    r.boolean("LoginForm", loginForm);
    r.boolean("MatrixPrinter", matrixPrinter);
    r.boolean("IsSerialSuplik", isSerialSuplik);
    r.boolean("IsAutoCisSor", isAutoCisSor);
    r.text("UctenkyCenik", uctenkyCenik);
    r.text("SmtpServer", smtpServer, true);
    r.integer("SmtpPort", smtpPort);
    r.text("SmtpOdesilatel", smtpOdesilatel, true);
    r.integer("SmtpTLS", smtpTls);
    r.text("MailFakturaPredmet", mailFakturaPredmet, true);
    r.text("MailFakturaText", mailFakturaText, true);
    r.text("MailDobropisPredmet", mailDobropisPredmet, true);
    r.text("MailDobropisText", mailDobropisText, true);
    return r.ok();
}

QList<QPair<QString, QString>> Settings::entries() const {
    QList<QPair<QString, QString>> e;
    auto add = [&e](const char* key, const QString& value) {
        e.append({QLatin1String(key), value});
    };
    add("Prodejna", prodejna);
    add("Dan22", n(dan22));
    add("Dan05", n(dan05));
    add("Dan00", n(dan00));
    add("DanOld22", n(danOld22));
    add("DanOld05", n(danOld05));
    add("DanOld00", n(danOld00));
    add("UserRequestType", n(userRequestType));
    add("CestaExport", cestaExport);
    add("CestaImport", cestaImport);
    add("MainX", n(mainX));
    add("MainY", n(mainY));
    add("HlavniTiskarna", n(hlavniTiskarna));
    add("Host", host);
    add("SingleExe", b(singleExe));
    add("Port", n(port));
    add("ConnectTimeout", n(connectTimeout));
    add("StatementTimeout", n(statementTimeout));
    add("KeepAlive", n(keepAlive));
    add("AliasName", aliasName);
    add("PosunParagonu", n(posunParagonu));
    add("TypParagonky", n(typParagonky));
    add("LogoFile", logoFile);
    add("OpravnaOdb", opravnaOdb);
    add("OpravnaPob", opravnaPob);
    add("Mena", mena);
    add("Protocol", protocol);
    add("ServerName", serverName);
    add("StationName", stationName);
    add("ParagonovaTiskarna", n(paragonovaTiskarna));
    add("ParagonovaCesta", paragonovaCesta);
    add("ZaokrouhleniUctenek", n(uctenkyZaokrouhleni));
    add("TypImportu", typImportu);
    for (size_t i = 0; i < kCopyKeys.size(); ++i) {
        add(kCopyKeys[i], n(pocetTisku[i]));
    }
    add("UctKodInt", uctKodInt);
    add("UctKodExt", uctKodExt);
    add("ZakladniCenySDPH", zakladniCenySDPH);
    add("CestaData", cestaData);
    add("CestaZalohy", cestaZalohy);
    add("PocetZaloh", QString::number(pocetZaloh));
    add("CestaPrivate", cestaPrivate);
    add("PersonalPath", personalPath);
    add("LoginForm", b(loginForm));
    add("MatrixPrinter", b(matrixPrinter));
    add("IsSerialSuplik", b(isSerialSuplik));
    add("IsAutoCisSor", b(isAutoCisSor));
    add("SmtpServer", smtpServer);
    add("SmtpPort", n(smtpPort));
    add("SmtpOdesilatel", smtpOdesilatel);
    add("SmtpTLS", n(smtpTls));
    add("MailFakturaPredmet", mailFakturaPredmet);
    add("MailFakturaText", mailFakturaText);
    add("MailDobropisPredmet", mailDobropisPredmet);
    add("MailDobropisText", mailDobropisText);
    add("UctenkyCenik", uctenkyCenik);
    return e;
}

}  // namespace zborn
