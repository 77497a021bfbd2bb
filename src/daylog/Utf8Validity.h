#pragma once

#include <QByteArrayView>

namespace velmorant {

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate, nothing
// beyond U+10FFFF, no sequence cut short, the end included. The same judgement as
// QByteArrayView::isValidUtf8, made sixteen bytes at a time where the processor allows,
// since it decides between UTF-8 and CP949 for a whole day log before any line is read.
bool IsValidUtf8(QByteArrayView bytes);

} // namespace velmorant
