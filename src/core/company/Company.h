#pragma once
// The installation-wide records: the units (shops and warehouses, also the databases offered by
// the change of warehouse) and the choice of printers kept with the owner record.

#include <QString>
#include <QVariantMap>

namespace zborn {

class TData;

// Why a new unit code is refused ("Číslo pobočky musí být 4 místné !", "Toto číslo je již
// použito !"), or empty when it is free.
QString newUnitCodeError(TData& d, const QString& code);

// Appends (isNew) or rewrites the unit from the editor's values; the price list is stored upper
// case. Throws StoreError.
void saveUnit(TData& d, QVariantMap values, bool isNew);

// Whether a unit with this code exists.
bool unitExists(TData& d, const QString& code);

// The printer positions: into the owner record, the session and Prodejna.ini. Throws StoreError.
void savePrinterChoice(TData& d, int mainPrinter, int receiptPrinter);

}  // namespace zborn
