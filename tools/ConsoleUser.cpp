#include "ConsoleUser.h"

#include <cstdio>

namespace zborn {

void ConsoleUser::message(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

UserSeam::Button ConsoleUser::question(const QString& text, const QList<Button>& buttons) {
    message(text);
    return buttons.contains(Button::No) ? Button::No : Button::Cancel;
}

int ConsoleUser::pick(const QString&, const QStringList&, const QList<QStringList>&) {
    return -1;
}

bool ConsoleUser::askLogin(QString*, QString*) {
    return false;
}

void ConsoleUser::progressStart(const QString& title, int total) {
    total_ = total;
    shown_ = -1;
    std::fprintf(stderr, "%s\n", title.toUtf8().constData());
}

bool ConsoleUser::progressStep(int done) {
    if (total_ > 0) {
        const int tenth = done * 10 / total_;
        if (tenth != shown_) {
            shown_ = tenth;
            std::fprintf(stderr, "  %d %%\n", tenth * 10);
        }
    }
    return true;
}

void ConsoleUser::progressEnd() {
    total_ = 0;
}

}  // namespace zborn
