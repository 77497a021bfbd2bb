// Velmorant Viewer: applies the dark look, builds the viewer and runs the window's loop.
#include "app/Viewer.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/DarkStyle.h"
#include "app/widgets/Fonts.h"
#include "app/widgets/Translations.h"
#include "app/window/MainForm.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The viewer takes no command line: only the program name reaches the application.
    int appArgc = argc > 0 ? 1 : 0;
    QApplication app(appArgc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Velmorant Viewer"));

    velmorant::installKoreanTranslations(app);
    velmorant::installFontSubstitutions();
    velmorant::applyDarkStyleOrReport(app);

    velmorant::Viewer viewer(velmorant::systemViewerServices());
    velmorant::main_Form = &viewer.window();
    viewer.window().showMaximized();

    const int result = QApplication::exec();
    velmorant::main_Form = nullptr;
    return result;
}
