#pragma once
// Customers with their branches and discounts, customer types and suppliers: the values a new
// record starts with and the writes that number them (customers and suppliers share CIS_ODB).

#include <QString>
#include <QVariantMap>

namespace zborn {

class TData;

// A new customer: this unit's suffix and the defaults of the first MAS0000 record; the overview
// also stamps the created and updated dates, the pick list does not.
QVariantMap newCustomerDefaults(TData& d, bool stamps);
// The check of the customer's name; shows "Název firmy je prázdný !!!" when it is empty.
bool checkCustomerName(TData& d, const QString& name);
// The DIČ after IČO was typed: "CZ" + IČO when DIČ is empty.
QString dicFromIco(const QString& ico, const QString& dic);

// Numbers the customer from CIS_ODB (7 digits) and writes it with its first branch "001" in one
// transaction. Returns the code, or empty (nothing written) on an empty name or an error.
QString NovyOdberatel(TData& d, const QVariantMap& values);
// Writes an existing customer, stamped with this unit's suffix and today's date.
bool ZmenaOdberatele(TData& d, const QString& kod, const QVariantMap& values);

// A new branch of the customer with the customer's terms; empty when the customer is unknown.
QVariantMap newBranchDefaults(TData& d, const QString& customer);
// Numbers the branch from the customer's EXT_CIS and writes both in one transaction. Returns the
// branch code or empty; refused while "Dodací místo zboží" (POS_FIR) is empty.
QString NovaPobocka(TData& d, const QString& customer, const QVariantMap& values);
bool ZmenaPobocky(TData& d, const QString& customer, const QString& branch,
                  const QVariantMap& values);

// Discounts of the customer as a whole (branch "000"): per card and per item group. `rowId` 0
// appends a new one, otherwise the stored one is changed.
bool ZapisSlevyKarta(TData& d, const QString& customer, qint64 rowId, const QVariantMap& values);
bool ZapisSlevySkupina(TData& d, const QString& customer, qint64 rowId, const QVariantMap& values);

// A new customer type numbered from CIS_ODT (3 digits); the typed code is replaced.
QString NovyTypOdberatele(TData& d, const QVariantMap& values);

// A supplier's code from CIS_ODB (6 digits), consumed at once even if the editor is cancelled.
QString issueSupplierCode(TData& d);
// Writes a new supplier (`isNew`) with the unit's suffix, or changes one; on an error shows
// "Zákazník uzamčen jinou stanicí".
bool ZapisDodavatele(TData& d, const QVariantMap& values, bool isNew);

}  // namespace zborn
