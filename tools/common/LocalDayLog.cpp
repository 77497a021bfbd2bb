/*
 * Reads a local day log whole and turns the low-level read status into the tool-facing result.
 * Refusals and read errors become Unreadable with a reason text, and a failed allocation becomes
 * OutOfMemory with the size. On success, the bytes are handed to DayLogText together with their
 * buffer. Building the text can itself run out of memory, which is reported the same way.
 */
#include "common/LocalDayLog.h"

#include "platform/FileBytes.h"

#include <new>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

LocalDayLog unreadable(const QString &why)
{
    LocalDayLog result;
    result.status = LocalDayLog::Status::Unreadable;
    result.error = why;
    return result;
}

LocalDayLog outOfMemory(qint64 size)
{
    LocalDayLog result;
    result.status = LocalDayLog::Status::OutOfMemory;
    result.sizeBytes = size;
    return result;
}

} // namespace

LocalDayLog ReadLocalDayLog(const QString &path)
{
    FileReading file = ReadWholeFile(path.toStdString());
    const auto size = static_cast<qint64>(file.size);
    switch (file.status) {
    case FileReading::Status::Read:
        break;
    case FileReading::Status::NotAFileOrAPipe:
        return unreadable(u"not a regular file or a pipe"_s);
    case FileReading::Status::Failed:
        return unreadable(QString::fromStdString(file.error));
    case FileReading::Status::OutOfMemory:
        return outOfMemory(size);
    }
    LocalDayLog result;
    result.sizeBytes = size;
    // The view is taken before the next line moves the buffer into the log, which from then on
    // keeps the data alive.
    const QByteArrayView bytes(file.bytes->data(), static_cast<qsizetype>(file.bytes->size()));
    try {
        result.log = DayLogText::fromBytes(bytes, std::move(file.bytes));
    } catch (const std::bad_alloc &) {
        return outOfMemory(size);
    }
    return result;
}

} // namespace velmorant
