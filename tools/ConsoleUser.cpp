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

}  // namespace zborn
