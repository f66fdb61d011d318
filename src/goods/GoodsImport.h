#pragma once
// A whole goods document posted at once, as imports need it: the document is numbered, its header
// stored and every line posted in one transaction, so a refused line leaves nothing behind.

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "stock/Document.h"

namespace zborn {

class TData;

// One line of a whole document. Variant "000" or "00" asks for a new variant of the card (the
// next free number, at the line's stock price). Prices: when absent, the card's own.
struct GoodsImportLine {
    QString kav;
    QString ind;
    double quantity = 0;
    std::optional<double> stockPrice;
    std::optional<double> salePrice;
};

// Whether a line's variant asks for a new variant of its card ("000" or "00").
bool asksNewVariant(const QString& ind);

// Numbers the document, stores the header and posts every line, all in one transaction; nothing on
// refusal (error names the first bad line).
// `check` runs in the transaction once the number is issued (the counter's lock held), so that
// a refusal it returns (a document received already) is decided under that lock.
bool postWholeGoodsDocument(TData& d, const DocumentKind& kind, DocumentHeader& h,
                            const QList<GoodsImportLine>& lines, QString* error,
                            const std::function<QString()>& check = {});

}  // namespace zborn
