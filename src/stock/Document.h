#pragma once
// One framework for every document kind: the kind descriptor (header table, counter, journal
// codes, loader, closing rule, rights, lock, print kinds) and the generic operations that number,
// post, change, finish and repair a document, each in one transaction.

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "core/config/Settings.h"
#include "stock/DokladObsah.h"

namespace zborn {

class TData;
class Record;

// How a finished document's total is rounded.
enum class ClosingRule {
    Crowns,      // up to whole crowns (invoice, credit note)
    HalfCrowns,  // to half crowns (cash receipt)
    Receipt,     // cash receipt by the cash-rounding setting and the payment form
};

// A copies field of the document's print dialog: the report kind it prints (0: shown, never
// printed) and the setting that gives its default copies (none: `copies`).
struct DocumentPrint {
    int kind = 0;
    QString label;
    std::optional<CopyKind> setting;
    int copies = 1;
};

struct DocumentKind {
    QString code;            // "FAK", "DOB": header table prefix and record-lock code
    const char* table;       // header table prefix for the store
    const char* counter;     // CIS0001 field
    int loaderKind = 0;      // HlaHod / OpravaHlavicky kind
    int stockSign = -1;      // a line's quantity moves stock out (-1) or back in (+1)
    QString saleCode;        // "004", "008"
    QString differenceCode;  // "300"
    QString quantityCodes;   // value-only records of the lines ("204", "208")
    QString valueCode;       // the value-only line of a document ("208"); empty: none
    QString discountCodes;   // "104,305,…"
    ClosingRule closing = ClosingRule::Crowns;
    bool editorRoundsBands = false;     // closing in the editor rounds the bands to hellers first
    bool discountsFreezeLines = false;  // document discounts refuse line changes
    bool lineDiscountValues = false;    // lines keep list-price value and trade discount
    const char* rightNew;               // creating
    const char* rightToday;             // opening one created today
    const char* rightOlder;             // opening an older one
    QString caption;                    // document name in messages ("faktura", "dobropis")
    std::vector<DocumentPrint> prints;
    bool stampsTime = false;      // the number is issued with the date and time of issue
    bool totalFromLines = false;  // the total to pay is the lines' gross sum, not the bands'
};

const DocumentKind& invoiceKind();
const DocumentKind& creditNoteKind();
const DocumentKind& cashReceiptKind();
const DocumentKind& cashCountKind();

// Payment forms of the cash receipts that the counter and its rounding tell apart.
inline const QString kPaymentCash = QStringLiteral("1");
inline const QString kPaymentCard = QStringLiteral("4");

// A cash receipt's total to pay: half crowns; with the cash-rounding setting at 1, cash to whole
// crowns (half up) and every other payment form unrounded.
double roundReceiptTotal(int cashRounding, const QString& paymentForm, double total);

// The header fields the editor keeps while it works; the record of the kind's header table. The
// price basis belongs to the document (from its price list), never to the session.
struct DocumentHeader {
    QString HLA_DO1;  // empty while the document is new
    QDate HLA_DAT, HLA_DVS, HLA_DZP, HLA_DSP;
    QString HLA_ODB, HLA_ODP, HLA_NAC, HLA_FUH, HLA_FDO, HLA_CEN, HLA_DO2, HLA_REF;
    double HLA_SLE = 0;
    double HLA_CUH = 0, HLA_FHV = 0, HLA_PCA = 0, HLA_NCA = 0;
    double HLA_Z00 = 0, HLA_Z05 = 0, HLA_Z22 = 0, HLA_D05 = 0, HLA_D22 = 0, HLA_SBD = 0;
    int priceBasis = 1;  // 1 net prices, 2 prices with VAT

    bool isNew() const { return HLA_DO1.isEmpty(); }
    QVariantMap values() const;
    static DocumentHeader fromRecord(const Record& r);
};

// A change of the header's running totals, by the VAT band of a rate.
struct HeaderChange {
    double cuh = 0, pca = 0, nca = 0, sbd = 0;
    double z00 = 0, z05 = 0, z22 = 0, d05 = 0, d22 = 0;

    // Adds base and VAT to the band of the rate (the zero band takes the base only).
    void addBand(const TData& d, double rate, double base, double vat);
    void applyTo(DocumentHeader& h) const;
};

// Adds the change to the stored header; joins the caller's transaction, throws StoreError.
void storeHeaderChange(TData& d, const DocumentKind& kind, const QString& number,
                       const HeaderChange& change);

// Lines of a document with document discounts cannot change: true, after the message naming
// their sum, when it has any.
bool refuseForDiscounts(TData& d, const QString& number);

// Sets the session's price basis to the document's for the scope of one operation, so that the
// loaders and totals use the document's basis and the next document finds the session unchanged.
class PriceBasisScope {
public:
    PriceBasisScope(TData& d, int basis);
    ~PriceBasisScope();
    PriceBasisScope(const PriceBasisScope&) = delete;
    PriceBasisScope& operator=(const PriceBasisScope&) = delete;

private:
    TData& d_;
    int saved_;
};

// A header for a new document: issue, creation, taxable-supply and due date today.
DocumentHeader newDocumentHeader();

// Takes over the customer's defaults for a new document (branch, due date, payment and transport
// forms, price list and its price basis, discount); false when the customer does not exist.
bool applyCustomer(TData& d, DocumentHeader& h, const QString& customerCode);
// Confirms the customer's branch: the printed name becomes the branch's, a new document takes its
// payment and transport forms. False when the customer has no such branch.
bool applyBranch(TData& d, DocumentHeader& h, const QString& branch);

// Numbers a new document and stores its header in one transaction; false (after a message that
// carries the driver's text) leaves it new and the counter untouched.
bool numberDocument(TData& d, const DocumentKind& kind, DocumentHeader& h);

// Writes the header fields the editor changes after numbering (dates, codes, name, order or
// invoice number); the totals are left to the postings. False after a message on a store error.
bool saveDocumentHeader(TData& d, const DocumentKind& kind, const DocumentHeader& h);

// One line: unit price P and list price L in the document's price basis (L net when
// `listPriceNet`), VAT rate, stock price per unit.
struct LineInput {
    QString kav, ind;
    double quantity = 0;   // in the document's terms: pieces sold, pieces returned
    double salePrice = 0;  // P
    double listPrice = 0;  // L
    double vat = 0;
    double purchasePrice = 0;
    bool listPriceNet = false;
    bool netPrices = false;  // all prices net whatever the document's basis (markup lines)
    QString name, group;
};

/*
 * Posts one line of goods in one transaction:
 *  1. the stock check (where asked) under the posting lock;
 *  2. the journal records (kind's sale code with its difference record);
 *  3. the header increments in the stored header;
 * then the in-memory line and header follow. False (nothing written) after the message.
 */
bool postLine(TData& d, const DocumentKind& kind, DocumentHeader& h, DokladObsah& lines,
              const LineInput& in, bool stockCheck);

// A value-only line (quantity 0, the kind's value code) with its header increments, one
// transaction: P is the value in the document's price basis.
bool postValueLine(TData& d, const DocumentKind& kind, DocumentHeader& h, DokladObsah& lines,
                   const LineInput& in);

// Changes a line's quantity by posting the difference (none when equal); the stock check of
// the new quantity runs under the posting lock. False after the message.
bool changeLine(TData& d, const DocumentKind& kind, DocumentHeader& h, DokladObsah& lines,
                int lineIndex, double newQuantity, double listPrice, bool listPriceNet = false);

// Final totals from the stored bands under a lock of the header row: the total by the closing
// rule and its rounding difference, never from figures held in a window. `inEditor`: the closing
// of the editor, which rounds the bands first where the kind says so. Updates `h` from the
// stored header. False after a message.
bool finishDocument(TData& d, const DocumentKind& kind, DocumentHeader& h, bool inEditor);
bool finishDocument(TData& d, const DocumentKind& kind, const QString& number, bool inEditor);

// The document's lines from the journal by the kind's codes, valued in the session's price basis
// (set it to the document's with PriceBasisScope).
void loadDocumentLines(TData& d, const DocumentKind& kind, const QString& number,
                       DokladObsah& lines);

// Loads a stored header and its lines (journal records by the kind's codes) for the editor.
bool loadDocument(TData& d, const DocumentKind& kind, const QString& number, DocumentHeader& h,
                  DokladObsah& lines);

// Rights: creating, and opening one created on `created` (today or earlier).
bool canCreateDocument(TData& d, const DocumentKind& kind);
bool canOpenDocument(TData& d, const DocumentKind& kind, const QDate& created);

// The editor's hold on a stored document: a second station is refused with the holder's name.
bool lockDocument(TData& d, const DocumentKind& kind, const QString& number);
void unlockDocument(TData& d, const DocumentKind& kind, const QString& number);

}  // namespace zborn
