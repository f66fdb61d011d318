#pragma once
// Goods in and out of the warehouse on the document framework: receipts from suppliers ("001"),
// receipts from another unit ("003"), issue slips to another unit ("002") and returns to
// suppliers ("009"); their kinds, partners and the posting of their lines.

#include <QString>
#include <optional>

#include "core/store/Record.h"
#include "stock/Document.h"

namespace zborn {

class TData;

const DocumentKind& supplierReceiptKind();
const DocumentKind& unitReceiptKind();
const DocumentKind& issueSlipKind();
const DocumentKind& supplierReturnKind();

// The four kinds, for the code that serves each of them alike.
const DocumentKind* goodsKindOf(const QString& code);

// The partner of a stock document: a supplier (receipt from a supplier, return) or a unit of the
// company (receipts and issues between units).
bool hasSupplier(const DocumentKind& kind);

// Takes the supplier (DOD0001) into the header: code and name. The supplier's record, or nothing
// when the trimmed code is empty or unknown.
std::optional<Record> applySupplier(TData& d, DocumentHeader& h, const QString& code);
// Takes the unit (ORG0000) into the header: code and name.
std::optional<Record> applyUnit(TData& d, DocumentHeader& h, const QString& code);
// An issue type offered on issue slips and receipts (TYP_SEL '1'); its stored code.
std::optional<QString> offeredIssueType(TData& d, const QString& code);

// The partner of the header is set: the line keys work only then.
bool hasPartner(const DocumentKind& kind, const DocumentHeader& h);

// A line of the card variant at the item's and variant's prices: sale price SOR_PC1, stock price
// SKL_SNC, rate SOR_DAN, name. Nothing when the card or the variant does not exist.
std::optional<LineInput> goodsLine(TData& d, const QString& kav, const QString& ind,
                                   double quantity);

/*
 * A new line of a stock document:
 *  1. refuse a negative quantity and a document without its partner;
 *  2. number a new document (its header stored in the numbering transaction);
 *  3. post the line with the kind's stock check and card locks, its header values in the
 *     same transaction.
 * False, with nothing posted, after the message.
 */
bool postGoodsLine(TData& d, const DocumentKind& kind, DocumentHeader& h, DokladObsah& lines,
                   const LineInput& in);

// Corrects a line's quantity by posting the difference at the line's own prices.
bool changeGoodsLine(TData& d, const DocumentKind& kind, DocumentHeader& h, DokladObsah& lines,
                     int lineIndex, double newQuantity);

}  // namespace zborn
