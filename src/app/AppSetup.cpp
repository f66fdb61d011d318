#include "app/AppSetup.h"

#include <QApplication>

#include "core/ui/Translations.h"

namespace zborn {

QTranslator* setUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Zborn"));
    return installCzechTranslations(app);
}

}  // namespace zborn
