#pragma once
// How the core talks to the user: messages, questions, picks from a list, the login dialog and a
// progress window. The desktop shows dialogs; tests answer from a script; zborn-admin prints.

#include <QList>
#include <QString>
#include <QStringList>

namespace zborn {

class UserSeam {
public:
    enum class Button { Ok, Yes, No, Cancel };

    virtual ~UserSeam() = default;

    virtual void message(const QString& text) = 0;
    virtual Button question(const QString& text, const QList<Button>& buttons) = 0;
    // Shows rows to pick from; the picked row's index, or -1 when cancelled.
    virtual int pick(const QString& title, const QStringList& columns,
                     const QList<QStringList>& rows) = 0;
    // The login dialog: false when cancelled.
    virtual bool askLogin(QString* name, QString* password) = 0;

    // Long work: a progress window that lets the screen repaint; false when the user cancels.
    virtual void progressStart(const QString& title, int total) {
        Q_UNUSED(title);
        Q_UNUSED(total);
    }
    virtual bool progressStep(int done) {
        Q_UNUSED(done);
        return true;
    }
    virtual void progressEnd() {}
    virtual void progressText(const QString& text) { Q_UNUSED(text); }

    // The catalogue's pick list, ordered by name, opened on the given card; false when cancelled.
    virtual bool pickCard(const QString& startKav, QString* kav) {
        Q_UNUSED(startKav);
        Q_UNUSED(kav);
        return false;
    }
};

// For work without anybody to ask: messages are dropped, questions take the safe answer.
class SilentUser final : public UserSeam {
public:
    void message(const QString& text) override { Q_UNUSED(text); }
    Button question(const QString& text, const QList<Button>& buttons) override {
        Q_UNUSED(text);
        return buttons.contains(Button::No) ? Button::No : Button::Cancel;
    }
    int pick(const QString& title, const QStringList& columns,
             const QList<QStringList>& rows) override {
        Q_UNUSED(title);
        Q_UNUSED(columns);
        Q_UNUSED(rows);
        return -1;
    }
    bool askLogin(QString* name, QString* password) override {
        Q_UNUSED(name);
        Q_UNUSED(password);
        return false;
    }
};

}  // namespace zborn
