#pragma once
// A unit for the tests of proformas, orders and payments: price list "A" (net prices), customer
// 0000001 with one branch and 14 payment days, and card 100001 with variants holding 4 and 2.

#include "core/config/TData.h"
#include "support/Fixture.h"

namespace zborn::test {

inline QString q(const char* text) {
    return QString::fromUtf8(text);
}

class OrdersUnit : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        createUnit(q("0001"));
        data = startSession(user);
        TData& d = *data;
        d.currentUser.USR_INI = q("JN");
        d.db.insert("CEN", {{q("CEN_KOD"), q("A")}, {q("CEN_DPH"), false}});
        d.db.insert("EXT", {{q("EXT_KOD"), q("0000001")},
                            {q("EXT_NAC"), q("Stavebniny Novák")},
                            {q("EXT_CIS"), 1},
                            {q("EXT_SPL"), 14.0},
                            {q("EXT_CEN"), q("A")},
                            {q("EXT_KAL"), q("A")}});
        d.db.insert("EXP", {{q("POS_HLA"), q("0000001")},
                            {q("POS_KOD"), q("001")},
                            {q("POS_FIR"), q("Novák sklad")}});
        card(q("100001"), {4, 2});
    }

    // A stock card with one variant per figure ("01", "02", ...), list price A 100 net, VAT 20.
    void card(const QString& kav, const std::vector<double>& variants) {
        double total = 0;
        for (size_t i = 0; i < variants.size(); ++i) {
            data->db.insert("SKL",
                            {{q("SKL_KAV"), kav},
                             {q("SKL_IND"), QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0'))},
                             {q("SKL_SNC"), 60.0},
                             {q("SKL_POC"), variants[i]},
                             {q("SKL_STA"), variants[i]}});
            total += variants[i];
        }
        data->db.insert("SOR", {{q("SOR_KAV"), kav},
                                {q("SOR_NAC"), q("Barva bílá")},
                                {q("SOR_DAN"), 20.0},
                                {q("SOR_PC1"), 100.0},
                                {q("SOR_SKL"), true},
                                {q("SOR_STA"), total}});
    }

    TData& d() { return *data; }
    double num(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toDouble();
    }
    QString text(const QString& sql, const QVariantList& binds = {}) {
        return data->db.scalar(sql, binds).toString().trimmed();
    }
    double cardFigure(const char* field, const QString& kav = q("100001")) {
        return num(
            QStringLiteral("SELECT %1 FROM {SOR} WHERE SOR_KAV = ?").arg(QLatin1String(field)),
            {kav});
    }
};

}  // namespace zborn::test
