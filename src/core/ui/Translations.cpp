#include "core/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zborn {

QTranslator* installCzechTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    // "qt_cs" gathers qtbase and the other modules' catalogues.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    const QLocale czech(QLocale::Czech, QLocale::Czechia);
    if (!translator->load(czech, QStringLiteral("qt"), QStringLiteral("_"), dir) &&
        !translator->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace zborn
