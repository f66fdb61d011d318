#pragma once
// A unit for the counter's tests: price list A with VAT, the counter's payment forms, and cards
// with variants written directly.

#include <QList>

#include "support/Fixture.h"

namespace zborn::test {

class CounterUnit : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        createUnit(QStringLiteral("0001"));
        data = startSession(user);
        data->currentUser.USR_INI = QStringLiteral("JN");
        data->db.insert("CEN", {{QStringLiteral("CEN_KOD"), QStringLiteral("A")},
                                {QStringLiteral("CEN_DPH"), true}});
        for (const auto& [code, name, receipts] :
             {std::tuple{"1", "Hotově", "1"}, std::tuple{"4", "Karta", "1"},
              std::tuple{"P", "Převodem", "0"}}) {
            data->db.insert("FUH", {{QStringLiteral("FUH_FUH"), QLatin1String(code)},
                                    {QStringLiteral("FUH_NAC"), QString::fromUtf8(name)},
                                    {QStringLiteral("FUH_UCT"), QLatin1String(receipts)}});
        }
    }

    TData& d() { return *data; }

    // A card with one variant per stock figure ("01", "02", …), each at its stock price.
    void card(const QString& kav, const QList<double>& stocks, double price = 100, double vat = 20,
              double reserved = 0, const QString& name = {}, const QString& ean = {},
              const QList<double>& stockPrices = {}) {
        double total = 0;
        for (int i = 0; i < stocks.size(); ++i) {
            d().db.insert(
                "SKL", {{QStringLiteral("SKL_KAV"), kav},
                        {QStringLiteral("SKL_IND"), QStringLiteral("0%1").arg(i + 1)},
                        {QStringLiteral("SKL_SNC"), i < stockPrices.size() ? stockPrices[i] : 60.0},
                        {QStringLiteral("SKL_POC"), stocks[i]},
                        {QStringLiteral("SKL_STA"), stocks[i]}});
            total += stocks[i];
        }
        d().db.insert("SOR", {{QStringLiteral("SOR_KAV"), kav},
                              {QStringLiteral("SOR_NAC"),
                               name.isEmpty() ? QStringLiteral("Zboží ") + kav : name},
                              {QStringLiteral("SOR_DAN"), vat},
                              {QStringLiteral("SOR_SKU"), QStringLiteral("001")},
                              {QStringLiteral("SOR_PC1"), price},
                              {QStringLiteral("SOR_SKL"), true},
                              {QStringLiteral("SOR_EAN"), ean},
                              {QStringLiteral("SOR_BLO"), reserved},
                              {QStringLiteral("SOR_STA"), total}});
    }

    double num(const QString& sql, const QVariantList& binds = {}) {
        return d().db.scalar(sql, binds).toDouble();
    }
    QString text(const QString& sql, const QVariantList& binds = {}) {
        return d().db.scalar(sql, binds).toString();
    }
};

}  // namespace zborn::test
