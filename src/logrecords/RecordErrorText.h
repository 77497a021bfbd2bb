// A line's error as the window tells it to the user, in Korean. Standard error and the
// tools keep the English reason().
#pragma once

#include "logrecords/RecordErrors.h"

#include <QString>

namespace velmorant {

// One sentence naming the label (without the blanks around it), the text it read and what
// was wrong with it, e.g. «"현재가:" 뒤의 " 985" 은(는) 정수로 읽을 수 없습니다.»
QString KoreanReason(const RecordError &error);

} // namespace velmorant
