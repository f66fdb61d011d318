#pragma once
// The user seam of the tests: records every message and answers from a script.

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

#include "core/UserSeam.h"

namespace zborn::test {

class ScriptedUser final : public UserSeam {
public:
    void message(const QString& text) override {
        messages << text;
        if (onMessage) {
            onMessage(text);
        }
    }
    Button question(const QString& text, const QList<Button>&) override {
        questions << text;
        if (answers.empty()) {
            return Button::Cancel;
        }
        Button b = answers.front();
        answers.pop_front();
        return b;
    }
    int pick(const QString& title, const QStringList&, const QList<QStringList>&) override {
        picks << title;
        if (pickAnswers.empty()) {
            return -1;
        }
        int r = pickAnswers.front();
        pickAnswers.pop_front();
        return r;
    }
    bool askLogin(QString* name, QString* password) override {
        ++loginAsked;
        if (!loginAnswer) {
            return false;
        }
        *name = loginName;
        *password = loginPassword;
        return true;
    }

    bool progressStep(int done) override {
        ++progressSteps;
        return cancelProgressAt < 0 || done < cancelProgressAt;
    }

    QStringList messages;
    QStringList questions;
    QStringList picks;
    std::deque<Button> answers;
    std::deque<int> pickAnswers;
    int loginAsked = 0;
    bool loginAnswer = false;
    QString loginName, loginPassword;
    // Called with every message, for checks of the moment it is shown.
    std::function<void(const QString&)> onMessage;
    // A progress step at or past this count is cancelled by the user; -1: never.
    int cancelProgressAt = -1;
    int progressSteps = 0;
};

}  // namespace zborn::test
