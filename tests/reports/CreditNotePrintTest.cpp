// The printed credit note and the confirmation of its receipt: the text lines prepared from the
// stored credit note on both engines, the print registry's dispatch, and the PDF pages from the
// print dialog and from zborn-admin.

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include "core/numbering/Numbering.h"
#include "reports/CreditNotePrint.h"
#include "reports/InvoicePrintData.h"
#include "reports/IsdocCheck.h"
#include "reports/IsdocExport.h"
#include "reports/PrintRegistry.h"
#include "reports/PrintUnit.h"
#include "reports/TSestavy.h"
#include "reports/ui/TVyberTisku.h"
#include "stock/Posting.h"
#include "support/ModalDriver.h"

using namespace zborn;
using namespace zborn::test;

namespace {

const QString kInvoiceNumber = QStringLiteral("1000000042");

class CreditNotePrint : public PrintUnit {
protected:
    void SetUp() override {
        PrintUnit::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        d().db.update("VLA",
                      {{QStringLiteral("VLA_FAX"), QStringLiteral("+420 541 000 111")},
                       {QStringLiteral("VLA_UNA"), u("Účtárna Kořínek")},
                       {QStringLiteral("VLA_UUL"), u("Kobližná 9")},
                       {QStringLiteral("VLA_UPS"), QStringLiteral("602 00")},
                       {QStringLiteral("VLA_UME"), QStringLiteral("Brno")}},
                      {}, {});
        d().db.insert("USR", {{QStringLiteral("USR_KOD"), QStringLiteral("099")},
                              {QStringLiteral("USR_LNA"), QStringLiteral("NOVAKOVA")},
                              {QStringLiteral("USR_INI"), QStringLiteral("JN")},
                              {QStringLiteral("USR_NAC"), u("Nováková Jana")}});
        // Gross prices, for the price basis that follows the list.
        d().db.insert("CEN", {{QStringLiteral("CEN_KOD"), QStringLiteral("S")},
                              {QStringLiteral("CEN_DPH"), true}});
    }

    QString header(const QDate& supply, const QString& list = QStringLiteral("Q")) {
        const QString n = issueDocumentNumber(d(), "CIS_DOB", [&](const QString& number) {
            d().db.insert("DOB", {{QStringLiteral("HLA_DO1"), number},
                                  {QStringLiteral("HLA_DO2"), kInvoiceNumber},
                                  {QStringLiteral("HLA_ODB"), QStringLiteral("0000007")},
                                  {QStringLiteral("HLA_ODP"), QStringLiteral("001")},
                                  {QStringLiteral("HLA_CEN"), list},
                                  {QStringLiteral("HLA_FUH"), QStringLiteral("P")},
                                  {QStringLiteral("HLA_FDO"), QStringLiteral("V")},
                                  {QStringLiteral("HLA_REF"), QStringLiteral("JN")},
                                  {QStringLiteral("HLA_DAT"), supply},
                                  {QStringLiteral("HLA_DVS"), supply},
                                  {QStringLiteral("HLA_DZP"), supply},
                                  {QStringLiteral("HLA_DSP"), supply.addDays(14)}});
        });
        EXPECT_FALSE(n.isEmpty());
        return n;
    }

    // Goods returned in two VAT bands, a value credit without goods and a return brought back to
    // 0; the header holds the finished totals of these lines.
    QString creditNote(const QDate& supply, const QString& list = QStringLiteral("Q")) {
        stockItem(QStringLiteral("000100"), u("Šroubovák křížový PH2"));
        stockItem(QStringLiteral("000200"), u("Hřebíky 50 mm, balení"));
        stockItem(QStringLiteral("000300"), u("Kladivo 500 g"));
        stockItem(QStringLiteral("000400"), u("Vrácená položka"));
        const QString n = header(supply, list);
        const QString v = QStringLiteral("01");
        EXPECT_TRUE(ZapisPohybuVarProvize(d(), QStringLiteral("000100"), v, 100, 2, 20, 90,
                                          QStringLiteral("300"), QStringLiteral("008"), n));
        EXPECT_TRUE(ZapisPohybuVarProvize(d(), QStringLiteral("000200"), v, 50.3, 1, 14, 50.3,
                                          QStringLiteral("300"), QStringLiteral("008"), n));
        EXPECT_TRUE(
            ZapisSleva(d(), QStringLiteral("000300"), v, 20, 0, 100, QStringLiteral("208"), n));
        EXPECT_TRUE(ZapisPohybuVarProvize(d(), QStringLiteral("000400"), v, 30, 1, 20, 30,
                                          QStringLiteral("300"), QStringLiteral("008"), n));
        EXPECT_TRUE(ZapisPohybuVarProvize(d(), QStringLiteral("000400"), v, 30, -1, 20, 30,
                                          QStringLiteral("300"), QStringLiteral("008"), n));
        // Bases 280 + 50,30, VAT 56 + 7,042: 393,342 rounded up to 394.
        d().db.update("DOB",
                      {{QStringLiteral("HLA_Z22"), 280.0},
                       {QStringLiteral("HLA_D22"), 56.0},
                       {QStringLiteral("HLA_Z05"), 50.3},
                       {QStringLiteral("HLA_D05"), 7.042},
                       {QStringLiteral("HLA_FHV"), 0.658},
                       {QStringLiteral("HLA_CUH"), 394.0}},
                      QStringLiteral("HLA_DO1 = ?"), {n});
        return n;
    }

    QStringList printed(const QString& n, int kind, const QDateTime& at) {
        const auto p = loadCreditNotePrintData(d(), n);
        EXPECT_TRUE(p);
        return p ? texts(creditNoteDocument(*p, kind, at)) : QStringList{};
    }

    static qsizetype indexOf(const QStringList& lines, const QString& start) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].startsWith(start)) {
                return i;
            }
        }
        return -1;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, CreditNotePrint,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName());

TEST_P(CreditNotePrint, CreditNoteLinesTotalsAndVatBands) {
    const QDateTime at(QDate(2026, 3, 2), QTime(14, 5, 9));
    struct Case {
        QDate supply;
        const char* band;
    };
    for (const Case& c : {Case{QDate(2009, 12, 31), "19%"}, Case{QDate(2010, 1, 1), "20%"}}) {
        SCOPED_TRACE(c.band);
        d().db.remove("SOR", {}, {});
        d().db.remove("SKL", {}, {});
        const QString n = creditNote(c.supply);
        const QStringList lines = printed(n, kSestavaDobropis, at);
        const QString band = QString::fromLatin1(c.band);
        const QStringList want = {
            u("Daňový doklad - Dobropis \tKořínek"),
            u("\tDodavatel:\tIČO:\t12345678\tDobropis číslo\t") + n,
            u("\tPříjemce:\t\tOdběratel\t\t\tIČO:\t87654321"),
            u("\tDatum zdaň. plnění:\t") + c.supply.toString(QStringLiteral("dd.MM.yyyy")),
            u("\tČís.karty\tNázev zboží\tPočet mj\tCena/mj\tCelkem\tDaň Kč\tv %"),
            u("\t000100/01\tŠroubovák křížový PH2\t2\t   90,0000\t      180,00\t       36,00\t20"),
            u("\t000200/01\tHřebíky 50 mm, balení\t1\t   50,3000\t       50,30\t        7,04\t14"),
            u("\t000300/01\tKladivo 500 g\t\tSleva z ceny\t      100,00\t       20,00\t20"),
            // The value credits are loaded where the invoice keeps its quantity discounts.
            u("\tCelkem poskytnuté množstevní slevy od základních cen\t\t\t\t      100,00"),
            u("\tCelkem součet hodnoty dobropisovaného zboží\t\t\t\t      330,30"),
            u("\tCelková cena zboží bez daně z přidané hodnoty\t\t\t\t      330,30"),
            u("\tZáklad daně z přidané hodnoty sazba 14%\t\t\t\t       50,30"),
            u("\tČástka daně z přidané hodnoty sazba 14%\t\t\t\t        7,04"),
            u("\tZáklad daně z přidané hodnoty sazba ") + band + u("\t\t\t\t      280,00"),
            u("\tČástka daně z přidané hodnoty sazba ") + band + u("\t\t\t\t       56,00"),
            u("\tHaléřové vyrovnání\t\t\t\t        0,66"),
            u("\tCelková částka zboží dobropisu\t\t\t\t      394,00"),
            u("\tZborn dobropis 2.42 Vytištěno dne 02.03.2026 v 14:05:09, vypracoval(a) "
              "Správce systému"),
        };
        for (const QString& w : want) {
            EXPECT_TRUE(lines.contains(w)) << w.toStdString();
        }
        // Blocks in the invoice's order, lines in card order.
        qsizetype last = -1;
        for (const char* start :
             {"Daňový doklad", "\tDodavatel:", "\tPříjemce:", "\tDatum vystavení:", "\tČís.karty",
              "\t000100/01", "\t000200/01", "\t000300/01", "\tCelkem součet", "\tCelková cena",
              "\tHaléřové", "\tCelková částka", "\tZborn"}) {
            const qsizetype i = indexOf(lines, u(start));
            EXPECT_GT(i, last) << start;
            last = i;
        }
        EXPECT_EQ(lines.filter(u("sazba")).size(), 4);
        EXPECT_TRUE(lines.filter(u("Faktura")).isEmpty());
        EXPECT_TRUE(lines.filter(u("Vrácená položka")).isEmpty());
        EXPECT_TRUE(lines.filter(u("Slevy při platebních podmínkách")).isEmpty());
        EXPECT_TRUE(lines.filter(u(" oz.")).isEmpty());
    }
}

TEST_P(CreditNotePrint, ConfirmationOfReceipt) {
    const QString n = creditNote(QDate(2024, 5, 6));
    const QDateTime at(QDate(2026, 3, 2), QTime(8, 0));
    const QStringList lines = printed(n, kSestavaPotvrzeniDobropisu, at);
    const QStringList want = {
        u("Potvrzení přijetí dobropisu \tKořínek"),
        u("\tDodavatel:\tIČO:\t12345678\tDobropis číslo\t") + n,
        u("\tPříjemce:\t\tOdběratel\t\t\tIČO:\t87654321"),
        u("\tVystaven dne\t06.05.2024"),
        u("\tDobropis k faktuře\t") + kInvoiceNumber,
        u("\tVystavil\tNováková Jana"),
        // The recap of the invoice.
        u("\tCelková cena zboží bez daně z přidané hodnoty\t\t\t\t      330,30"),
        u("\tZáklad daně z přidané hodnoty sazba 14%\t\t\t\t       50,30"),
        u("\tČástka daně z přidané hodnoty sazba 20%\t\t\t\t       56,00"),
        u("\tHaléřové vyrovnání\t\t\t\t        0,66"),
        u("\tCelková částka zboží k úhradě\t\t\t\t      394,00"),
        u("Na základě platných předpisů o DPH Vás žádáme o zaslání  tohoto potvrzeného přijetí "
          "dobropisu na náš fax nebo"),
        u("nebo na naši adresu. Děkujeme. "),
        u("\tFax\t+420 541 000 111"),
        u("\tAdresa\túčtárna Účtárna Kořínek"),
        u("\t\tKobližná 9"),
        u("\t\t602 00 Brno"),
        u("\tDatum převzetí dobropisu\t.............................."),
        u("\tRazítko a podpis \t.............................."),
        u("\tZborn dobropis 2.42 Vytištěno dne 02.03.2026 v 08:00:00, vypracoval(a) "
          "Správce systému"),
    };
    qsizetype last = -1;
    for (const QString& w : want) {
        const qsizetype i = lines.indexOf(w);
        EXPECT_GT(i, last) << w.toStdString();
        last = std::max(last, i);
    }
    // No item table on the confirmation.
    EXPECT_TRUE(lines.filter(u("Šroubovák")).isEmpty());
    EXPECT_TRUE(lines.filter(u("Čís.karty")).isEmpty());

    // Initials of no user print as they stand.
    d().db.update("DOB", {{QStringLiteral("HLA_REF"), QStringLiteral("XY")}},
                  QStringLiteral("HLA_DO1 = ?"), {n});
    EXPECT_TRUE(printed(n, kSestavaPotvrzeniDobropisu, at).contains(u("\tVystavil\tXY")));
}

TEST_P(CreditNotePrint, LinesInTheListsPriceBasisSessionBasisKept) {
    struct Case {
        int session;
        const char* list;
        int document;
    };
    for (const Case& c : {Case{2, "Q", 1}, Case{1, "S", 2}}) {
        SCOPED_TRACE(c.list);
        d().db.remove("SOR", {}, {});
        d().db.remove("SKL", {}, {});
        const QString n = creditNote(QDate(2024, 5, 6), QString::fromLatin1(c.list));
        d().priceBasis = c.session;
        const auto p = loadCreditNotePrintData(d(), n);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->priceBasis, c.document);
        EXPECT_EQ(d().priceBasis, c.session);
        // Values without VAT in either basis.
        const QStringList lines = texts(creditNoteDocument(*p, kSestavaDobropis, {}));
        EXPECT_TRUE(lines.contains(u(
            "\t000100/01\tŠroubovák křížový PH2\t2\t   90,0000\t      180,00\t       36,00\t20")));
        EXPECT_TRUE(
            lines.contains(u("\t000300/01\tKladivo 500 g\t\tSleva z ceny\t      100,00\t       "
                             "20,00\t20")));
    }
}

TEST_P(CreditNotePrint, MissingCreditNoteCustomerOrBranchPrintsNothing) {
    const QString n = creditNote(QDate(2024, 5, 6));
    struct Case {
        const char* table;  // emptied before the print; nullptr: an unknown number
        const char* message;
    };
    for (const Case& c :
         {Case{nullptr, "Dobropis 1199999999 nebyl nalezen."},
          Case{"EXP", "Nelzeleny údaje o odběrateli"}, Case{"EXT", "Nelzeleny údaje o plátci"}}) {
        SCOPED_TRACE(c.message);
        if (c.table) {
            d().db.remove(c.table, {}, {});
        }
        user.messages.clear();
        TSestavy engine(d());
        EXPECT_FALSE(engine.prepare(kSestavaDobropis, c.table ? n : u("1199999999")));
        EXPECT_EQ(user.messages, QStringList{u(c.message)});
        for (const int kind : {kSestavaDobropis, kSestavaPotvrzeniDobropisu}) {
            engine.reportKind = kind;
            EXPECT_TRUE(engine.document().lines.empty()) << kind;
        }
    }
}

TEST_P(CreditNotePrint, EngineDrawsTheKindsOfThePreparedDocument) {
    const QString n = creditNote(QDate(2024, 5, 6));
    TSestavy engine(d());
    ASSERT_TRUE(engine.prepare(kSestavaDobropis, n));
    EXPECT_EQ(engine.reportKind, kSestavaDobropis);
    struct Case {
        int kind;
        const char* title;  // empty: nothing drawn
    };
    for (const Case& c : {Case{kSestavaDobropis, "Daňový doklad - Dobropis \tKořínek"},
                          Case{kSestavaPotvrzeniDobropisu, "Potvrzení přijetí dobropisu \tKořínek"},
                          Case{kSestavaFaktura, ""}, Case{kSestavaDodaciList, ""}, Case{5, ""}}) {
        engine.reportKind = c.kind;
        const QStringList lines = texts(engine.document());
        EXPECT_EQ(lines.value(0), u(c.title)) << c.kind;
    }
    // A kind without a layout loads nothing and prints an empty page.
    EXPECT_TRUE(engine.prepare(21, n));
    EXPECT_TRUE(engine.document().lines.empty());
}

TEST(PrintRegistry, KindsAndTheirDocuments) {
    const PrintRegistry& r = printRegistry();
    struct Case {
        int kind;
        const char* document;  // nullptr: no layout
    };
    for (const Case& c : {Case{3, "faktura"}, Case{4, "faktura"}, Case{9, "dobropis"},
                          Case{10, "dobropis"}, Case{5, nullptr}, Case{11, nullptr}}) {
        const PrintRegistration* reg = r.find(c.kind);
        ASSERT_EQ(reg != nullptr, c.document != nullptr) << c.kind;
        if (reg) {
            EXPECT_EQ(reg->document, QString::fromLatin1(c.document)) << c.kind;
        }
    }
}

TEST(PrintRegistry, OwnRegistrationsDispatchAndRefuseTakenKinds) {
    struct Source final : PrintSource {
        QString number;
        PrintDocument document(int kind, const QDateTime&) const override {
            PrintDocument doc;
            doc.text(number + u'/' + QString::number(kind), -1);
            return doc;
        }
    };
    PrintRegistry r;
    int loads = 0;
    const PrintLoader load = [&loads](TData&, const QString& number) {
        ++loads;
        auto s = std::make_shared<Source>();
        s->number = number;
        return std::shared_ptr<const PrintSource>(s);
    };
    ASSERT_TRUE(r.add({QStringLiteral("a"), {40, 41}, load}));
    EXPECT_FALSE(r.add({QStringLiteral("b"), {42, 41}, load}));
    EXPECT_EQ(r.find(42), nullptr);
    ASSERT_TRUE(r.add({QStringLiteral("b"), {42}, load}));

    ScriptedUser user;
    TData d(user);
    TSestavy engine(d, r);
    ASSERT_TRUE(engine.prepare(41, QStringLiteral("7")));
    EXPECT_EQ(engine.document().lines.at(0).text, QStringLiteral("7/41"));
    engine.reportKind = 40;
    EXPECT_EQ(engine.document().lines.at(0).text, QStringLiteral("7/40"));
    // Another document's kind is not drawn from this one.
    engine.reportKind = 42;
    EXPECT_TRUE(engine.document().lines.empty());
    EXPECT_EQ(loads, 1);
}

class CreditNotePdf : public CreditNotePrint {
protected:
    // Prints through the dialog, with its copies fields set as a user would type them.
    bool printFromDialog(const QString& n, const QStringList& copies) {
        bool printed = false;
        whenModal(
            [copies](QWidget* widget) {
                auto* dialog = qobject_cast<TVyberTisku*>(widget);
                ASSERT_TRUE(dialog);
                for (int i = 0; i < copies.size(); ++i) {
                    dialog->copiesEdit(i)->setText(copies[i]);
                }
                for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                    if (b->text() == QStringLiteral("Tisk")) {
                        b->click();
                    }
                }
            },
            [&] { printed = TiskDobropisu(d(), n, nullptr, false, pdf()); });
        return printed;
    }

    int admin(const QStringList& args, QString* out) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZBORN_HOME"), home());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZBORN_ADMIN), QStringList{QStringLiteral("print")} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    }
};

INSTANTIATE_TEST_SUITE_P(Sqlite, CreditNotePdf, ::testing::Values(Engine::Sqlite), EngineName());

TEST_P(CreditNotePdf, DialogCaptionFieldsAndDefaults) {
    d().settings.pocetTisku[size_t(CopyKind::Dobropis)] = 3;
    TVyberTiskuDobForm dialog(d());
    EXPECT_EQ(dialog.windowTitle(), u("Výběr typu dokladu pro tisk"));
    const QStringList labels = {u("Počet tisků dobropisu"), u("Počet tisků příjemky na sklad"),
                                u("Počet tisků potvrzení příjmu")};
    const QStringList defaults = {QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("1")};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(dialog.copiesEdit(i));
        EXPECT_EQ(dialog.copiesEdit(i)->text(), defaults[i]) << i;
    }
    QStringList shown;
    for (const QLabel* l : dialog.findChildren<QLabel*>()) {
        shown << l->text();
    }
    for (const QString& l : labels) {
        EXPECT_TRUE(shown.contains(l)) << l.toStdString();
    }
    EXPECT_EQ(dialog.copiesEdit(3), nullptr);
}

TEST_P(CreditNotePdf, CreditNoteThenConfirmationInOneFile) {
    const QString n = creditNote(QDate(2010, 1, 1));
    struct Case {
        QStringList copies;  // credit note, stock receipt, confirmation
        int notePages, confirmationPages;
    };
    for (const Case& c :
         {Case{{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}, 2, 1},
          Case{{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2")}, 0, 2},
          Case{{QStringLiteral("1"), QStringLiteral("0"), QString()}, 1, 0}}) {
        SCOPED_TRACE(c.copies.join(u',').toStdString());
        QFile::remove(pdf());
        ASSERT_TRUE(printFromDialog(n, c.copies));
        const QStringList text = pages(pdf());
        ASSERT_EQ(text.size(), c.notePages + c.confirmationPages);
        for (int i = 0; i < text.size(); ++i) {
            const bool note = i < c.notePages;
            EXPECT_EQ(text[i].contains(u("Daňový doklad - Dobropis")), note) << i;
            EXPECT_EQ(text[i].contains(u("Potvrzení přijetí dobropisu")), !note) << i;
        }
    }
    // The texts of both documents as drawn.
    ASSERT_TRUE(
        printFromDialog(n, {QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}));
    const QStringList text = pages(pdf());
    ASSERT_EQ(text.size(), 2);
    const QString note = text[0].simplified();
    for (const QString& w :
         {u("Dobropis číslo ") + n, u("Stavebniny Šťastný"), u("Sklad Šťastný Zličín"),
          u("Šroubovák křížový PH2 2 90,0000 180,00 36,00 20"),
          u("Kladivo 500 g Sleva z ceny 100,00 20,00 20"),
          u("Celkem součet hodnoty dobropisovaného zboží 330,30"),
          u("Základ daně z přidané hodnoty sazba 20% 280,00"),
          u("Celková částka zboží dobropisu 394,00"), u("Zborn dobropis 2.42 Vytištěno dne")}) {
        EXPECT_TRUE(note.contains(w)) << w.toStdString() << "\n" << note.toStdString();
    }
    EXPECT_FALSE(note.contains(u("Vrácená položka")));
    const QString confirmation = text[1].simplified();
    for (const QString& w :
         {u("Dobropis číslo ") + n, u("Dobropis k faktuře ") + kInvoiceNumber,
          u("Vystavil Nováková Jana"), u("Celková částka zboží k úhradě 394,00"),
          u("Na základě platných předpisů o DPH Vás žádáme o zaslání tohoto potvrzeného přijetí "
            "dobropisu na náš fax nebo"),
          u("nebo na naši adresu. Děkujeme."), u("Fax +420 541 000 111"),
          u("Adresa účtárna Účtárna Kořínek"), u("Datum převzetí dobropisu"),
          u("Razítko a podpis")}) {
        EXPECT_TRUE(confirmation.contains(w)) << w.toStdString() << "\n"
                                              << confirmation.toStdString();
    }
}

TEST_P(CreditNotePdf, AdminCommandPrintsBothKinds) {
    const QString n = creditNote(QDate(2024, 5, 6));
    struct Case {
        const char* kind;
        const char* copies;
        int pages;
        const char* title;
    };
    for (const Case& c : {Case{"10", "1", 1, "Daňový doklad - Dobropis"},
                          Case{"9", "2", 2, "Potvrzení přijetí dobropisu"}}) {
        SCOPED_TRACE(c.kind);
        QFile::remove(pdf());
        QString out;
        EXPECT_EQ(admin({QStringLiteral("--kind"), QLatin1String(c.kind),
                         QStringLiteral("--document"), n, QStringLiteral("--pdf"), pdf(),
                         QStringLiteral("--copies"), QLatin1String(c.copies)},
                        &out),
                  0)
            << out.toStdString();
        const QStringList text = pages(pdf());
        ASSERT_EQ(text.size(), c.pages);
        for (const QString& page : text) {
            EXPECT_TRUE(page.contains(u(c.title)));
            EXPECT_TRUE(page.contains(n));
        }
    }
    // A kind without a layout is refused before anything is opened.
    QString out;
    QFile::remove(pdf());
    EXPECT_EQ(admin({QStringLiteral("--kind"), QStringLiteral("5"), QStringLiteral("--document"), n,
                     QStringLiteral("--pdf"), pdf()},
                    &out),
              2);
    EXPECT_FALSE(QFile::exists(pdf()));
    // Without the branch nothing is printed.
    d().db.remove("EXP", {}, {});
    EXPECT_EQ(admin({QStringLiteral("--kind"), QStringLiteral("10"), QStringLiteral("--document"),
                     n, QStringLiteral("--pdf"), pdf()},
                    &out),
              1);
    EXPECT_TRUE(out.contains(u("Nelzeleny údaje o odběrateli"))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(pdf()));
}

// The credit note as an ISDOC file, from a net and from a gross price list: document type 2
// referring to its invoice, lines without VAT, bands and sums of its header, and it validates.
TEST_P(CreditNotePrint, IsdocExportRefersToTheInvoice) {
    d().db.insert("FAK", {{QStringLiteral("HLA_DO1"), kInvoiceNumber},
                          {QStringLiteral("HLA_DVS"), QDate(2024, 4, 2)},
                          {QStringLiteral("HLA_UID"), u("0f8fad5b-d9cb-469f-a165-70867728950e")}});
    for (const char* list : {"Q", "S"}) {
        SCOPED_TRACE(list);
        d().db.remove("SOR", {}, {});
        d().db.remove("SKL", {}, {});
        const QString n = creditNote(QDate(2024, 5, 6), QString::fromLatin1(list));
        const QString file = home() + QStringLiteral("/dobropis.isdoc");
        ASSERT_TRUE(exportIsdoc(d(), kSestavaDobropis, n, file));
        EXPECT_EQ(isdocSchemaErrors(file), QString());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto v = isdocTexts(f.readAll());
        EXPECT_EQ(v.value(u("DocumentType")), QStringList{u("2")});
        EXPECT_EQ(v.value(u("OriginalDocumentReferences/OriginalDocumentReference/ID")),
                  QStringList{kInvoiceNumber});
        EXPECT_EQ(v.value(u("OriginalDocumentReferences/OriginalDocumentReference/IssueDate")),
                  QStringList{u("2024-04-02")});
        EXPECT_EQ(v.value(u("OriginalDocumentReferences/OriginalDocumentReference/UUID")),
                  QStringList{u("0f8fad5b-d9cb-469f-a165-70867728950e")});
        EXPECT_NE(v.value(u("UUID")).value(0), u("0f8fad5b-d9cb-469f-a165-70867728950e"));
        // 2 × 90 and 50,30 returned, 100 credited on a price, all without VAT in either basis.
        EXPECT_EQ(v.value(u("InvoiceLines/InvoiceLine/Item/SellersItemIdentification/ID")),
                  (QStringList{u("000100"), u("000200"), u("000300")}));
        EXPECT_EQ(v.value(u("InvoiceLines/InvoiceLine/LineExtensionAmount")),
                  (QStringList{u("180.00"), u("50.30"), u("100.00")}));
        EXPECT_EQ(v.value(u("InvoiceLines/InvoiceLine/LineExtensionTaxAmount")),
                  (QStringList{u("36.00"), u("7.04"), u("20.00")}));
        EXPECT_EQ(v.value(u("InvoiceLines/InvoiceLine/UnitPrice")).value(0), u("90.0000"));
        // 280 + 56 and 50,30 + 7,042: 393,34 written, 0,66 of rounding, 394 to pay.
        EXPECT_EQ(v.value(u("TaxTotal/TaxSubTotal/TaxableAmount")),
                  (QStringList{u("280.00"), u("50.30")}));
        EXPECT_EQ(v.value(u("TaxTotal/TaxSubTotal/TaxAmount")),
                  (QStringList{u("56.00"), u("7.04")}));
        EXPECT_EQ(v.value(u("LegalMonetaryTotal/DifferenceTaxInclusiveAmount")),
                  QStringList{u("393.34")});
        EXPECT_EQ(v.value(u("LegalMonetaryTotal/PayableRoundingAmount")), QStringList{u("0.66")});
        EXPECT_EQ(v.value(u("LegalMonetaryTotal/PayableAmount")), QStringList{u("394.00")});
    }
}

}  // namespace
