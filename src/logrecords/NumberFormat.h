#pragma once

#include <QChar>

namespace velmorant {

// The user's number and time formatting, handed to the readers rather than read
// from a global: the viewer passes the system locale's, tests and tools pass '.' and ':'.
struct NumberFormat
{
    QChar decimalSeparator = u'.';
    QChar timeSeparator = u':';
};

} // namespace velmorant
