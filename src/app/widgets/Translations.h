// Qt's own texts (edit menus, spin box steps, dialog buttons) in Korean, like every other
// text of the window.
#pragma once

class QCoreApplication;

namespace velmorant {

// Loads Qt's Korean translations into the application; call before any widget is created.
// Returns false (after saying so on standard error) when they are not installed: the
// window then shows Qt's own texts in English.
bool installKoreanTranslations(QCoreApplication &app);

} // namespace velmorant
