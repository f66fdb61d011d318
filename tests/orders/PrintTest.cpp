// The proforma (kind 19) and the order confirmation (kind 28) printed through zborn-admin as a
// user would, read back from the PDF as text; the proforma's QR payment and ISDOC file.

#include <gtest/gtest.h>

#include <QProcess>

#include "OrdersUnit.h"
#include "reports/IsdocCheck.h"
#include "stock/Document.h"
#include "support/PdfQr.h"
#include "trade/proforma/Reservations.h"

using namespace zborn;
using namespace zborn::test;

namespace {

class ReservationPdf : public OrdersUnit {
protected:
    QString document(const DocumentKind& kind) {
        DocumentHeader h = newDocumentHeader();
        EXPECT_TRUE(applyCustomer(d(), h, q("0000001")));
        ReservationInput in{q("100001"), {}, 6, 100, 20, false};
        EXPECT_TRUE(addReservationLine(d(), kind, h, in, ReservationCheck::None));
        EXPECT_TRUE(finishDocument(d(), kind, h, true));
        return h.HLA_DO1;
    }
    // The printed text, or the program's output when it failed.
    QString print(int kind, const QString& number) {
        const QString pdf = home() + QStringLiteral("/out.pdf");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZBORN_HOME"), home());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZBORN_ADMIN), {q("print"), q("--kind"), QString::number(kind),
                                              q("--document"), number, q("--pdf"), pdf});
        EXPECT_TRUE(p.waitForFinished(60000));
        if (p.exitCode() != 0) {
            return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        }
        QProcess text;
        text.start(q("pdftotext"), {q("-layout"), pdf, q("-")});
        EXPECT_TRUE(text.waitForFinished(60000));
        return QString::fromUtf8(text.readAllStandardOutput()).simplified();
    }
};

INSTANTIATE_TEST_SUITE_P(Sqlite, ReservationPdf, ::testing::Values(Engine::Sqlite), EngineName());

TEST_P(ReservationPdf, ProformaAndOrderConfirmation) {
    struct Case {
        const DocumentKind* kind;
        int printKind;
        QStringList present, absent;
    };
    const Case cases[] = {
        {&proformaKind(),
         19,
         {q("Proforma faktura"), q("Proforma číslo 2000000001"), q("Barva bílá"),
          q("Celková částka k úhradě 720,00"), q("Konst.symbol: 0008")},
         {q("Základ daně"), q("není daňový doklad")}},
        {&orderKind(),
         28,
         {q("Potvrzení objednávky"), q("Doklad číslo 2100000001"),
          q("Celkem součet hodnoty objednaného zboží 600,00"),
          q("Základ daně z přidané hodnoty sazba 20% 600,00"),
          q("Údaje o daních jsou pouze informativní, toto není daňový doklad !"),
          q("Konst.symbol: 0008")},
         {q("Proforma")}},
    };
    for (const Case& c : cases) {
        const QString text = print(c.printKind, document(*c.kind));
        for (const QString& s : c.present) {
            EXPECT_TRUE(text.contains(s)) << c.printKind << " " << s.toStdString() << "\n"
                                          << text.toStdString();
        }
        for (const QString& s : c.absent) {
            EXPECT_FALSE(text.contains(s)) << c.printKind << " " << s.toStdString();
        }
    }
}

// The proforma as an ISDOC file of type 4 that validates and carries the printed amount, on both
// engines; its printed page's QR payment reads back as that amount; the order confirmation asks
// for no payment.
class ProformaIsdoc : public ReservationPdf {
protected:
    int admin(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZBORN_HOME"), home());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ZBORN_ADMIN), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, ProformaIsdoc,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName());

TEST_P(ProformaIsdoc, ExportsAsType4AndPrintsItsQrPayment) {
    d().db.update(
        "VLA",
        {{q("VLA_UCE"), q("19-2000145399/0800")}, {q("VLA_IBA"), q("CZ6508000000192000145399")}},
        {}, {});
    const QString n = document(proformaKind());
    const QString file = home() + q("/proforma.isdoc");
    const QStringList exportArgs{q("isdoc"), q("--kind"), q("19"), q("--document"),
                                 n,          q("--out"),  file};
    ASSERT_EQ(admin(exportArgs), 0);
    EXPECT_EQ(isdocSchemaErrors(file), QString());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const auto v = isdocTexts(f.readAll());
    f.close();
    EXPECT_EQ(v.value(q("DocumentType")), QStringList{q("4")});
    EXPECT_EQ(v.value(q("ID")), QStringList{n});
    EXPECT_TRUE(v.value(q("TaxPointDate")).isEmpty());  // not a tax document
    // 6 × 100 net at 20 %, as printed: "Celková částka k úhradě 720,00".
    EXPECT_EQ(v.value(q("TaxTotal/TaxSubTotal/TaxableAmount")), QStringList{q("600.00")});
    EXPECT_EQ(v.value(q("TaxTotal/TaxSubTotal/TaxAmount")), QStringList{q("120.00")});
    EXPECT_EQ(v.value(q("TaxTotal/TaxSubTotal/TaxCategory/Percent")), QStringList{q("20")});
    EXPECT_EQ(v.value(q("LegalMonetaryTotal/PayableRoundingAmount")), QStringList{q("0.00")});
    EXPECT_EQ(v.value(q("LegalMonetaryTotal/PayableAmount")), QStringList{q("720.00")});
    EXPECT_EQ(v.value(q("PaymentMeans/Payment/Details/VariableSymbol")), QStringList{n});
    const QString uuid = text(q("SELECT HLA_UID FROM {PRF} WHERE HLA_DO1 = ?"), {n});
    EXPECT_EQ(v.value(q("UUID")), QStringList{uuid});
    ASSERT_EQ(admin(exportArgs), 0);  // again: the same UUID
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(isdocTexts(f.readAll()).value(q("UUID")), QStringList{uuid});
    EXPECT_EQ(admin({q("isdoc"), q("--kind"), q("19"), q("--document"), q("999"), q("--out"),
                     home() + q("/none.isdoc")}),
              1);

    const QString pdf = home() + q("/out.pdf");
    EXPECT_TRUE(print(19, n).contains(q("QR platba")));
    EXPECT_EQ(qrOnFirstPage(pdf, home() + q("/page")),
              q("SPD*1.0*ACC:CZ6508000000192000145399*AM:720.00*CC:CZK*X-VS:") + n +
                  q("*MSG:PROFORMA ") + n);
    EXPECT_FALSE(print(28, document(orderKind())).contains(q("QR platba")));
    EXPECT_EQ(qrOnFirstPage(pdf, home() + q("/page")), QString());
}

}  // namespace
