/*
 * Checks the INI profile reader and writer against the kIni text, which each test writes to a
 * temporary folder. GetString and GetInt match section and key names without regard to case. They
 * trim spaces around values, strip surrounding quotes, cut the result to the given buffer size,
 * and fall back to the default when a key has no value or cannot be found. WriteString replaces,
 * appends, adds or deletes entries while keeping the other lines in place, and rewrites every line
 * ending as CRLF. A write creates a missing file, but it fails when the folder is missing.
 */
#include <gtest/gtest.h>

#include "platform/profile/Profile.h"
#include "tests/kit/TempDir.h"

using namespace platform::profile;

namespace
{

// The text mixes CRLF and bare LF endings. It also holds a comment line, a key with no "=", a
// blank line, a section name with spaces inside its brackets, and integer values in decimal,
// negative, hex, trailing-junk and empty forms.
const char* kIni = "; settings\r\n"
                   "[Login]\r\n"
                   "  Server = 127.0.0.1  \r\n"
                   "Port=30800\r\n"
                   "Quoted=\"  spaced  \"\r\n"
                   "Flag\r\n"
                   "\r\n"
                   "[ Video ]\n"
                   "Width=1024\n"
                   "Neg=-5\n"
                   "Hex=0x1F\n"
                   "Junk=12abc\n"
                   "Empty=\n";

TEST(Profile, ReadsWithoutCaseAndGivesDefaults)
{
    testkit::TempDir dir;
    dir.Write("CONFIG.INI", kIni);
    const std::string path = dir.File("CONFIG.INI");
    EXPECT_EQ(GetString("login", "SERVER", "x", path), "127.0.0.1");
    EXPECT_EQ(GetString("LOGIN", "quoted", "x", path), "  spaced  ");
    // "Flag" has no "=", so it reads as absent and the default comes back.
    EXPECT_EQ(GetString("Login", "Flag", "def", path), "def");
    EXPECT_EQ(GetString("Login", "Missing", "def", path), "def");
    EXPECT_EQ(GetString("Nope", "Port", "def", path), "def");
    // A file that does not exist also gives the default rather than a failure.
    EXPECT_EQ(GetString("Login", "Port", "def", dir.File("missing.ini")), "def");
    EXPECT_EQ(GetString("video", "width", "", path), "1024");
    // A buffer of n bytes holds n - 1 characters, also for the default.
    EXPECT_EQ(GetString("Login", "Server", "", path, 4), "127");
    EXPECT_EQ(GetString("Login", "Missing", "default", path, 4), "def");
    // With a size of 0 there is no room even for the terminator, so the result is empty.
    EXPECT_EQ(GetString("Login", "Server", "", path, 0), "");

    struct Case
    {
        const char* key;
        int expected;
    } ints[] = {{"Width", 1024}, {"Neg", -5}, {"Hex", 31}, {"Junk", 12}, {"Empty", 77}, {"Missing", 77}};
    for (const Case& c : ints)
        EXPECT_EQ(GetInt("VIDEO", c.key, 77, path), c.expected) << c.key;
}

TEST(Profile, WritingKeepsTheRestInOrderWithCrLf)
{
    testkit::TempDir dir;
    dir.Write("CONFIG.INI", kIni);
    const std::string path = dir.File("CONFIG.INI");

    ASSERT_TRUE(WriteString("LOGIN", "port", "30900", path));   // replaces, keeps the key's own spelling
    ASSERT_TRUE(WriteString("Login", "NewKey", "v", path));     // appended after the section's last line
    ASSERT_TRUE(WriteString("Sound", "Volume", "-1000", path)); // new section at the end
    ASSERT_TRUE(WriteString("video", "Neg", nullptr, path));    // deletes a key
    // The whole file comes back with CRLF, including the [ Video ] lines that were read with bare
    // LF. NewKey lands after Flag, ahead of the blank line. The Neg line is gone, and [Sound] is
    // added last.
    EXPECT_EQ(dir.Read("CONFIG.INI"), "; settings\r\n"
                                      "[Login]\r\n"
                                      "  Server = 127.0.0.1  \r\n"
                                      "Port=30900\r\n"
                                      "Quoted=\"  spaced  \"\r\n"
                                      "Flag\r\n"
                                      "NewKey=v\r\n"
                                      "\r\n"
                                      "[ Video ]\r\n"
                                      "Width=1024\r\n"
                                      "Hex=0x1F\r\n"
                                      "Junk=12abc\r\n"
                                      "Empty=\r\n"
                                      "[Sound]\r\n"
                                      "Volume=-1000\r\n");
    // The new section and key are found without regard to case, and the sign survives the round
    // trip.
    EXPECT_EQ(GetInt("sound", "volume", 0, path), -1000);

    ASSERT_TRUE(WriteString("Video", nullptr, nullptr, path)); // deletes the section
    EXPECT_EQ(GetString("Video", "Width", "gone", path), "gone");
    // Deleting [ Video ] leaves the [Login] section, with its rewritten Port, readable.
    EXPECT_EQ(GetInt("Login", "Port", 0, path), 30900);
}

TEST(Profile, CreatesAMissingFileButNotItsFolder)
{
    testkit::TempDir dir;
    ASSERT_TRUE(WriteString("A", "k", "1", dir.File("new.ini")));
    // A new file gets the section header, then the key, each ended with CRLF.
    EXPECT_EQ(dir.Read("new.ini"), "[A]\r\nk=1\r\n");
    // A missing folder is not created, so the write reports failure.
    EXPECT_FALSE(WriteString("A", "k", "1", dir.File("nofolder/new.ini")));
}

} // namespace
