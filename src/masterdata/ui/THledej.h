#pragma once
// The search dialog "Hledej položku databáze" of the master-data lists: a text and a choice of
// what to search by; the list itself decides how the choice finds a record.

#include <QString>
#include <QStringList>

class QWidget;

namespace zborn {

struct SearchRequest {
    int choice = 0;
    QString text;
};

// Shows the dialog with `choices` (`preselected` checked); false when cancelled. "&Hledej" is
// enabled once a key is typed.
bool askSearch(QWidget* parent, const QStringList& choices, int preselected,
               SearchRequest* request);

}  // namespace zborn
