#pragma once
// Fields validated when they are left: a refused field takes the focus back. Leaving towards a
// widget marked as an escape ("Storno") is not checked. The code field looks its text up and,
// for an unknown code, opens the table's pick list: a pick replaces the text, a cancel refuses.

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <optional>

namespace zborn {

// Marks a widget to which leaving a field is never refused (the cancel button of an editor).
void markEscape(QWidget* widget);

// What a number field says of a typed text that is not a number.
QString wrongNumberMessage();

// The "Zapiš"/"Storno" buttons of an editor dialog: Storno and Esc cancel without checking the
// field being left; a click on either does not leave the field first, so the checks run once.
struct SaveCancelButtons {
    QDialogButtonBox* box;
    QPushButton* save;
    QPushButton* cancel;
};
SaveCancelButtons addSaveCancel(QDialog* dialog, const QString& saveCaption);

// Enter in a dialog moves on to the next field, as everywhere in the program, and presses a
// focused button. True when the key was handled.
bool enterMovesOn(QWidget* dialog, QKeyEvent* event);

// Checks `field` each time the focus leaves it for another widget of the same window.
class LeaveCheck final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LeaveCheck)

public:
    LeaveCheck(QWidget* field, std::function<bool()> check);
    bool run() { return check_(); }

private:
    void focusChanged(QWidget* old, QWidget* now);

    QPointer<QWidget> field_;
    std::function<bool()> check_;
    bool running_ = false;
};

class CodeField final : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeField)

public:
    // True when the text is a known code.
    using Lookup = std::function<bool(const QString& text)>;
    // The table's pick list, opened for the text; the picked code or nothing when cancelled.
    using Pick = std::function<std::optional<QString>(const QString& text)>;

    CodeField(Lookup lookup, Pick pick, QWidget* parent = nullptr);

    // The check run on leaving the field; the pick list opens for an unknown code.
    bool validate();
    // The lookup button: the pick list positioned at the current text.
    void pickNow();
    // A cancelled pick on leaving the field also empties it.
    void setClearWhenRefused(bool clear) { clearWhenRefused_ = clear; }

private:
    Lookup lookup_;
    Pick pick_;
    bool clearWhenRefused_ = false;
};

}  // namespace zborn
