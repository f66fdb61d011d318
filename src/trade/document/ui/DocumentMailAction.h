#pragma once
// The "Odeslat elektronickou poštou" entry of the invoice and credit-note overviews: the current
// document as PDF with its ISDOC file, to the customer's e-mail address.

class QAction;
class QMenuBar;

namespace zborn {

class DocumentOverview;
class TData;

// Adds the entry to `bar` before `before`; `printKind` names the document's printed form.
QAction* addDocumentMail(TData& d, DocumentOverview* overview, QMenuBar* bar, QAction* before,
                         int printKind);

}  // namespace zborn
