/*
 * Reads and writes a day's marks as JSON. ReadMarksFile parses through marksOf, which takes a file
 * only when every entry passes markOf. A file that fails is renamed to a name from freeAsideName,
 * or, when that too fails, the result is flagged as not writable. WriteMarksFile builds the same
 * shape back with 1-based line numbers and writes through QSaveFile, so the old file stays until
 * the commit succeeds.
 */
#include "app/marks/MarksFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

constexpr QFileDevice::Permissions OwnerReadWrite =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerAll = OwnerReadWrite | QFileDevice::ExeOwner;

// Line numbers stay far below 2^53, where a JSON number is exact.
constexpr double LargestLineNumber = 9007199254740992.0;

std::optional<DayMark> markOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue lineNumber = object.value(u"lineNumber"_s);
    const QJsonValue code = object.value(u"code"_s);
    if (!lineNumber.isDouble() || !code.isString())
        return std::nullopt;
    const double number = lineNumber.toDouble();
    // Line numbers below 1, above 2^53, or with a fraction are refused: 12.5 fails because its
    // qint64 cast is 12. The range test comes first, so the cast only ever sees a value that fits
    // in qint64.
    if (number < 1 || number > LargestLineNumber || number != static_cast<qint64>(number))
        return std::nullopt;
    DayMark mark;
    mark.line = static_cast<qsizetype>(number) - 1;
    mark.stockCode = code.toString();
    // Step, time and note are optional: a missing or non-integer step reads as 0, and a missing or
    // non-string time or note reads as empty.
    mark.step = object.value(u"step"_s).toInteger(0);
    mark.time = object.value(u"time"_s).toString();
    mark.note = object.value(u"note"_s).toString();
    return mark;
}

std::optional<DayMarks> marksOf(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue marks = document.object().value(u"marks"_s);
    if (!marks.isArray())
        return std::nullopt;
    DayMarks read;
    for (const QJsonValue &value : marks.toArray()) {
        const std::optional<DayMark> mark = markOf(value);
        if (!mark)
            return std::nullopt; // half a file's marks would be written back as all of them
        read.put(*mark);
    }
    return read;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Where an unreadable file goes: a name no earlier one took, so none is lost; empty when every
// name is taken.
QString freeAsideName(const QString &path)
{
    constexpr int MostAside = 100;
    const QString first = path + u".unreadable"_s;
    if (!QFileInfo::exists(first))
        return first;
    // After the first name come .unreadable-2 through .unreadable-100, so 100 names in all are
    // tried.
    for (int n = 2; n <= MostAside; ++n) {
        const QString name = first + u'-' + QString::number(n);
        if (!QFileInfo::exists(name))
            return name;
    }
    return QString();
}

} // namespace

QString MarksFilePath(const QString &folder, const QString &hashName)
{
    return folder + u'/' + hashName + u".json"_s;
}

MarksRead ReadMarksFile(const QString &path)
{
    MarksRead result;
    QFile file(path);
    // A missing file is no problem: the result has no marks, no problem text, and stays writable.
    if (!file.exists())
        return result;
    std::optional<DayMarks> marks;
    if (file.open(QIODevice::ReadOnly))
        marks = marksOf(file.readAll());
    // A file that cannot be opened leaves marks empty, so it takes the same path as one that does
    // not parse and is set aside.
    file.close();
    if (marks) {
        result.marks = std::move(*marks);
        return result;
    }
    const QString aside = freeAsideName(path);
    if (!aside.isEmpty() && QFile::rename(path, aside)) {
        result.problem =
            u"표시 파일을 읽을 수 없어 옮겨 두고 이 날의 표시를 새로 시작합니다: %1"_s.arg(
                shown(aside));
    } else {
        result.writable = false;
        result.problem = u"표시 파일을 읽을 수 없습니다: %1. 이 파일을 덮어쓰지 않도록 이 날의 "
                         u"표시는 저장하지 않습니다."_s.arg(shown(path));
    }
    return result;
}

QString WriteMarksFile(const QString &path, const QString &dayLogName, const DayMarks &marks)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder))
            return u"표시를 저장할 폴더를 만들 수 없습니다: %1"_s.arg(shown(folder));
        // Only a folder made here gets owner-only permissions; a folder that already exists keeps
        // its own.
        QFile::setPermissions(folder, OwnerAll);
    }
    QJsonArray array;
    for (const DayMark &mark : marks.all()) {
        array.append(QJsonObject{{u"lineNumber"_s, static_cast<qint64>(mark.line) + 1},
                                 {u"code"_s, mark.stockCode},
                                 {u"step"_s, static_cast<qint64>(mark.step)},
                                 {u"time"_s, mark.time},
                                 {u"note"_s, mark.note}});
    }
    const QJsonObject document{{u"dayLog"_s, dayLogName}, {u"marks"_s, array}};

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return u"표시를 저장할 수 없습니다: %1"_s.arg(shown(path));
    // The temporary file, before anything is in it.
    file.setPermissions(OwnerReadWrite);
    file.write(QJsonDocument(document).toJson(QJsonDocument::Indented));
    // A failed write shows up here, because commit then drops the temporary file and leaves any
    // earlier file untouched.
    if (!file.commit())
        return u"표시를 저장할 수 없습니다: %1"_s.arg(shown(path));
    return QString();
}

} // namespace velmorant
