// The dark look "Metropolis UI Dark": the Fusion style, a dark palette and a flat style
// sheet carried among the program's resources.
#pragma once

#include <QString>

class QApplication;

namespace velmorant {

inline constexpr char16_t kDarkStyleName[] = u"Metropolis UI Dark";

QString darkStyleResourcePath();

struct StyleResult
{
    bool applied = false;
    QString reason; // why it could not be applied, empty when it was
};

// Applies the look from the given style sheet resource. Leaves the application untouched
// and says why when the sheet is missing, empty or does not parse.
StyleResult applyDarkStyle(QApplication &app, const QString &sheetPath = darkStyleResourcePath());

// Applies the look, or shows an error dialog with the reason and goes on with the default.
void applyDarkStyleOrReport(QApplication &app, const QString &sheetPath = darkStyleResourcePath());

} // namespace velmorant
