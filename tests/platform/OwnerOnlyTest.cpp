// The owner-only check on real files and folders: who owns them, what their mode grants and
// whether the path is a link.
#include "platform/OwnerOnly.h"

#include "platform/testing/FileOwner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace velmorant;
using namespace Qt::StringLiterals;

namespace {

// Octal mode bits (owner, group, others) as Qt's file permissions, whose flags keep a
// hexadecimal digit for each of the three.
QFileDevice::Permissions permissionsOf(unsigned mode)
{
    // For example, 0640 becomes 0x6000 | 0x40, that is ReadOwner, WriteOwner and ReadGroup; Qt's
    // separate user digit (0x100 and up) is left unset.
    return QFileDevice::Permissions::fromInt(
        static_cast<int>(((mode >> 6) & 7) << 12 | ((mode >> 3) & 7) << 4 | (mode & 7)));
}

// Makes an empty settings.ini first and sets its mode afterwards, so the mode is exactly the one
// asked for and not whatever the file was created with.
QString file(const QDir &dir, unsigned mode)
{
    const QString path = dir.filePath(u"settings.ini"_s);
    QFile made(path);
    EXPECT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    EXPECT_TRUE(QFile::setPermissions(path, permissionsOf(mode)));
    return path;
}

// Makes day-logs, a different name from file's, so a case can make both in the same folder.
QString folder(const QDir &dir, unsigned mode)
{
    const QString path = dir.filePath(u"day-logs"_s);
    EXPECT_TRUE(dir.mkdir(u"day-logs"_s));
    EXPECT_TRUE(QFile::setPermissions(path, permissionsOf(mode)));
    return path;
}

// Makes a symbolic link named link; the target need not exist, which the dangling case relies on.
QString linkTo(const QDir &dir, const QString &target)
{
    const QString path = dir.filePath(u"link"_s);
    EXPECT_TRUE(QFile::link(target, path));
    return path;
}

// Only the cases marked givesAway call this, and those are skipped unless
// testsystem::MayGiveFilesAway allows it.
QString givenAway(const QString &path)
{
    EXPECT_TRUE(testsystem::GiveToAnotherUser(path.toStdString()));
    return path;
}

// Comparing names as strings makes a failure print the enumerators' names rather than numbers; "?"
// covers a value outside the listed ones.
const char *nameOf(PathOwnership ownership)
{
    switch (ownership) {
    case PathOwnership::OwnerOnly:
        return "OwnerOnly";
    case PathOwnership::Missing:
        return "Missing";
    case PathOwnership::Link:
        return "Link";
    case PathOwnership::OtherOwner:
        return "OtherOwner";
    case PathOwnership::OpenToOthers:
        return "OpenToOthers";
    case PathOwnership::Unknown:
        return "Unknown";
    }
    return "?";
}

struct OwnerCase
{
    const char *label;
    // Each case gets a fresh temporary folder, so the fixed names file, folder and linkTo use
    // never collide across cases.
    std::function<QString(const QDir &)> make; // makes the path in an empty folder
    PathOwnership expected;
    bool givesAway = false; // only root may give a file to another user
};

// googletest finds this by argument lookup and prints a case as its label instead of the raw bytes
// of its std::function.
void PrintTo(const OwnerCase &c, std::ostream *out)
{
    *out << c.label;
}

class OwnerOnlyTest : public ::testing::TestWithParam<OwnerCase>
{
};

TEST_P(OwnerOnlyTest, TellsWhetherThePathIsTheUsersAlone)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the cases are set up with POSIX mode bits";
#endif
    // The skip comes before the folder is made, so a skipped case leaves nothing behind.
    if (GetParam().givesAway && !testsystem::MayGiveFilesAway())
        GTEST_SKIP() << "only root may give a file to another user";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString path = GetParam().make(QDir(root.path()));

    EXPECT_STREQ(nameOf(CheckOwnerOnly(path.toStdString())), nameOf(GetParam().expected));
}

// Any group or other bit, even execute alone as in 0610 or 0701, makes the path OpenToOthers; a
// path that cannot be there, whether absent, under a regular file or empty, is Missing rather than
// Unknown; and another user's path is OtherOwner whatever its mode.
INSTANTIATE_TEST_SUITE_P(
    Paths, OwnerOnlyTest,
    ::testing::Values(
        OwnerCase{"file_0600", [](const QDir &dir) { return file(dir, 0600); },
                  PathOwnership::OwnerOnly},
        // The owner's own bits keep no one else out.
        OwnerCase{"file_0400", [](const QDir &dir) { return file(dir, 0400); },
                  PathOwnership::OwnerOnly},
        OwnerCase{"file_0000", [](const QDir &dir) { return file(dir, 0000); },
                  PathOwnership::OwnerOnly},
        OwnerCase{"file_group_readable_0640", [](const QDir &dir) { return file(dir, 0640); },
                  PathOwnership::OpenToOthers},
        OwnerCase{"file_other_writable_0602", [](const QDir &dir) { return file(dir, 0602); },
                  PathOwnership::OpenToOthers},
        OwnerCase{"file_group_executable_0610", [](const QDir &dir) { return file(dir, 0610); },
                  PathOwnership::OpenToOthers},
        OwnerCase{"folder_0700", [](const QDir &dir) { return folder(dir, 0700); },
                  PathOwnership::OwnerOnly},
        OwnerCase{"folder_0755", [](const QDir &dir) { return folder(dir, 0755); },
                  PathOwnership::OpenToOthers},
        OwnerCase{"folder_0701", [](const QDir &dir) { return folder(dir, 0701); },
                  PathOwnership::OpenToOthers},
        // The link is judged, not the owner-only file or folder it names.
        OwnerCase{"link_to_a_0600_file",
                  [](const QDir &dir) { return linkTo(dir, file(dir, 0600)); },
                  PathOwnership::Link},
        OwnerCase{"link_to_a_0700_folder",
                  [](const QDir &dir) { return linkTo(dir, folder(dir, 0700)); },
                  PathOwnership::Link},
        OwnerCase{"dangling_link",
                  [](const QDir &dir) { return linkTo(dir, dir.filePath(u"gone"_s)); },
                  PathOwnership::Link},
        OwnerCase{"nothing_there", [](const QDir &dir) { return dir.filePath(u"gone"_s); },
                  PathOwnership::Missing},
        OwnerCase{"below_a_file",
                  [](const QDir &dir) -> QString { return file(dir, 0600) + u"/day-logs"_s; },
                  PathOwnership::Missing},
        OwnerCase{"empty_path", [](const QDir &) { return QString(); }, PathOwnership::Missing},
        // Another user's, though the mode is what the user's own would have.
        OwnerCase{"file_0600_of_another_user",
                  [](const QDir &dir) { return givenAway(file(dir, 0600)); },
                  PathOwnership::OtherOwner, true},
        OwnerCase{"folder_0700_of_another_user",
                  [](const QDir &dir) { return givenAway(folder(dir, 0700)); },
                  PathOwnership::OtherOwner, true},
        OwnerCase{"file_0644_of_another_user",
                  [](const QDir &dir) { return givenAway(file(dir, 0644)); },
                  PathOwnership::OtherOwner, true}),
    [](const ::testing::TestParamInfo<OwnerCase> &info) { return info.param.label; });

} // namespace
