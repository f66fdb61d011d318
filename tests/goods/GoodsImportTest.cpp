// Whole goods documents on both engines: one transaction for the number, the header and every
// line; a new variant for "000"; any refused line (unknown card, missing variant, short stock,
// negative quantity, a cancel) leaves every table as it was and names the first bad line.

#include <gtest/gtest.h>

#include "core/config/TData.h"
#include "goods/GoodsDocuments.h"
#include "goods/GoodsImport.h"
#include "support/Fixture.h"

using namespace zborn;
using namespace zborn::test;

namespace {

QString q(const char* text) {
    return QString::fromUtf8(text);
}

class WholeDocument : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        createUnit(q("0001"));
        data = startSession(user);
        TData& d = *data;
        d.db.insert("CEN", {{q("CEN_KOD"), q("A")}, {q("CEN_DPH"), true}});
        d.db.insert("DOD", {{q("DOD_KOD"), q("000001")}, {q("DOD_FIR"), q("Kovo Brno")}});
        d.db.insert("ORG", {{q("ORG_KOD"), q("0002")}, {q("ORG_NAC"), q("Prodejna Olomouc")}});
        // 100001: variants 01 (stock 5) and 02 (stock 0); 100002: variant 01 (stock 2).
        card("100001", 120, {{"01", 5, 100}, {"02", 0, 80}});
        card("100002", 50, {{"01", 2, 30}});
    }

    void card(const char* kav, double pc1,
              std::initializer_list<std::tuple<const char*, double, double>> variants) {
        double total = 0;
        for (const auto& [ind, stock, snc] : variants) {
            data->db.insert("SKL", {{q("SKL_KAV"), q(kav)},
                                    {q("SKL_IND"), q(ind)},
                                    {q("SKL_SNC"), snc},
                                    {q("SKL_POC"), stock},
                                    {q("SKL_STA"), stock}});
            total += stock;
        }
        data->db.insert("SOR", {{q("SOR_KAV"), q(kav)},
                                {q("SOR_NAC"), q("Karta ") + q(kav)},
                                {q("SOR_DAN"), 20.0},
                                {q("SOR_PC1"), pc1},
                                {q("SOR_SKL"), true},
                                {q("SOR_STA"), total}});
    }

    DocumentHeader header(const DocumentKind& kind) {
        DocumentHeader h = newDocumentHeader(*data, kind);
        if (hasSupplier(kind)) {
            EXPECT_TRUE(applySupplier(*data, h, q("000001")));
        } else {
            EXPECT_TRUE(applyUnit(*data, h, q("0002")));
        }
        return h;
    }

    double num(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toDouble();
    }
    double stock(const char* kav, const char* ind) {
        return num(q("SELECT SKL_STA FROM {SKL} WHERE SKL_KAV = ? AND SKL_IND = ?"),
                   {q(kav), q(ind)});
    }

    // Everything a whole document could write.
    QStringList snapshot() {
        QStringList out;
        for (const char* sql : {"SELECT COUNT(*) FROM {PRI}", "SELECT COUNT(*) FROM {PRD}",
                                "SELECT COUNT(*) FROM {VYD}", "SELECT COUNT(*) FROM {Den}",
                                "SELECT COUNT(*) FROM {SKL}", "SELECT SUM(SKL_STA) FROM {SKL}",
                                "SELECT SUM(SOR_STA) FROM {SOR}", "SELECT CIS_PRI FROM {CIS}",
                                "SELECT CIS_PRD FROM {CIS}", "SELECT CIS_VYD FROM {CIS}"}) {
            out << data->db.scalar(q(sql)).toString();
        }
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(Engines, WholeDocument,
                         ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName());

}  // namespace

TEST_P(WholeDocument, ReceiptFromUnitPostsEveryLineAndANewVariant) {
    DocumentHeader h = header(unitReceiptKind());
    h.HLA_DO2 = q("0000000042");
    QString error;
    ASSERT_TRUE(postWholeGoodsDocument(*data, unitReceiptKind(), h,
                                       {{q("100001"), q("01"), 3, {}, {}},
                                        {q("100001"), q("000"), 2, 75.0, {}},
                                        {q("100002"), q("01"), 0, {}, {}},
                                        {q("100002"), q("01"), 1.5, {}, {}}},
                                       &error))
        << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(h.HLA_DO1, q("1400000001"));
    const auto stored = data->db.selectOne(q("SELECT * FROM {PRI} WHERE HLA_DO1 = ?"), {h.HLA_DO1});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text(q("HLA_DO2")), q("0000000042"));
    EXPECT_EQ(stored->text(q("HLA_ORG")), q("0002"));
    // Sale value 3 × 120 + 2 × 120 + 1,5 × 50; stock value 3 × 100 + 2 × 75 + 1,5 × 30.
    EXPECT_NEAR(stored->number(q("HLA_PCA")), 675.0, 1e-9);
    EXPECT_NEAR(stored->number(q("HLA_NCA")), 495.0, 1e-9);
    EXPECT_NEAR(h.HLA_PCA, 675.0, 1e-9);
    EXPECT_NEAR(h.HLA_NCA, 495.0, 1e-9);
    // Variant "000" became "03", the next after "01" and "02", at the line's stock price.
    EXPECT_EQ(stock("100001", "03"), 2.0);
    EXPECT_EQ(num(q("SELECT SKL_SNC FROM {SKL} WHERE SKL_KAV = '100001' AND SKL_IND = '03'")),
              75.0);
    EXPECT_EQ(data->db
                  .scalar(q("SELECT SKL_MEN FROM {SKL} WHERE SKL_KAV = '100001' AND SKL_IND "
                            "= '03'"))
                  .toString()
                  .trimmed(),
              q("CZK"));
    EXPECT_EQ(stock("100001", "01"), 8.0);
    EXPECT_EQ(stock("100002", "01"), 3.5);
    EXPECT_EQ(num(q("SELECT SOR_STA FROM {SOR} WHERE SOR_KAV = '100001'")), 10.0);
    // Three movements under "003" (the zero line posts nothing), all on this document.
    EXPECT_EQ(
        num(q("SELECT COUNT(*) FROM {Den} WHERE DEN_DOK = ? AND DEN_OPE = '003'"), {h.HLA_DO1}),
        3.0);
    EXPECT_EQ(num(q("SELECT COUNT(*) FROM {Den}")), 3.0);
    // The counter moved once, to the issued number.
    EXPECT_EQ(num(q("SELECT CIS_PRI FROM {CIS}")), h.HLA_DO1.toDouble());
}

TEST_P(WholeDocument, NewVariantOfACardWithoutVariantsIsOne) {
    data->db.insert("SOR", {{q("SOR_KAV"), q("100003")},
                            {q("SOR_NAC"), q("Bez variant")},
                            {q("SOR_DAN"), 20.0},
                            {q("SOR_PC1"), 10.0},
                            {q("SOR_SKL"), true}});
    DocumentHeader h = header(unitReceiptKind());
    QString error;
    ASSERT_TRUE(postWholeGoodsDocument(*data, unitReceiptKind(), h,
                                       {{q("100003"), q("00"), 4, 6.0, {}}}, &error))
        << error.toStdString();
    EXPECT_EQ(stock("100003", "01"), 4.0);
}

TEST_P(WholeDocument, SupplierReceiptTakesTheLinePrices) {
    DocumentHeader h = header(supplierReceiptKind());
    QString error;
    ASSERT_TRUE(postWholeGoodsDocument(*data, supplierReceiptKind(), h,
                                       {{q("100002"), q("01"), 2, 35.0, 55.0}}, &error))
        << error.toStdString();
    EXPECT_NEAR(h.HLA_PCA, 110.0, 1e-9);
    EXPECT_NEAR(h.HLA_NCA, 70.0, 1e-9);
    EXPECT_EQ(num(q("SELECT COUNT(*) FROM {Den} WHERE DEN_OPE = '001'")), 1.0);
    EXPECT_EQ(stock("100002", "01"), 4.0);
}

TEST_P(WholeDocument, RefusalChangesNothingAndNamesTheFirstBadLine) {
    struct Case {
        const char* name;
        const DocumentKind& (*kind)();
        QList<GoodsImportLine> lines;
        int cancelAt;
        const char* error;
    };
    const std::vector<Case> cases{
        {"unknown card after a new variant",
         unitReceiptKind,
         {{q("100001"), q("000"), 1, 10.0, {}},
          {q("999999"), q("01"), 1, {}, {}},
          {q("888888"), q("01"), 1, {}, {}}},
         -1,
         "Řádek 2: Karta 999999/01 není v sortimentu "},
        {"missing variant",
         supplierReceiptKind,
         {{q("100001"), q("01"), 1, {}, {}}, {q("100002"), q("07"), 1, {}, {}}},
         -1,
         "Řádek 2: Karta 100002/07 není v sortimentu "},
        {"negative quantity",
         unitReceiptKind,
         {{q("100001"), q("01"), 1, {}, {}}, {q("100001"), q("02"), -1, {}, {}}},
         -1,
         "Řádek 2: Počet kusů nesmí být záporný !"},
        // Exactly the stock (5) passes on the first line; the second line has none left.
        {"short stock on an issue slip",
         issueSlipKind,
         {{q("100001"), q("01"), 5, {}, {}}, {q("100001"), q("01"), 1, {}, {}}},
         -1,
         "Řádek 2: Karta 100001/01: Na skladě je pouze 0 kusů !"},
        {"cancelled",
         unitReceiptKind,
         {{q("100001"), q("01"), 1, {}, {}}, {q("100002"), q("01"), 1, {}, {}}},
         2,
         "Import byl přerušen, nic nebylo zapsáno."},
        {"no lines", unitReceiptKind, {}, -1, "Doklad neobsahuje žádnou položku."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = snapshot();
        DocumentHeader h = header(c.kind());
        user.cancelProgressAt = c.cancelAt;
        QString error;
        EXPECT_FALSE(postWholeGoodsDocument(*data, c.kind(), h, c.lines, &error));
        user.cancelProgressAt = -1;
        EXPECT_EQ(error, q(c.error));
        EXPECT_TRUE(h.isNew());
        EXPECT_EQ(snapshot(), before);
    }
    // The refusals were told only through the error: no message box was shown.
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(q(" | ")).toStdString();
}

TEST_P(WholeDocument, NoPartnerIsRefused) {
    DocumentHeader h = newDocumentHeader(*data, supplierReceiptKind());
    QString error;
    EXPECT_FALSE(postWholeGoodsDocument(*data, supplierReceiptKind(), h,
                                        {{q("100001"), q("01"), 1, {}, {}}}, &error));
    EXPECT_EQ(error, q("Není zadán dodavatel."));
    EXPECT_EQ(num(q("SELECT COUNT(*) FROM {PRD}")), 0.0);
}
