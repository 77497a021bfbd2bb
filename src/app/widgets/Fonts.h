// The window's named faces and where they fall back to, so Korean text always renders.
#pragma once

#include <QFont>
#include <QString>

namespace velmorant {

inline constexpr int kFormFontPixels = 12;
inline constexpr int kControlFontPixels = 13;

QString formFaceName();     // "Segoe UI"
QString gulimFaceName();    // "굴림"
QString gulimcheFaceName(); // "굴림체"
QString dotumFaceName();    // "돋움"

// Maps the named faces to installed ones where they are missing; call before any
// widget is created.
void installFontSubstitutions();

QFont pixelFont(const QString &family, int pixels);

} // namespace velmorant
