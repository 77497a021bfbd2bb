// The modal message box with one OK button, centred on the screen.
#pragma once

#include <QString>

class QWidget;

namespace velmorant {

// Returns when the user has closed the box.
void ShowMessage(QWidget *owner, const QString &text);

// How an error nobody caught is shown: its own text in a modal box.
void ShowErrorMessage(QWidget *owner, const QString &text);

} // namespace velmorant
