// Velmorant Viewer: applies the dark look, creates the main window and runs its loop.
#include "app/ChartButton.h"
#include "app/DarkStyle.h"
#include "app/DayFollowing.h"
#include "app/Fonts.h"
#include "app/MainForm.h"
#include "app/ProgramState.h"
#include "app/ServerListing.h"
#include "app/Translations.h"
#include "chart/ChartView.h"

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

    velmorant::Tmain_Form form;
    velmorant::main_Form = &form;
    velmorant::installServerListing(form);
    velmorant::installChartReplay(form, form.chart(), velmorant::systemReplayServices());
    velmorant::installDayFollowing(form);
    form.showMaximized();

    const int result = QApplication::exec();
    velmorant::main_Form = nullptr;
    return result;
}
