#include "reporting/MovementReports.h"

#include "core/config/TData.h"
#include "core/money/Money.h"
#include "reporting/Report.h"

namespace zborn {

namespace {

QString q(const char* s) {
    return QString::fromUtf8(s);
}

// A date bound as a parameter: PostgreSQL wants it typed, SQLite keeps ISO text.
QString dateParam(TData& d) {
    return d.db.engine() == Engine::Postgres ? QStringLiteral("CAST(? AS date)")
                                             : QStringLiteral("?");
}

QString ddmmyyyy(const QDate& date) {
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

ReportColumn col(const char* name, ColumnType type = ColumnType::Text) {
    return {QString::fromLatin1(name), type};
}

ReportPrintColumn printed(const char* heading, double width, const char* field, CellFormat format,
                          bool summed = false) {
    ReportPrintColumn c;
    c.heading = q(heading);
    c.width = width;
    c.align = format == CellFormat::Text ? Align::Left : Align::Right;
    c.field = QString::fromLatin1(field);
    c.format = format;
    c.summed = summed;
    return c;
}

// Streams the aggregate's records into rows, typed by the table's columns; the statement's
// columns come in the table's order.
void fill(TData& d, ReportTable& t, const QString& sql, const QVariantList& binds,
          ReportProgress& progress, const char* op) {
    Rows rows = d.db.exec(sql, binds, op);
    const size_t n = t.columns.size();
    while (rows.next()) {
        QVariantList row;
        row.reserve(qsizetype(n));
        for (size_t i = 0; i < n; ++i) {
            const QVariant v = rows.value(int(i));
            switch (t.columns[i].type) {
                case ColumnType::Text:
                    row << v.toString().trimmed();
                    break;
                case ColumnType::Date:
                    row << QVariant(variantToDate(v));
                    break;
                default:
                    row << v.toDouble();
                    break;
            }
        }
        t.rows.push_back(std::move(row));
        if (!progress.step()) {
            return;
        }
    }
}

int countOf(TData& d, const QString& sql) {
    return d.db.scalar(sql, {}, "report count").toInt();
}

// Stock at a date ("Sestava S"): today's stock of each variant less the movements after the
// date, per card or per purchase-price variant.
ReportTable prepareStockAtDate(TData& d, const ReportOptions& o, ReportProgress& progress) {
    ReportTable t;
    t.columns = {col("POH_KAV"),
                 col("POH_IND"),
                 col("POH_KUS", ColumnType::Quantity),
                 col("POH_SNC", ColumnType::Money),
                 col("SOR_NAC"),
                 col("SOR_PC1", ColumnType::Money),
                 col("SKL_STA", ColumnType::Quantity),
                 col("SOR_PPO", ColumnType::Date),
                 col("SOR_MIN", ColumnType::Quantity),
                 col("SOR_VYR"),
                 col("SOR_DRU"),
                 col("SOR_SKU"),
                 col("SOR_PSK"),
                 col("SOR_SKL"),
                 col("POH_POC", ColumnType::Quantity),
                 col("POH_ZAT", ColumnType::Money)};
    progress.start(countOf(d, d.db.names().expand(QStringLiteral("SELECT COUNT(*) FROM {SKL}"))));
    const QString later = QStringLiteral(
                              "LEFT JOIN (SELECT DEN_KAV, DEN_IND, SUM(DEN_KUS) AS KUS FROM {Den} "
                              "WHERE DEN_DAT >= %1 GROUP BY DEN_KAV, DEN_IND) m "
                              "ON m.DEN_KAV = k.SKL_KAV AND m.DEN_IND = k.SKL_IND ")
                              .arg(dateParam(d));
    const QString atDate = QStringLiteral("(k.SKL_STA - COALESCE(m.KUS, 0))");
    const QString order = o.sortOrder == 1 ? d.db.nameOrder(QStringLiteral("s.SOR_NAC")) +
                                                 QStringLiteral(", s.SOR_KAV")
                                           : QStringLiteral("s.SOR_KAV");
    QString sql;
    if (o.variantLevel) {
        sql = QStringLiteral(
                  "SELECT k.SKL_KAV, k.SKL_IND, %1, k.SKL_SNC, s.SOR_NAC, s.SOR_PC1, k.SKL_STA, "
                  "s.SOR_PPO, s.SOR_MIN, s.SOR_VYR, s.SOR_DRU, s.SOR_SKU, s.SOR_PSK, '1', "
                  "k.SKL_POC, %1 * k.SKL_SNC FROM {SKL} k JOIN {SOR} s ON s.SOR_KAV = k.SKL_KAV ")
                  .arg(atDate) +
              later + QStringLiteral("WHERE s.SOR_SKL = ? ORDER BY ") + order +
              QStringLiteral(", k.SKL_IND");
    } else {
        // The card's stock price is its value over its quantity.
        sql = QStringLiteral(
                  "SELECT s.SOR_KAV, '', SUM(%1), CASE WHEN SUM(%1) <> 0 THEN "
                  "SUM(%1 * k.SKL_SNC) / SUM(%1) ELSE 0 END, s.SOR_NAC, s.SOR_PC1, "
                  "SUM(k.SKL_STA), s.SOR_PPO, s.SOR_MIN, s.SOR_VYR, s.SOR_DRU, s.SOR_SKU, "
                  "s.SOR_PSK, '1', SUM(k.SKL_POC), SUM(%1 * k.SKL_SNC) "
                  "FROM {SKL} k JOIN {SOR} s ON s.SOR_KAV = k.SKL_KAV ")
                  .arg(atDate) +
              later +
              QStringLiteral(
                  "WHERE s.SOR_SKL = ? GROUP BY s.SOR_KAV, s.SOR_NAC, s.SOR_PC1, "
                  "s.SOR_PPO, s.SOR_MIN, s.SOR_VYR, s.SOR_DRU, s.SOR_SKU, s.SOR_PSK "
                  "ORDER BY ") +
              order;
    }
    fill(d, t, sql, {periodEnd(o.to), true}, progress, "stock at date");
    return t;
}

void registerStockAtDate() {
    ReportDefinition r;
    r.kind = 16;
    r.title = q("Sestava skladu ");
    r.titleSuffix = [](const ReportOptions& o) {
        return q("k ") + ddmmyyyy(o.to) +
               (o.variantLevel ? q(" (na úrovni varianty nákupní ceny)") : QString());
    };
    r.prepare = prepareStockAtDate;
    // Only what is in stock at the date.
    r.filter = [](const ReportTable& t, const QVariantList& row, const ReportOptions&) {
        return RoundTo(t.number(row, QStringLiteral("POH_KUS")), 3) != 0;
    };
    ReportPrintColumn card = printed("Karta", 2.2, "POH_KAV", CellFormat::Text);
    card.show = [](const ReportTable& t, const QVariantList& row) {
        const QString ind = t.text(row, QStringLiteral("POH_IND"));
        return t.text(row, QStringLiteral("POH_KAV")) + (ind.isEmpty() ? QString() : u'/' + ind);
    };
    r.columns = {card,
                 printed("Název skladové položky", 6.2, "SOR_NAC", CellFormat::Text),
                 printed("Skl.cena", 2.2, "POH_SNC", CellFormat::Price),
                 printed("Zásoba", 2.4, "POH_KUS", CellFormat::Quantity),
                 printed("Zatížení", 2.6, "POH_ZAT", CellFormat::Amount, true),
                 printed("Posl.pohyb", 2.2, "SOR_PPO", CellFormat::Date)};
    r.totalText = [](const FigureOf& sum) {
        return q("Celková skladová zásoba na skladě je ") +
               amount12(sum(QStringLiteral("POH_ZAT"))).trimmed();
    };
    r.textFile = QStringLiteral("SestavaSkladu.txt");
    r.spreadsheetName = q("Sestava skladu k ");
    registerReport(std::move(r));
}

}  // namespace

QString documentTypeName(const QString& operation) {
    if (operation == QLatin1String("004") || operation == QLatin1String("104") ||
        operation == QLatin1String("204")) {
        return q("Faktura");
    }
    if (operation == QLatin1String("001")) {
        return q("Dodavka");
    }
    if (operation == QLatin1String("008")) {
        return q("Dobropis");
    }
    if (operation == QLatin1String("005")) {
        return q("Účtenka");
    }
    if (operation == QLatin1String("010")) {
        return q("Přecenění");
    }
    return {};
}

void registerMovementReports() {
    registerStockAtDate();
}

}  // namespace zborn
