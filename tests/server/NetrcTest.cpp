// The netrc file as the client reads it: which entry gives the login, and which files are
// read at all.
#include "server/Netrc.h"

#include "QtPrinting.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;

namespace {

// One table row: the netrc text as raw bytes, the host and user asked for, and the login and
// password the case expects, or no value when no entry should fit. An empty user puts no condition
// on the login, as the rows with {} in that place show.
struct NetrcCase
{
    const char *label;
    QByteArray text;
    QString host;
    QString user;
    std::optional<std::pair<QString, QString>> expected; // login, password
};

// gtest prints a parameter with PrintTo when a case fails, so the failure names the case by its
// label and does not dump the netrc bytes.
void PrintTo(const NetrcCase &c, std::ostream *out)
{
    *out << c.label;
}

class NetrcEntryTest : public ::testing::TestWithParam<NetrcCase>
{
};

// findNetrcLogin works on text handed to it rather than on a file, so these rows need no home
// folder or file on disk.
TEST_P(NetrcEntryTest, GivesTheLoginOfTheFittingEntry)
{
    const NetrcCase &c = GetParam();
    const std::optional<NetrcLogin> found = findNetrcLogin(c.text, c.host, c.user);
    // ASSERT rather than EXPECT: if exactly one side has a value, the test stops here, and the
    // dereference of c.expected below is never reached on an empty optional.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        EXPECT_EQ(found->login, c.expected->first);
        EXPECT_EQ(found->password, c.expected->second);
    }
}

using Login = std::pair<QString, QString>;

// The last argument names each instance after its label, so every label must be unique and made of
// letters, digits and underscores. The rows fix the parser's rules: the host matches in any letter
// case, a given user picks its own entry, default serves only hosts with no machine entry, tokens
// may be split by newlines and tabs, quoted values take escapes, and comments, account and macdef
// blocks are skipped. A bracketed address finds the bare one, and an entry without a password
// gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Entries, NetrcEntryTest,
    ::testing::Values(
        NetrcCase{"host_in_any_letter_case",
                  "machine other login a password b\nmachine LogServer.Example login viewer "
                  "password pw-1\n",
                  u"logserver.example"_s,
                  {},
                  Login{u"viewer"_s, u"pw-1"_s}},
        NetrcCase{"the_entry_of_the_given_user",
                  "machine h login first password one\nmachine h login viewer password two\n",
                  u"h"_s, u"viewer"_s, Login{u"viewer"_s, u"two"_s}},
        NetrcCase{"no_entry_for_the_given_user", "machine h login first password one\n", u"h"_s,
                  u"viewer"_s, std::nullopt},
        NetrcCase{"no_entry_for_the_host", "machine h login a password b\n", u"x"_s, {}, {}},
        NetrcCase{"default_for_any_other_host",
                  "machine h login a password b\ndefault login anon password c\n",
                  u"x"_s,
                  {},
                  Login{u"anon"_s, u"c"_s}},
        NetrcCase{"the_named_machine_before_the_default",
                  "machine h login a password b\ndefault login anon password c\n",
                  u"h"_s,
                  {},
                  Login{u"a"_s, u"b"_s}},
        NetrcCase{"tokens_across_lines_and_tabs",
                  "machine\th\n  login\n viewer\n\tpassword   pw-2",
                  u"h"_s,
                  {},
                  Login{u"viewer"_s, u"pw-2"_s}},
        NetrcCase{"quoted_password_with_blanks_and_escapes",
                  "machine h login viewer password \"a b\\\"c\\\\d\\te\"\n",
                  u"h"_s,
                  {},
                  Login{u"viewer"_s, u"a b\"c\\d\te"_s}},
        NetrcCase{"comment_lines_and_account",
                  "# machine h login x password y\nmachine h account acc login viewer "
                  "password pw-3\n",
                  u"h"_s,
                  {},
                  Login{u"viewer"_s, u"pw-3"_s}},
        NetrcCase{"a_macro_is_skipped",
                  "macdef init\nmachine h login fake password fake\n\nmachine h login viewer "
                  "password pw-4\n",
                  u"h"_s,
                  {},
                  Login{u"viewer"_s, u"pw-4"_s}},
        NetrcCase{"bracketed_ipv6_host",
                  "machine ::1 login viewer password pw-5\n",
                  u"[::1]"_s,
                  {},
                  Login{u"viewer"_s, u"pw-5"_s}},
        NetrcCase{"korean_password", "machine h login 사용자 password 비밀번호\n", u"h"_s,
                  u"사용자"_s, Login{u"사용자"_s, u"비밀번호"_s}},
        NetrcCase{"an_entry_without_password", "machine h login viewer\n", u"h"_s, {}, {}}),
    [](const ::testing::TestParamInfo<NetrcCase> &info) { return info.param.label; });

// ScopedEnv points HOME at a fresh temporary folder while the test runs, so the user's own netrc
// is never read. The first lookup runs before the file exists and must find nothing.
TEST(NetrcFileTest, IsReadFromTheHomeFolderWhenItIsARegularFile)
{
    QTemporaryDir home;
    const ScopedEnv env("HOME", home.path());
    EXPECT_FALSE(findUserNetrcLogin(u"h"_s, {}).has_value()); // no file

    QFile file(home.filePath(u".netrc"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("machine h login viewer password pw\n");
    file.close();
    const std::optional<NetrcLogin> found = findUserNetrcLogin(u"h"_s, {});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->password, u"pw"_s);
}

// The same path is tried first as a folder, then as a regular file whose entry would fit.
TEST(NetrcFileTest, AFolderOrAnOversizedFileIsNotRead)
{
    QTemporaryDir home;
    const ScopedEnv env("HOME", home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(u".netrc"_s));
    EXPECT_FALSE(findUserNetrcLogin(u"h"_s, {}).has_value());

    // rmdir only removes an empty folder; the folder must go before a file can take its name.
    ASSERT_TRUE(QDir(home.path()).rmdir(u".netrc"_s));
    QFile file(home.filePath(u".netrc"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is 35 bytes of entry plus 1,048,576 newlines, 1,048,611 bytes in all, and must
    // still give nothing although its first line fits host h.
    file.write("machine h login viewer password pw\n" + QByteArray(1024 * 1024, '\n'));
    file.close();
    EXPECT_FALSE(findUserNetrcLogin(u"h"_s, {}).has_value());
}

// The three calls of loginFor, with the same netrc present each time, show the order in which the
// settings and the netrc supply user and password.
TEST(NetrcLoginTest, TheSettingsPasswordComesFirstAndTheNetrcFillsIn)
{
    QTemporaryDir home;
    const ScopedEnv env("HOME", home.path());
    QFile file(home.filePath(u".netrc"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("machine h login netrc-user password netrc-pw\n");
    file.close();

    ServerSettings settings;
    settings.host = u"h"_s;
    settings.user = u"viewer"_s;
    settings.password = u"settings-pw"_s;
    // With both user and password in the settings they are used as given, even though the netrc
    // has an entry for host h.
    FtpLogin login = loginFor(settings);
    EXPECT_EQ(login.user, u"viewer"_s);
    EXPECT_EQ(login.password, u"settings-pw"_s);

    settings.password.clear();
    settings.user.clear();
    // With both cleared, the netrc's entry for host h supplies the user and the password.
    login = loginFor(settings);
    EXPECT_EQ(login.user, u"netrc-user"_s);
    EXPECT_EQ(login.password, u"netrc-pw"_s);

    settings.user = u"viewer"_s; // not the netrc's login: no password
    login = loginFor(settings);
    EXPECT_EQ(login.user, u"viewer"_s);
    // The user stays the one from the settings and the password stays empty; the netrc's password
    // belongs to another login and is not taken.
    EXPECT_EQ(login.password, QString());
}

} // namespace
