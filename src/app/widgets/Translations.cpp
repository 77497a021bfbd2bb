/*
 * Loads Qt's own qtbase catalogue for Korean (South Korea) from Qt's installed translations folder
 * and installs it application-wide; when nothing loads it discards the translator, notes why on
 * standard error and returns false.
 */
#include "app/widgets/Translations.h"

#include "app/shell/StandardError.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmorant {

bool installKoreanTranslations(QCoreApplication &app)
{
    // Korean whatever the system's language: the window's own texts are Korean too.
    auto *translator = new QTranslator(&app);
    const bool loaded =
        translator->load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (!loaded) {
        // A translator that loaded nothing would otherwise stay a child of app until the program
        // ends.
        delete translator;
        NoteOnStandardError(QStringLiteral("Qt's Korean translations (qtbase_ko.qm) are not "
                                           "installed; Qt's own menus stay in English"));
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace velmorant
