#pragma once
// Every document kind the program knows, for the start-up check of their descriptors; the
// composition roots (the desktop program and zborn-admin) know them all.

#include <QStringList>
#include <vector>

#include "goods/GoodsDocuments.h"
#include "inventory/repricing/Repricing.h"
#include "inventory/stocktaking/Stocktaking.h"
#include "stock/Document.h"

namespace zborn {

inline std::vector<const DocumentKind*> everyDocumentKind() {
    return {&invoiceKind(),     &creditNoteKind(),     &proformaKind(),        &orderKind(),
            &cashReceiptKind(), &cashCountKind(),      &supplierReceiptKind(), &unitReceiptKind(),
            &issueSlipKind(),   &supplierReturnKind(), &repricingKind(),       &stocktakingKind()};
}

// What the descriptors lack; a program with a faulty kind must not start.
inline QStringList documentKindFaults() {
    QStringList faults;
    for (const DocumentKind* kind : everyDocumentKind()) {
        faults << documentKindProblems(*kind);
    }
    return faults;
}

}  // namespace zborn
