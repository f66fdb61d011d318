// The cash receipt on both engines: the quick sale cut to free stock and spread over variants,
// numbering only on the first sale, the closing rules, the change, corrections and receipts a
// count has closed; and the cash count built from the journal, its stamps and its rebuild.

#include <gtest/gtest.h>

#include <QFile>

#include "core/config/TData.h"
#include "counter/CashCount.h"
#include "counter/CashReceipt.h"
#include "counter/CounterPrint.h"
#include "counter/CounterUnit.h"
#include "stock/Document.h"

using namespace zborn;
using namespace zborn::test;

namespace {

class CashReceiptCore : public CounterUnit {
protected:
    // A closed receipt selling (card, quantity, price) in the given payment form.
    QString receipt(const QList<std::tuple<QString, double, double>>& sales,
                    const QString& form = kPaymentCash) {
        DocumentHeader h = newReceiptHeader(d());
        h.HLA_FUH = form;
        DokladObsah lines;
        for (const auto& [kav, qty, price] : sales) {
            EXPECT_TRUE(postReceiptLine(d(), h, lines, kav, qty, price, price))
                << kav.toStdString();
        }
        EXPECT_TRUE(storeReceiptPayment(d(), h, form, 0));
        EXPECT_TRUE(UkonceniUctenky(d(), h));
        return h.HLA_DO1;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, CashReceiptCore,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName());

}  // namespace

TEST(ReceiptRounding, HalfCrownsAndTodaysCashRule) {
    struct Case {
        int rule;
        const char* form;
        double total, closed;
    };
    // With the cash rounding on, a card pays to the heller (ties away from zero).
    const Case cases[] = {
        {0, "1", 99.24, 99.00},   {0, "1", 99.25, 99.50},   {0, "1", 99.74, 99.50},
        {0, "1", 99.75, 100.00},  {0, "4", 99.74, 99.50},   {0, "1", -99.24, -99.00},
        {0, "1", -99.25, -99.50}, {0, "1", -99.74, -99.50}, {0, "1", -99.75, -100.00},
        {0, "1", 0, 0},           {1, "1", 99.49, 99.00},   {1, "1", 99.50, 100.00},
        {1, "1", 99.24, 99.00},   {1, "1", 99.75, 100.00},  {1, "1", -99.50, -100.00},
        {1, "1", -99.49, -99.00}, {1, "4", 99.74, 99.74},   {1, "4", -12.33, -12.33},
        {1, "4", 35.524, 35.52},  {1, "4", -2.335, -2.34},  {1, "P", 0.004, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(roundReceiptTotal(c.rule, QLatin1String(c.form), c.total), c.closed)
            << c.rule << ' ' << c.form << ' ' << c.total;
    }
}

TEST_P(CashReceiptCore, QuickSaleIsCutToFreeStock) {
    card(QStringLiteral("100001"), {4}, 100, 20, 1);
    DocumentHeader h = newReceiptHeader(d());
    DokladObsah lines;
    const ReceiptSale sale = DoDirectProdej(d(), h, lines, QStringLiteral("100001"), 5);
    EXPECT_EQ(user.messages, QStringList{QStringLiteral("Bude vydáno pouze 3 kusů, víc nemám")});
    EXPECT_EQ(sale.sold, 3);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).DOK_KUS, 3);
    EXPECT_EQ(num(QStringLiteral("SELECT SOR_STA FROM {SOR} WHERE SOR_KAV = '100001'")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(DEN_KUS) FROM {Den} WHERE DEN_DOK = ? AND "
                                 "DEN_OPE = '005'"),
                  {h.HLA_DO1}),
              -3);
    EXPECT_EQ(text(QStringLiteral("SELECT HLA_DO2 FROM {UCE} WHERE HLA_DO1 = ?"), {h.HLA_DO1}),
              kOpenReceipt);
}

TEST_P(CashReceiptCore, QuickSaleSpansVariantsWithTheirStockPrices) {
    card(QStringLiteral("100002"), {2, 5}, 100, 20, 0, {}, {}, {50, 70});
    DocumentHeader h = newReceiptHeader(d());
    DokladObsah lines;
    EXPECT_EQ(DoDirectProdej(d(), h, lines, QStringLiteral("100002"), 4).postings, 2);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).DOK_IND, QStringLiteral("01"));
    EXPECT_EQ(lines.at(0).DOK_KUS, 2);
    EXPECT_EQ(lines.at(0).DOK_NC1, 50);
    EXPECT_EQ(lines.at(1).DOK_IND, QStringLiteral("02"));
    EXPECT_EQ(lines.at(1).DOK_KUS, 2);
    EXPECT_EQ(lines.at(1).DOK_NC1, 70);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM {Den} WHERE DEN_DOK = ? AND DEN_OPE = "
                                 "'005'"),
                  {h.HLA_DO1}),
              2);
    EXPECT_NEAR(num(QStringLiteral("SELECT HLA_NCA FROM {UCE} WHERE HLA_DO1 = ?"), {h.HLA_DO1}),
                240, 1e-9);
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'|').toStdString();
}

TEST_P(CashReceiptCore, UnknownCardUsesNoNumber) {
    const QString counter = text(QStringLiteral("SELECT CIS_UCE FROM {CIS}"));
    DocumentHeader h = newReceiptHeader(d());
    DokladObsah lines;
    EXPECT_EQ(DoDirectProdej(d(), h, lines, QStringLiteral("999999"), 1).sold, 0);
    EXPECT_EQ(user.messages, QStringList{QStringLiteral("Je mi líto kartu 999999 neznám.")});
    EXPECT_TRUE(h.isNew());
    EXPECT_EQ(text(QStringLiteral("SELECT CIS_UCE FROM {CIS}")), counter);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM {UCE}")), 0);
}

// 33,25 at 20 % + 33,25 at 14 % + 33,24 at a rate in no band: 99,74 to pay.
TEST_P(CashReceiptCore, ClosingTakesEveryLineAndChangeFollowsTheRule) {
    card(QStringLiteral("200001"), {10}, 33.25, 20);
    card(QStringLiteral("200002"), {10}, 33.25, 14);
    card(QStringLiteral("200003"), {10}, 33.24, 7);
    DocumentHeader h = newReceiptHeader(d());
    DokladObsah lines;
    for (const char* kav : {"200001", "200002", "200003"}) {
        DoDirectProdej(d(), h, lines, QLatin1String(kav), 1);
    }
    EXPECT_NEAR(receiptChange(d(), h, 100), 0.50, 1e-9);
    ASSERT_TRUE(UkonceniUctenky(d(), h));
    EXPECT_DOUBLE_EQ(h.HLA_CUH, 99.50);
    EXPECT_NEAR(h.HLA_FHV, -0.24, 1e-9);
    EXPECT_NEAR(h.HLA_Z22 + h.HLA_D22, 33.25, 1e-9);
    EXPECT_NEAR(h.HLA_Z05 + h.HLA_D05, 33.25, 1e-9);
    EXPECT_EQ(num(QStringLiteral("SELECT HLA_CUH FROM {UCE} WHERE HLA_DO1 = ?"), {h.HLA_DO1}),
              99.50);

    // Today's rule: cash to whole crowns, a card as it is.
    d().settings.uctenkyZaokrouhleni = 1;
    EXPECT_NEAR(receiptChange(d(), h, 100), 0, 1e-9);
    ASSERT_TRUE(UkonceniUctenky(d(), h));
    EXPECT_DOUBLE_EQ(h.HLA_CUH, 100);
    EXPECT_NEAR(h.HLA_FHV, 0.26, 1e-9);
    ASSERT_TRUE(storeReceiptPayment(d(), h, kPaymentCard, 0));
    ASSERT_TRUE(UkonceniUctenky(d(), h));
    EXPECT_NEAR(h.HLA_CUH, 99.74, 1e-9);
    EXPECT_NEAR(h.HLA_FHV, 0, 1e-9);
}

TEST_P(CashReceiptCore, CorrectionByDifferenceAndClosedReceiptRefuses) {
    card(QStringLiteral("300001"), {10});
    DocumentHeader h = newReceiptHeader(d());
    DokladObsah lines;
    DoDirectProdej(d(), h, lines, QStringLiteral("300001"), 2);
    ASSERT_TRUE(correctReceiptLine(d(), h, lines, 0, 3));
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(DEN_KUS) FROM {Den} WHERE DEN_DOK = ?"), {h.HLA_DO1}),
              -3);
    EXPECT_NEAR(num(QStringLiteral("SELECT HLA_PCA FROM {UCE} WHERE HLA_DO1 = ?"), {h.HLA_DO1}),
                300, 1e-9);

    DocumentHeader closed;
    DokladObsah closedLines;
    d().db.update("UCE", {{QStringLiteral("HLA_DO2"), QStringLiteral("0000000007")}},
                  QStringLiteral("HLA_DO1 = ?"), {h.HLA_DO1});
    ASSERT_TRUE(loadReceipt(d(), h.HLA_DO1, closed, closedLines));
    ASSERT_EQ(closedLines.size(), 1);
    EXPECT_EQ(closedLines.at(0).DOK_KUS, 3);
    EXPECT_FALSE(DoDirectProdej(d(), closed, closedLines, QStringLiteral("300001"), 1).postings);
    EXPECT_FALSE(correctReceiptLine(d(), closed, closedLines, 0, 1));
    EXPECT_EQ(user.messages,
              (QStringList{QStringLiteral("Účtenka již uzavřena výčetkou, nelze přidat !"),
                           QStringLiteral("Účtenka uzavřena výčetkou, nelze opravit")}));
    EXPECT_EQ(num(QStringLiteral("SELECT SUM(DEN_KUS) FROM {Den} WHERE DEN_DOK = ?"), {h.HLA_DO1}),
              -3);
}

TEST_P(CashReceiptCore, PaymentFormsOfReceiptsOnly) {
    EXPECT_EQ(receiptPaymentName(d(), QStringLiteral("1")), QStringLiteral("Hotově"));
    EXPECT_EQ(receiptPaymentName(d(), QStringLiteral("P")), std::nullopt);
    EXPECT_EQ(receiptPaymentName(d(), QStringLiteral("X")), std::nullopt);
}

// Three receipts: the same card twice (cash, card) at different prices, half a piece of another
// card, and a receipt whose total is rounded.
TEST_P(CashReceiptCore, CountSumsReceiptsStampsThemAndRebuildsTheSame) {
    card(QStringLiteral("400001"), {10}, 100);
    card(QStringLiteral("400002"), {10}, 50, 14);
    card(QStringLiteral("400003"), {10}, 33.24);
    const QString r1 = receipt({{QStringLiteral("400001"), 1, 100}});
    const QString r2 = receipt({{QStringLiteral("400001"), 2, 130}}, kPaymentCard);
    const QString r3 =
        receipt({{QStringLiteral("400002"), 0.5, 50}, {QStringLiteral("400003"), 1, 33.24}});
    user.messages.clear();

    DokladObsah lines;
    const auto count = createCashCount(d(), lines);
    ASSERT_TRUE(count.has_value()) << user.messages.join(u'|').toStdString();
    EXPECT_EQ(count->HLA_DO2, r1);
    EXPECT_EQ(count->HLA_DO3, r3);
    ASSERT_EQ(lines.size(), 3);
    const DokladRadek& same = lines.at(0);
    EXPECT_EQ(same.DOK_KAV, QStringLiteral("400001"));
    EXPECT_NEAR(same.DOK_KUS, 3, 1e-9);
    EXPECT_NEAR(same.DOK_PCC, 360, 1e-9);
    EXPECT_NEAR(same.DOK_PC1, 120, 1e-9);
    EXPECT_NEAR(same.DOK_NCC, 180, 1e-9);
    EXPECT_NEAR(lines.at(1).DOK_KUS, 0.5, 1e-9);
    EXPECT_NEAR(lines.at(1).DOK_PCC, 25, 1e-9);
    // Takings: 100 + 260 + 25 + 33,24; cash 100 + 58,00 (25 + 33,24 closed to 58); card 260.
    EXPECT_NEAR(count->HLA_CUH, 418.24, 1e-9);
    EXPECT_NEAR(count->HLA_HOT, 158, 1e-9);
    EXPECT_NEAR(count->HLA_KAR, 260, 1e-9);
    EXPECT_NEAR(count->HLA_FHV, -0.24, 1e-9);
    EXPECT_NEAR(count->HLA_NCA, 60 * 3.5 + 60, 1e-9);
    EXPECT_NEAR(count->HLA_Z05 + count->HLA_D05, 25, 1e-9);
    for (const QString& r : {r1, r2, r3}) {
        EXPECT_EQ(text(QStringLiteral("SELECT HLA_DO2 FROM {UCE} WHERE HLA_DO1 = ?"), {r}),
                  count->HLA_DO1);
    }
    EXPECT_NEAR(
        num(QStringLiteral("SELECT HLA_HOT FROM {VCT} WHERE HLA_DO1 = ?"), {count->HLA_DO1}), 158,
        1e-9);

    DokladObsah again;
    const auto rebuilt = rebuildCashCount(d(), count->HLA_DO1, again);
    ASSERT_TRUE(rebuilt.has_value());
    const double CashCountHeader::*fields[] = {
        &CashCountHeader::HLA_CUH, &CashCountHeader::HLA_FHV, &CashCountHeader::HLA_PCA,
        &CashCountHeader::HLA_NCA, &CashCountHeader::HLA_Z00, &CashCountHeader::HLA_Z05,
        &CashCountHeader::HLA_Z22, &CashCountHeader::HLA_D05, &CashCountHeader::HLA_D22,
        &CashCountHeader::HLA_HOT, &CashCountHeader::HLA_KAR};
    for (const auto f : fields) {
        EXPECT_DOUBLE_EQ((*rebuilt).*f, (*count).*f);
    }
    ASSERT_EQ(again.size(), lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        EXPECT_DOUBLE_EQ(again.at(i).DOK_KUS, lines.at(i).DOK_KUS);
        EXPECT_DOUBLE_EQ(again.at(i).DOK_PCC, lines.at(i).DOK_PCC);
        EXPECT_DOUBLE_EQ(again.at(i).DOK_DPH, lines.at(i).DOK_DPH);
    }

    // Nothing open any more.
    DokladObsah none;
    EXPECT_FALSE(createCashCount(d(), none).has_value());
    EXPECT_EQ(user.messages.last(), QStringLiteral("Nejsou nové pokladní doklady"));
}

// A receipt whose stamp the database refuses ends the pass once: no count, nothing stamped.
TEST_P(CashReceiptCore, FailingReceiptStopsTheCountWithoutStamps) {
    card(QStringLiteral("500001"), {10});
    const QString r1 = receipt({{QStringLiteral("500001"), 1, 100}});
    const QString r2 = receipt({{QStringLiteral("500001"), 1, 100}});
    if (d().db.engine() == Engine::Sqlite) {
        d().db.exec(QStringLiteral("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON {UCE} WHEN "
                                   "NEW.HLA_DO1 = '%1' BEGIN SELECT RAISE(ABORT, 'odmítnuto'); END")
                        .arg(r2));
    } else {
        d().db.exec(
            QStringLiteral("CREATE FUNCTION refuse_stamp() RETURNS trigger LANGUAGE "
                           "plpgsql AS $f$ BEGIN RAISE EXCEPTION 'odmítnuto'; END $f$"));
        d().db.exec(QStringLiteral("CREATE TRIGGER refuse_stamp BEFORE UPDATE ON {UCE} FOR EACH "
                                   "ROW WHEN (NEW.HLA_DO1 = '%1') EXECUTE FUNCTION refuse_stamp()")
                        .arg(r2));
    }
    const QString counter = text(QStringLiteral("SELECT CIS_VCT FROM {CIS}"));
    user.messages.clear();
    DokladObsah lines;
    EXPECT_FALSE(createCashCount(d(), lines).has_value());
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages.at(0).startsWith(QStringLiteral("Výčetku nelze založit")));
    EXPECT_EQ(text(QStringLiteral("SELECT CIS_VCT FROM {CIS}")), counter);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM {VCT}")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM {UCE} WHERE HLA_DO2 = ?"), {kOpenReceipt}),
              2);
    EXPECT_NE(r1, r2);
}

// A printer that cannot be opened is told and may be tried again; the bytes go out once it works.
TEST_P(CashReceiptCore, PrinterFailureIsToldAndCanBeRepeated) {
    const QByteArray bytes("\x1b\x64\x30\x07\x0a\x0d", 6);
    d().settings.paragonovaCesta = home() + QStringLiteral("/missing/lp0");
    user.answers = {UserSeam::Button::Yes, UserSeam::Button::No};
    EXPECT_FALSE(sendToReceiptPrinter(d(), bytes));
    ASSERT_EQ(user.questions.size(), 2);
    EXPECT_TRUE(user.questions.at(0).startsWith(QStringLiteral("Tiskárnu účtenek ")));
    EXPECT_TRUE(user.questions.at(0).endsWith(QStringLiteral("Tisknout znovu?")));

    d().settings.paragonovaCesta = home() + QStringLiteral("/lp0");
    EXPECT_TRUE(sendToReceiptPrinter(d(), bytes));
    EXPECT_EQ(user.questions.size(), 2);
    QFile f(d().settings.paragonovaCesta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// 3 × 178,508 = 535,524 paid by card with the cash rounding on: the stored total to pay is
// 535,52 and the count takes the same figure.
TEST_P(CashReceiptCore, CardReceiptStoresItsTotalInHellers) {
    d().settings.uctenkyZaokrouhleni = 1;
    card(QStringLiteral("700001"), {10}, 178.508);
    const QString r = receipt({{QStringLiteral("700001"), 3, 178.508}}, kPaymentCard);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT HLA_CUH FROM {UCE} WHERE HLA_DO1 = ?"), {r}),
                     535.52);
    EXPECT_NEAR(num(QStringLiteral("SELECT HLA_FHV FROM {UCE} WHERE HLA_DO1 = ?"), {r}), -0.004,
                1e-9);
    DocumentHeader h;
    DokladObsah lines;
    ASSERT_TRUE(loadReceipt(d(), r, h, lines));
    EXPECT_DOUBLE_EQ(receiptAmountToPay(d(), h), 535.52);
    EXPECT_NEAR(receiptChange(d(), h, 600), 64.48, 1e-9);
    DokladObsah countLines;
    const auto count = createCashCount(d(), countLines);
    ASSERT_TRUE(count.has_value());
    EXPECT_DOUBLE_EQ(count->HLA_KAR, 535.52);
}

// A receipt a count has closed keeps every field: its payment form cannot change, not even
// through a header read before the count (another station counted meanwhile); closing it again
// keeps its total, a sale is refused, and the count rebuilt keeps its cash and card takings.
TEST_P(CashReceiptCore, CountedReceiptChangesInNoField) {
    d().settings.uctenkyZaokrouhleni = 1;
    card(QStringLiteral("800001"), {10}, 33.24);
    DocumentHeader h = newReceiptHeader(d());
    DokladObsah lines;
    ASSERT_TRUE(postReceiptLine(d(), h, lines, QStringLiteral("800001"), 1, 33.24, 33.24));
    ASSERT_TRUE(storeReceiptPayment(d(), h, kPaymentCash, 50));
    ASSERT_TRUE(UkonceniUctenky(d(), h));
    ASSERT_DOUBLE_EQ(h.HLA_CUH, 33);
    DokladObsah countLines;
    const auto count = createCashCount(d(), countLines);
    ASSERT_TRUE(count.has_value());
    ASSERT_DOUBLE_EQ(count->HLA_HOT, 33);
    ASSERT_DOUBLE_EQ(count->HLA_KAR, 0);
    user.messages.clear();

    const QString refused = QStringLiteral("Účtenka uzavřena výčetkou, nelze opravit");
    DocumentHeader stale = h;
    EXPECT_FALSE(storeReceiptPayment(d(), h, kPaymentCard));
    EXPECT_EQ(h.HLA_FUH, kPaymentCash);
    EXPECT_EQ(h.HLA_DO2, count->HLA_DO1);
    DocumentHeader loaded;
    DokladObsah loadedLines;
    ASSERT_TRUE(loadReceipt(d(), h.HLA_DO1, loaded, loadedLines));
    EXPECT_FALSE(storeReceiptPayment(d(), loaded, kPaymentCard, 0));
    EXPECT_TRUE(UkonceniUctenky(d(), loaded));
    EXPECT_DOUBLE_EQ(loaded.HLA_CUH, 33);
    EXPECT_EQ(DoDirectProdej(d(), stale, lines, QStringLiteral("800001"), 1).postings, 0);
    EXPECT_EQ(user.messages,
              (QStringList{refused, refused,
                           QStringLiteral("Účtenka již uzavřena výčetkou, nelze přidat !")}));

    const QVariantList key{h.HLA_DO1};
    EXPECT_EQ(text(QStringLiteral("SELECT HLA_FUH FROM {UCE} WHERE HLA_DO1 = ?"), key),
              kPaymentCash);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT HLA_CUH FROM {UCE} WHERE HLA_DO1 = ?"), key), 33);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT HLA_VLO FROM {UCE} WHERE HLA_DO1 = ?"), key), 50);
    EXPECT_DOUBLE_EQ(num(QStringLiteral("SELECT SUM(DEN_KUS) FROM {Den} WHERE DEN_DOK = ?"), key),
                     -1);
    DokladObsah again;
    const auto rebuilt = rebuildCashCount(d(), count->HLA_DO1, again);
    ASSERT_TRUE(rebuilt.has_value());
    EXPECT_DOUBLE_EQ(rebuilt->HLA_HOT, 33);
    EXPECT_DOUBLE_EQ(rebuilt->HLA_KAR, 0);
}

// Sold as Cihla, Alobal, Brusivo and Cihla again: the receipt keeps one line per card variant in
// the order of the first sale, loaded and printed alike.
TEST_P(CashReceiptCore, LinesStandInTheOrderOfSale) {
    card(QStringLiteral("900003"), {10}, 10, 20, 0, QStringLiteral("Cihla"));
    card(QStringLiteral("900001"), {10}, 20, 20, 0, QStringLiteral("Alobal"));
    card(QStringLiteral("900002"), {10}, 30, 20, 0, QStringLiteral("Brusivo"));
    DocumentHeader h = newReceiptHeader(d());
    DokladObsah lines;
    lines.keepEntryOrder();
    for (const char* kav : {"900003", "900001", "900002", "900003"}) {
        ASSERT_EQ(DoDirectProdej(d(), h, lines, QLatin1String(kav), 1).sold, 1) << kav;
    }
    ASSERT_TRUE(UkonceniUctenky(d(), h));
    const QStringList sold{QStringLiteral("900003"), QStringLiteral("900001"),
                           QStringLiteral("900002")};
    const auto cards = [](const DokladObsah& l) {
        QStringList out;
        for (const DokladRadek& r : l) {
            out << r.DOK_KAV;
        }
        return out;
    };
    EXPECT_EQ(cards(lines), sold);
    EXPECT_EQ(lines.at(0).DOK_KUS, 2);

    DocumentHeader loaded;
    DokladObsah loadedLines;
    ASSERT_TRUE(loadReceipt(d(), h.HLA_DO1, loaded, loadedLines));
    EXPECT_EQ(cards(loadedLines), sold);
    EXPECT_EQ(loadedLines.at(0).DOK_KUS, 2);

    const QByteArray printed = receiptRawBytes(d(), h.HLA_DO1, false);
    const qsizetype cihla = printed.indexOf("Cihla");
    const qsizetype alobal = printed.indexOf("Alobal");
    const qsizetype brusivo = printed.indexOf("Brusivo");
    EXPECT_TRUE(cihla >= 0 && cihla < alobal && alobal < brusivo) << printed.toStdString();
    EXPECT_EQ(printed.count("Cihla"), 1);
}

// A cash receipt of 33,24 + 10 closed to 43,00 and a card receipt of 10: the count slip prints
// the bands, the rounding and the total they add up to, which is what cash and card took.
TEST_P(CashReceiptCore, CountSlipPrintsTheRoundingAndAddsUp) {
    card(QStringLiteral("910001"), {10}, 33.24);
    card(QStringLiteral("910002"), {10}, 10);
    receipt({{QStringLiteral("910001"), 1, 33.24}, {QStringLiteral("910002"), 1, 10}});
    receipt({{QStringLiteral("910002"), 1, 10}}, kPaymentCard);
    DokladObsah lines;
    const auto count = createCashCount(d(), lines);
    ASSERT_TRUE(count.has_value());
    const QByteArray slip = cashCountRawBytes(d(), count->HLA_DO1);
    const auto amount = [](const char* label, const char* value) {
        return QByteArray(label).leftJustified(28) + ' ' + QByteArray(value).rightJustified(8) +
               " Kc";
    };
    // 53,24 with VAT at 20 %: 44,37 and 8,87; the rounding -0,24; 53,00 = 43,00 + 10,00.
    const QByteArray expected = amount("Celkem bez dane 20%", "44,37") + "\x0a\x0d" +
                                amount("Dan 20%", "8,87") + "\x0a\x0d" +
                                amount("Halerove vyrovnani", "-0,24") + "\x0a\x0d\x1bh1" +
                                amount("Celkem vycetka", "53,00") + "\x1bh0\x0a\x0d" +
                                amount("Celkem plac.hotove", "43,00") + "\x0a\x0d" +
                                amount("Celkem plac.kartou", "10,00") + "\x0a\x0d";
    EXPECT_TRUE(slip.contains(expected)) << slip.toStdString();
}
