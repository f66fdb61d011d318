#pragma once
// The "Export ISDOC" entry of a document overview: the current document written as an ISDOC
// file where the user chooses.

class QAction;
class QMenuBar;

namespace zborn {

class DocumentOverview;
class TData;

// Adds the entry to `bar` before `before`; `printKind` names the document's printed form.
QAction* addIsdocExport(TData& d, DocumentOverview* overview, QMenuBar* bar, QAction* before,
                        int printKind);

}  // namespace zborn
