#pragma once
// Field helpers of the repricing and stocktaking screens: code fields over the code lists, number
// fields with the decimal comma, and the print of a document after its print dialog.

#include <QString>

class QLineEdit;
class QWidget;

namespace zborn {

class CodeField;
class TData;

// A code field checked against a code list ("SDR", "SPK", "SSK", "SVR", "KAL") when it is left;
// an empty text passes when `emptyAllowed`.
CodeField* codeListField(TData& d, QWidget* parent, const char* prefix, bool emptyAllowed);

// The typed number (empty: 0); false when the text is not a number.
bool typedNumber(const QLineEdit* edit, double* value);

// A number as the fields show it ("1 234,50").
QString shownAmount(double value);

}  // namespace zborn
