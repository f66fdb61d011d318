#include "core/numbering/Numbering.h"

#include <QStringList>

#include "core/config/Rounding.h"
#include "core/config/TData.h"
#include "core/schema/Schema.h"

namespace zborn {

namespace {

// The counter's field, checked against the declaration so that only a real counter reaches SQL.
QString counterField(const char* counter) {
    const FieldDef* f = schema::get(u"CIS").field(QString::fromLatin1(counter));
    if (!f) {
        throw StoreError(QStringLiteral("numbering"),
                         QStringLiteral("neznámá číselná řada %1").arg(QLatin1String(counter)));
    }
    return f->qname();
}

QString missingRecordText() {
    return QStringLiteral("chybí záznam číselných řad");
}

qint64 readCounter(TData& d, const QString& field, QString* raw) {
    const auto r = d.db.selectOne(
        QStringLiteral("SELECT %1 FROM {CIS} ORDER BY ROW_ID").arg(field) + d.db.forUpdate(), {},
        "numbering");
    if (!r) {
        throw StoreError(QStringLiteral("numbering"), missingRecordText());
    }
    const QVariant v = r->value(field);
    *raw = v.toString().trimmed();
    bool ok = false;
    const double n = v.toString().trimmed().toDouble(&ok);
    if (!ok) {
        throw StoreError(QStringLiteral("numbering"),
                         QStringLiteral("číselná řada %1 neobsahuje číslo").arg(field));
    }
    return qint64(n);
}

void writeCounter(TData& d, const QString& field, qint64 value) {
    const FieldDef* f = schema::get(u"CIS").field(field);
    const QVariant v =
        f->type == FieldType::Text ? QVariant(QString::number(value)) : QVariant(double(value));
    d.db.update("CIS", {{field, v}}, {}, {}, "numbering");
}

QString issue(TData& d, const char* counter, int width, const NumberedWrite& write, bool cashBook,
              const QString& failure) {
    QString detail;
    try {
        const QString field = counterField(counter);
        Transaction tx(d.db);
        QString raw;
        const qint64 current = readCounter(d, field, &raw);
        QString number;
        if (cashBook) {
            number = raw;
            writeCounter(d, field, current + 1);
        } else {
            writeCounter(d, field, current + 1);
            number = ZeroPad(QString::number(current + 1), width);
        }
        if (write) {
            write(number);
        }
        tx.commit();
        return number;
    } catch (const StoreError& e) {
        detail = e.driverText();
    } catch (const std::exception& e) {
        detail = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Whatever the write threw, the number was not issued; the user still hears of it.
    }
    // The transaction has been rolled back by now, so the message holds no lock.
    d.user().message(detail.isEmpty() ? failure : failure + u'\n' + detail);
    return {};
}

QString orDefault(const QString& failure, const QString& fallback) {
    return failure.isEmpty() ? fallback : failure;
}

const SeriesEntry* seriesEntry(const QString& field) {
    for (const SeriesEntry& e : editableSeries()) {
        if (field == QLatin1String(e.field)) {
            return &e;
        }
    }
    return nullptr;
}

QString changedMeanwhileMessage(const QStringList& labels) {
    QStringList quoted;
    for (const QString& l : labels) {
        quoted << QStringLiteral("„") + l + QStringLiteral("“");
    }
    const QString what = labels.size() == 1
                             ? QStringLiteral("Číselná řada %1 byla mezitím změněna jinou stanicí")
                             : QStringLiteral("Číselné řady %1 byly mezitím změněny jinou stanicí");
    return what.arg(quoted.join(QStringLiteral(", "))) +
           QStringLiteral(
               ", nic nebylo zapsáno.\nFormulář nyní ukazuje uložené hodnoty; "
               "zkontrolujte je a zapište znovu.");
}

}  // namespace

QString issueDocumentNumber(TData& d, const char* counter, const NumberedWrite& write,
                            const QString& failure) {
    return issue(d, counter, 10, write, false,
                 orDefault(failure, QStringLiteral("Číslo dokladu se nepodařilo přidělit.")));
}

QString issueDocumentNumberInTransaction(TData& d, const char* counter) {
    if (!d.db.inTransaction()) {
        throw StoreError(QStringLiteral("numbering"), QStringLiteral("číslo mimo transakci"));
    }
    const QString field = counterField(counter);
    QString raw;
    const qint64 current = readCounter(d, field, &raw);
    writeCounter(d, field, current + 1);
    return ZeroPad(QString::number(current + 1), 10);
}

QString issueCode(TData& d, const char* counter, int width, const NumberedWrite& write,
                  const QString& failure) {
    return issue(d, counter, width, write, false,
                 orDefault(failure, QStringLiteral("Kód záznamu se nepodařilo přidělit.")));
}

QString issueCashBookNumber(TData& d, const NumberedWrite& write, const QString& failure) {
    return issue(
        d, "CIS_FIN", 0, write, true,
        orDefault(failure, QStringLiteral("Číslo pokladního dokladu se nepodařilo přidělit.")));
}

bool isValidDocumentCounter(const QString& value) {
    bool ok = false;
    const double n = value.trimmed().toDouble(&ok);
    return ok && n >= 1000000000.0;
}

const std::vector<SeriesEntry>& editableSeries() {
    static const std::vector<SeriesEntry> series{{"Příjemky od dodavatele", "CIS_PRD"},
                                                 {"Příjemky z jiného skladu", "CIS_PRI"},
                                                 {"Vratka dodavateli", "CIS_VRD"},
                                                 {"Výdejky na jiný sklad", "CIS_VYD"},
                                                 {"Proforma faktury", "CIS_PRF"},
                                                 {"Odběratelské faktury", "CIS_FAK"},
                                                 {"Účtenky", "CIS_UCE"},
                                                 {"Výčetky prodeje", "CIS_VCT"},
                                                 {"Inventurní doklady", "CIS_INV"},
                                                 {"Doklady přecenění", "CIS_PRC"},
                                                 {"Pokladní deník", "CIS_FIN"},
                                                 {"Dobropisy", "CIS_DOB"},
                                                 {"Objednávky přijaté", "CIS_OBJ"},
                                                 {"Podklady pro příjem", "CIS_POD"},
                                                 {"Objednávky dodavateli", "CIS_OBD"}};
    return series;
}

SeriesValues readNumberSeries(TData& d) {
    QStringList fields;
    for (const SeriesEntry& e : editableSeries()) {
        fields << QLatin1String(e.field);
    }
    const auto r = d.db.selectOne(
        QStringLiteral("SELECT %1 FROM {CIS} ORDER BY ROW_ID").arg(fields.join(u',')), {},
        "series");
    if (!r) {
        throw StoreError(QStringLiteral("series"), missingRecordText());
    }
    SeriesValues values;
    for (const QString& f : fields) {
        values.insert(f, r->text(f).trimmed());
    }
    return values;
}

/*
 * Saving the series screen:
 *  1. the counters the user changed (edited differs from opened), each a declared series;
 *  2. under the write lock, their stored values and the record's key;
 *  3. any stored value that no longer equals the opened one: roll back, tell the user;
 *  4. otherwise one UPDATE of the changed counters, committed.
 */
bool saveNumberSeries(TData& d, const SeriesValues& opened, const SeriesValues& edited,
                      SeriesValues* storedNow) {
    for (auto it = edited.cbegin(); it != edited.cend(); ++it) {
        if (!seriesEntry(it.key())) {
            throw StoreError(QStringLiteral("series"),
                             QStringLiteral("neznámá číselná řada %1").arg(it.key()));
        }
    }
    // In the screen's order, so that a message names the series as the user sees them.
    QStringList changed;
    for (const SeriesEntry& e : editableSeries()) {
        const QString f = QLatin1String(e.field);
        if (edited.contains(f) && edited.value(f).trimmed() != opened.value(f).trimmed()) {
            changed << f;
        }
    }
    if (changed.isEmpty()) {
        return true;
    }
    QStringList moved;
    SeriesValues now;
    {
        Transaction tx(d.db);
        const auto r = d.db.selectOne(
            QStringLiteral("SELECT ROW_ID, %1 FROM {CIS} ORDER BY ROW_ID").arg(changed.join(u',')) +
                d.db.forUpdate(),
            {}, "series");
        if (!r) {
            throw StoreError(QStringLiteral("series"), missingRecordText());
        }
        for (const QString& f : changed) {
            const QString stored = r->text(f).trimmed();
            if (stored != opened.value(f).trimmed()) {
                moved << QString::fromUtf8(seriesEntry(f)->label);
                now.insert(f, stored);
            }
        }
        if (moved.isEmpty()) {
            QVariantMap values;
            for (const QString& f : changed) {
                values.insert(f, edited.value(f).trimmed());
            }
            d.db.update("CIS", values, QStringLiteral("ROW_ID = ?"),
                        {r->value(QStringLiteral("ROW_ID"))}, "series");
            tx.commit();
            return true;
        }
    }
    if (storedNow) {
        *storedNow = now;
    }
    d.user().message(changedMeanwhileMessage(moved));
    return false;
}

}  // namespace zborn
