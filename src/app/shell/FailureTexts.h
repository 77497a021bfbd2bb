// How the window tells a failure: one place for the sentences that name a day-log line or the
// log server, so that a run, a step and following say the same thing the same way.
#pragma once

#include <QString>

namespace velmorant {

class ReplayError;
class ServerError;

// "<line number>번째 줄: <why, in Korean>": a line that could not be read.
QString LineFailureText(const ReplayError &error);
// A step that could not be taken: the stepping stopped on the step before that line.
QString StepFailureText(const ReplayError &error);
// The log server's own account of what failed, in Korean (its English detail goes to standard
// error).
QString ServerFailureText(const ServerError &error);
// The program ran out of memory (the error's own text, "std::bad_alloc", tells the user nothing).
QString NoMemoryText();
// Following a growing day log ended because of this failure.
QString FollowingStoppedText(const QString &failure);

} // namespace velmorant
