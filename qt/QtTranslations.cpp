#include "QtTranslations.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>

namespace orv {

std::unique_ptr<QTranslator> portugueseQtTexts(const QString& programFolder) {
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    auto translator = std::make_unique<QTranslator>();
    for (const QString& dir : {QDir(programFolder).filePath(QStringLiteral("translations")),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        // "qtbase" holds the dialogs and boxes; the program links no other Qt module with texts
        // a participant or researcher sees.
        if (translator->load(portuguese, QStringLiteral("qtbase"), QStringLiteral("_"), dir))
            return translator;
    }
    return nullptr;
}

} // namespace orv
