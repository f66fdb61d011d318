#pragma once
// Delivery lines prepared by the price calculation in the dBase file Pod0000.dbf of the import
// folder: the lines of one basis number become a supplier receipt.

#include <QList>
#include <QString>
#include <optional>

#include "exchange/ImportLimits.h"

namespace zborn {

class TData;
struct DocumentHeader;

struct DeliveryBasisLine {
    QString kav, ind;
    double quantity = 0;
};

// The lines of `basis` (compared trimmed, without regard to case) in the dBase file; nothing
// with the reason when the file cannot be read, is larger than `limit` bytes or lacks a field.
std::optional<QList<DeliveryBasisLine>> readDeliveryBasis(const QString& file, const QString& basis,
                                                          QString* error,
                                                          qint64 limit = kImportDbfLimit);

// The dBase file of the import folder.
QString deliveryBasisFile(TData& d);

/*
 * The lines of `basis` into the new supplier receipt `h` (its supplier chosen): every card
 * checked first, then the receipt numbered and every line posted under "001" in one
 * transaction. False after the message; `h` is the numbered receipt on success.
 */
bool importDeliveryBasis(TData& d, DocumentHeader& h, const QString& basis);

}  // namespace zborn
