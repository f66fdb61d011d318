#pragma once
// Discounts on a whole invoice (FAS0001) by their kinds of FTS0000: outside VAT, VAT-bearing at
// one rate, or spread over the lines as value-only journal records; new ones and changes.

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/store/Record.h"
#include "stock/Document.h"
#include "stock/DokladObsah.h"

namespace zborn {

class TData;

// A kind of document discount.
struct DiscountType {
    QString FTS_KOD, FTS_OPE, FTS_AKO, FTS_NFG, FTS_NAC, FTS_TEX;
    double FTS_PRO = 0, FTS_SAZ = 0;
    bool FTS_DPH = false, FTS_ROZ = false;
};

std::optional<DiscountType> findDiscountType(TData& d, const QString& kod);

// One discount of a document.
struct DocumentDiscount {
    QString FAS_FAK, FAS_TYP, FAS_NAZ;
    double FAS_HOD = 0, FAS_PRO = 0, FAS_SLE = 0, FAS_DAN = 0;
    bool FAS_DPH = false, FAS_ROZ = false;

    QVariantMap values() const;
    static DocumentDiscount fromRecord(const Record& r);
};

std::vector<DocumentDiscount> invoiceDiscounts(TData& d, const QString& number);

// A new discount of the type for the invoice, its base measured with GetHodOper; nothing (after
// "Nelze zadat dva shodné typy slev !!!") when the invoice already has one of that type.
std::optional<DocumentDiscount> newInvoiceDiscount(TData& d, const QString& number,
                                                   const DiscountType& type);
// The same for a document of any kind: a credit note's goods come back into stock, so the value
// of its lines is negated to a positive base.
std::optional<DocumentDiscount> newDocumentDiscount(TData& d, const DocumentKind& kind,
                                                    const QString& number,
                                                    const DiscountType& type);
// The base measured again for a discount being changed.
double discountBase(TData& d, const QString& number, const QString& typ);
double discountBase(TData& d, const DocumentKind& kind, const QString& number, const QString& typ);
// The amount of a percentage of the base.
inline double discountAmount(double base, double percent) {
    return base / 100 * percent;
}

// Stores the discount and applies its amount (for a changed one, the difference against
// `oldAmount`) to the invoice: outside VAT to HLA_SBD and the total; VAT-bearing to the band of
// its rate; spread over the eligible lines as journal records with the type's operation, the
// lines and header following each record that was written. The header `h` and the editor's lines
// follow the stored values. A credit note's spread records carry the opposite sign of an
// invoice's. False after a message when the discount could not be stored.
bool ZapisSlevyDokladu(TData& d, const DocumentKind& kind, DocumentHeader& h, DokladObsah& lines,
                       const DocumentDiscount& disc, bool isNew, double oldAmount = 0);
bool ZapisSlevyFaktury(TData& d, DocumentHeader& h, DokladObsah& lines,
                       const DocumentDiscount& disc, bool isNew, double oldAmount = 0);

}  // namespace zborn
