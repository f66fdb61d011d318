#pragma once
// Qt's own texts (standard buttons, the print and file dialogs) in Czech, from the translations
// installed with Qt.

class QCoreApplication;
class QTranslator;

namespace zborn {

// Loads Qt's Czech translations into the application: the installed translator (owned by the
// application), nullptr when they are not installed.
QTranslator* installCzechTranslations(QCoreApplication& app);

}  // namespace zborn
