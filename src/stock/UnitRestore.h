#pragma once
// "Obnova dat": the session's own unit replaced by a backup while the program runs. The session
// lets go of the unit for the swap, opens it again and checks what it got.

#include <QString>

#include "stock/UnitCheck.h"

namespace zborn {

class TData;

struct SessionRestore {
    bool restored = false;  // the unit now holds the backup
    bool reopened = false;  // the session works on the unit again (restored or not)
    QString safetyBackup;   // the backup of the state before, written first
    QString error;          // why it was refused or failed, in Czech
    UnitCheckResult check;  // of the restored unit
};

// Refused inside an open transaction and while another station is connected; a failure leaves
// the unit as it was. Asks the user nothing: the screen confirms before.
SessionRestore ObnovaDat(TData& d, const QString& file);

}  // namespace zborn
