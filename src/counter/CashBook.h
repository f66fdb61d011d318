#pragma once
// The cash book: money into and out of the till, one entry per cash document with the balance
// after it, in the order the entries were made; and its operation types (income or expense).

#include <QDate>
#include <QString>
#include <optional>

namespace zborn {

class TData;

// An entry as the editor fills it: the amount is typed positive, the type gives the sign.
struct CashBookEntry {
    QDate PLA_DAT;
    QString PLA_TYP, PLA_KOM, PLA_KDO, PLA_BYT, PLA_SML, PLA_ROC;
    double amount = 0;
};

// FIN_KOE of the type (1 income, -1 expense); nothing for an unknown type.
std::optional<int> operationSign(TData& d, const QString& type);
// FIN_NAC of the type.
QString operationName(TData& d, const QString& type);

/*
 * A new entry in one transaction: the number from CIS_FIN, the sign of its type, the balance
 * after the last entry plus the signed amount. The number, or empty after a message.
 */
QString addCashBookEntry(TData& d, const CashBookEntry& e);

/*
 * A correction in one transaction: the sign of the type as it stands at OK, the balance before
 * the entry, then every later entry re-chained in the order they were made. False after a
 * message ("Nelze najít typ operace " + code for an unknown type).
 */
bool correctCashBookEntry(TData& d, const QString& number, const CashBookEntry& e);

// The balance before a new entry: the last entry's balance, 0 in an empty book.
double cashBookBalance(TData& d);

// Writes an operation type (FIN_KOE -1 for an expense); `isNew` appends.
bool saveOperationType(TData& d, const QString& type, const QString& name, bool expense,
                       bool isNew);
// Deletes a type no entry uses; "Nelze vymazat - použito v pokladně !" otherwise.
bool deleteOperationType(TData& d, const QString& type);

}  // namespace zborn
