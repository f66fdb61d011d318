#pragma once
// The "Export ISDOC" entries of a document overview: the current document written as an ISDOC
// file where the user chooses, and every document issued in a period into a folder.

class QAction;
class QMenuBar;

namespace zborn {

class DocumentOverview;
class TData;

// Adds the entries to `bar` before `before`; `printKind` names the document's printed form.
// Returns the entry of the current document.
QAction* addIsdocExport(TData& d, DocumentOverview* overview, QMenuBar* bar, QAction* before,
                        int printKind);

}  // namespace zborn
