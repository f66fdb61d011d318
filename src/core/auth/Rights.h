#pragma once
// The rights list of a user or a group (each right with its state and whether it comes from the
// group or from the user's own entry), and the changes made on the rights screen.

#include <QString>
#include <vector>

namespace zborn {

class TData;

struct RightRow {
    QString code;
    QString name;
    bool fromUser = false;  // the user's own entry decides; otherwise the group's
    bool granted = false;
};

// One row per right of URT0000 in table order. `userCode` empty: the group's own list.
std::vector<RightRow> rightsList(TData& d, const QString& userCode, const QString& groupCode);

// Writes the entry of `code` (a user or a group) for the right, appending it when missing.
void setRight(TData& d, const QString& code, const QString& rightCode, bool grant);

// Removes the user's own entry, so that the group's entry decides again.
void removeUserRight(TData& d, const QString& userCode, const QString& rightCode);

}  // namespace zborn
