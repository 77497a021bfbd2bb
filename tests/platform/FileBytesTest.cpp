/*
 * Tests for ReadWholeFile and ReadSmallRegularFile, run on files written into a fresh temporary
 * folder. The fixture writes the given bytes and returns the path as a std::string, the form both
 * readers take. Each test then checks the reading: its status, size and bytes from the first
 * reader, or whether a string came back at all from the second. The cases are a file over several
 * pages with a non-ASCII name, an empty file, a folder, a missing file, and sizes on either side
 * of a limit.
 */
#include "platform/FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace velmorant;
using namespace Qt::StringLiterals;

namespace {

// Each test gets its own QTemporaryDir, which is empty at the start and removed with its contents
// when the fixture is destroyed.
class FileBytesTest : public ::testing::Test
{
protected:
    // A failed open or a short write marks the test failed but still returns the path, so the read
    // that follows reports its own outcome too.
    std::string write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path.toStdString();
    }
    // Builds the path without creating anything; the tests pass an empty name to get the folder
    // itself and make a subfolder in it.
    std::string path(const QString &name) const { return m_dir.filePath(name).toStdString(); }

private:
    QTemporaryDir m_dir;
};

// Each byte is the low eight bits of i * 31 + i / 251, so every value turns up in each run of 256
// bytes and the cycle shifts every 251 bytes; e.g. i = 9 gives 279, stored as 23, and i = 251
// gives 7782, stored as 102.
QByteArray someBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 + i / 251);
    return bytes;
}

// Copies the reading's buffer so it can be compared with ==; it dereferences bytes, so callers
// first assert that the status is Read.
QByteArray bytesOf(const FileReading &reading)
{
    return QByteArray(reading.bytes->data(), static_cast<qsizetype>(reading.bytes->size()));
}

TEST_F(FileBytesTest, RegularFileIsReadWhole)
{
    // A name that is not ASCII, and bytes of every value over more than one page.
    const QByteArray bytes = someBytes(3 * 4096 + 17);
    const FileReading reading = ReadWholeFile(write(u"일지 20261211.log"_s, bytes));
    ASSERT_EQ(reading.status, FileReading::Status::Read);
    EXPECT_EQ(reading.size, static_cast<std::uint64_t>(bytes.size()));
    EXPECT_EQ(bytesOf(reading), bytes);
}

TEST_F(FileBytesTest, EmptyFileIsReadAsNoBytes)
{
    const FileReading reading = ReadWholeFile(write(u"empty.log"_s, {}));
    ASSERT_EQ(reading.status, FileReading::Status::Read);
    EXPECT_EQ(reading.size, 0u);
    // An empty file still gives a buffer of size 0, not the null buffer a failed read leaves.
    ASSERT_NE(reading.bytes, nullptr);
    EXPECT_EQ(reading.bytes->size(), 0u);
}

TEST_F(FileBytesTest, FolderIsRefusedAndMissingFileFailsWithTheSystemsReason)
{
    ASSERT_TRUE(QDir(QString::fromStdString(path({}))).mkdir(u"folder"_s));
    EXPECT_EQ(ReadWholeFile(path(u"folder"_s)).status, FileReading::Status::NotAFileOrAPipe);

    // A missing file is Failed, not NotAFileOrAPipe, and carries the system's error text with no
    // buffer.
    const FileReading missing = ReadWholeFile(path(u"missing.log"_s));
    EXPECT_EQ(missing.status, FileReading::Status::Failed);
    EXPECT_FALSE(missing.error.empty());
    EXPECT_EQ(missing.bytes, nullptr);
}

// size is the file's length, limit goes to ReadSmallRegularFile, read says whether a value is
// expected, and name becomes the test's suffix.
struct SmallFileCase
{
    const char *name;
    qsizetype size;
    std::size_t limit;
    bool read;
};

class SmallRegularFiles : public FileBytesTest, public ::testing::WithParamInterface<SmallFileCase>
{
};

TEST_P(SmallRegularFiles, AreReadUpToTheirLimit)
{
    const SmallFileCase &param = GetParam();
    const QByteArray bytes = someBytes(param.size);
    const auto read = ReadSmallRegularFile(write(u"netrc"_s, bytes), param.limit);
    // ASSERT stops a case whose presence is wrong, so the comparison below only runs on an
    // expected value.
    ASSERT_EQ(read.has_value(), param.read);
    if (param.read) {
        EXPECT_EQ(QByteArray::fromStdString(*read), bytes);
    }
}

// The limit is inclusive: 1000 bytes under a limit of 1000 are read, 1001 are refused, and an
// empty file reads as an empty string.
INSTANTIATE_TEST_SUITE_P(FileBytes, SmallRegularFiles,
                         ::testing::Values(SmallFileCase{"under_the_limit", 100, 1000, true},
                                           SmallFileCase{"at_the_limit", 1000, 1000, true},
                                           SmallFileCase{"over_the_limit", 1001, 1000, false},
                                           SmallFileCase{"empty", 0, 1000, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// Unlike ReadWholeFile, this reader gives no reason: a folder and a missing file both come back as
// an empty optional.
TEST_F(FileBytesTest, SmallFileReadingRefusesFoldersAndMissingFiles)
{
    ASSERT_TRUE(QDir(QString::fromStdString(path({}))).mkdir(u"folder"_s));
    EXPECT_FALSE(ReadSmallRegularFile(path(u"folder"_s), 1000).has_value());
    EXPECT_FALSE(ReadSmallRegularFile(path(u"missing"_s), 1000).has_value());
}

} // namespace
