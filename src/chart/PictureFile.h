// A chart picture written as a PNG file, quickly: a chart is mostly flat colour, which a
// light compression of each row against the one above packs nearly as small as the
// strongest, in a fraction of the time.
#pragma once

#include <QString>

class QImage;

namespace velmorant {

// Writes `picture` to `path` as an RGB PNG (a chart's picture is opaque; any alpha is
// dropped). False when the file cannot be written.
bool WritePicturePng(const QImage &picture, const QString &path);

} // namespace velmorant
