#pragma once
// The one list of every document kind and the look-ups into it. A new kind is one entry of the
// table in DocumentKinds.cpp (with its screens, its print builder and its schema table); the
// start-up check names an entry that lacks its table, counter or rights.

#include <QString>
#include <QStringList>
#include <vector>

#include "stock/Document.h"

namespace zborn {

// Every kind, in the order the unit check reports their number series.
const std::vector<DocumentKind>& documentKinds();

// The kind of the code ("FAK", "DOD"), of the header table ("FAK", "PRD") or of the loader kind
// (the first that loads by it: cash receipts before cash counts); nothing when none is.
const DocumentKind* kindByCode(const QString& code);
const DocumentKind* kindByTable(const QString& table);
const DocumentKind* kindByLoader(int loaderKind);

// What the descriptors lack; a program with a faulty kind must not start.
QStringList documentKindFaults();

}  // namespace zborn
