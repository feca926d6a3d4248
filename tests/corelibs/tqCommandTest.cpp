/*
 * Exercises tqCommand, an INI-style key store, through text loading, line-parsing rules, getters
 * that write their default back, conversions through the section/key proxy, merging of repeated
 * loads, the command-line form, and plain and compressed file save and load. Text tests go through
 * LoadText and then query with GetValue, HasKey and HasSection, where section and key names match
 * regardless of case. File tests write into a TempDir, so every file lands in a throwaway folder.
 */
#include "corelibs/tqcommon/tqCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/kit/TempDir.h"

namespace
{

// Wraps Load for std::string input. The length is cast to int, so a text longer than INT_MAX bytes
// is out of range here.
void LoadText(tqCommand& cmd, const std::string& text)
{
    cmd.Load(text.data(), static_cast<int>(text.size()), false);
}

TEST(tqCommandTest, SectionsAndKeysMatchWithoutCase)
{
    tqCommand cmd;
    // CRLF line ends and the spaces around '=' are stripped, giving key "port" with value "30800",
    // which is then found in two other cases.
    LoadText(cmd, "[Net]\r\nPort = 30800\r\n");
    EXPECT_TRUE(cmd.IsLoaded());
    EXPECT_EQ(cmd.GetValue("net", "port"), "30800");
    EXPECT_EQ(cmd.GetInt("NET", "Port", 0), 30800);
}

TEST(tqCommandTest, LineRules)
{
    tqCommand cmd;
    // Read each line together with the expectations below. A key alone makes nothing. The key ends
    // at the first '=', ':' or whitespace, and what follows the separators is the value. A leading
    // space stops a bracket line from being a section, and a comment mark counts only in column
    // one.
    LoadText(cmd, "word\n"
                  "empty=\n"
                  "=under empty key\n"
                  " [notasection]\n"
                  "[ spaced name ]\n"
                  "Key=one\n"
                  "KEY=two\n"
                  "#comment=1\n"
                  ";comment=2\n"
                  "@comment=3\n"
                  " #notcomment=4\n"
                  "a: b = c\n"
                  "tabbed\t\tvalue here # kept\n");
    // A bare word with no separator stores no key, unlike "empty=", which stores an empty value.
    EXPECT_FALSE(cmd.HasKey("", "word"));
    EXPECT_TRUE(cmd.HasKey("", "empty"));
    EXPECT_EQ(cmd.GetValue("", "empty"), "");
    // The empty key of the empty-named top section can be read like any other key.
    EXPECT_EQ(cmd.GetValue("", ""), "under empty key");
    EXPECT_FALSE(cmd.HasSection("notasection"));
    // Section names keep their inner and outer spaces; they are not trimmed.
    EXPECT_TRUE(cmd.HasSection(" spaced name "));
    // "Key" and "KEY" are one key, so the later line wins.
    EXPECT_EQ(cmd.GetValue(" spaced name ", "key"), "two");
    EXPECT_FALSE(cmd.HasKey(" spaced name ", "#comment"));
    EXPECT_FALSE(cmd.HasKey(" spaced name ", ";comment"));
    EXPECT_FALSE(cmd.HasKey(" spaced name ", "@comment"));
    // After a leading space the '#' is part of the key and no longer a comment mark.
    EXPECT_EQ(cmd.GetValue(" spaced name ", "#notcomment"), "4");
    // Only the first separator splits, so the later '=' stays inside the value.
    EXPECT_EQ(cmd.GetValue(" spaced name ", "a"), "b = c");
    // Tabs end the key like '=', and a '#' after the value is kept, so inline comments are not
    // stripped.
    EXPECT_EQ(cmd.GetValue(" spaced name ", "tabbed"), "value here # kept");
}

TEST(tqCommandTest, NulByteEndsALine)
{
    tqCommand cmd;
    // The '\0' sits in mid-buffer. Taking sizeof minus one drops only the literal's terminator, so
    // both records are passed.
    const char text[] = "a=1\0b=2\n";
    // The length covers both halves, so "b=2" is found only if the NUL ends a line rather than the
    // input.
    cmd.Load(text, sizeof(text) - 1, false);
    EXPECT_EQ(cmd.GetValue("", "a"), "1");
    EXPECT_EQ(cmd.GetValue("", "b"), "2");
}

TEST(tqCommandTest, GettersStoreTheDefaultOfAnAbsentKey)
{
    tqCommand cmd;
    EXPECT_FALSE(cmd.HasKey("s", "name"));
    // Reading an absent key writes the default into the store, so HasKey turns true afterwards.
    // Each typed getter stores its own text form.
    EXPECT_EQ(cmd.GetString("s", "name", "dflt"), "dflt");
    EXPECT_TRUE(cmd.HasKey("s", "name"));
    EXPECT_EQ(cmd.GetValue("s", "name"), "dflt");
    EXPECT_TRUE(cmd.GetBool("s", "flag", true));
    EXPECT_EQ(cmd.GetValue("s", "flag"), "true");
    EXPECT_FLOAT_EQ(cmd.GetFloat("s", "f", 1.5f), 1.5f);
    // Floats are stored with six decimals: 1.5f becomes "1.500000".
    EXPECT_EQ(cmd.GetValue("s", "f"), "1.500000");
    EXPECT_EQ(cmd.GetInt("s", "i", -7), -7);
    EXPECT_EQ(cmd.GetValue("s", "i"), "-7");
}

TEST(tqCommandTest, ProxyConversions)
{
    struct Case
    {
        const char* value;
        bool asBool;
        int asInt;
        float asFloat;
    };
    // Each row gives a value and its expected AsBool, AsInt and AsFloat. The bool is true for
    // "TRUE", "true" or a nonzero leading integer, so "True" and "yes" are false. The int reads a
    // leading decimal after spaces and a sign, stops at the first other character and clamps
    // overflow to 2147483647. "-.5" is 0 as an int but -0.5 as a float, and hex, "inf" and "nan"
    // all read as zero.
    const Case cases[] = {
        {"TRUE", true, 0, 0.0f},    {"true", true, 0, 0.0f},     {"True", false, 0, 0.0f},
        {"yes", false, 0, 0.0f},    {"2", true, 2, 2.0f},        {"-3", true, -3, -3.0f},
        {"12abc", true, 12, 12.0f}, {"0", false, 0, 0.0f},       {"", false, 0, 0.0f},
        {"  +45", true, 45, 45.0f}, {"1.5e2x", true, 1, 150.0f}, {"99999999999", true, 2147483647, 1e11f},
        {"inf", false, 0, 0.0f},    {"nan", false, 0, 0.0f},     {"0x10", false, 0, 0.0f},
        {"-.5", false, 0, -0.5f},   {"2e", true, 2, 2.0f},       {"-0.25E+1", false, 0, -2.5f},
    };
    tqCommand cmd;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        // The same key is reused on every pass; SetString replaces the previous row's value before
        // the conversions read it.
        auto key = cmd.Section("s").Key("k");
        key.SetString(c.value);
        EXPECT_EQ(key.AsBool(), c.asBool);
        EXPECT_EQ(key.AsInt(), c.asInt);
        EXPECT_FLOAT_EQ(key.AsFloat(), c.asFloat);
    }
}

TEST(tqCommandTest, LoadsMergeAndClearEmpties)
{
    tqCommand cmd;
    LoadText(cmd, "[a]\nx=1\ny=2\n");
    // The second load merges into the first: "A" matches "a", X overwrites x, y survives and
    // section b is added.
    LoadText(cmd, "[A]\nX=3\n[b]\nz=4\n");
    EXPECT_EQ(cmd.GetValue("a", "x"), "3");
    EXPECT_EQ(cmd.GetValue("a", "y"), "2");
    EXPECT_EQ(cmd.GetValue("b", "z"), "4");
    // Clear removes every section and resets the loaded flag.
    cmd.Clear();
    EXPECT_FALSE(cmd.IsLoaded());
    EXPECT_FALSE(cmd.HasSection("a"));
}

TEST(tqCommandTest, CommandLineRoundTrip)
{
    tqCommand cmd;
    // Arguments split on runs of spaces into section "commandline". A bare word, "y==" and "z="
    // all store "true".
    EXPECT_TRUE(cmd.ParseCommandLine("start  x=1 y== z="));
    EXPECT_EQ(cmd.GetValue("commandline", "start"), "true");
    EXPECT_EQ(cmd.GetValue("commandline", "x"), "1");
    EXPECT_EQ(cmd.GetValue("commandline", "y"), "true");
    EXPECT_EQ(cmd.GetValue("commandline", "z"), "true");
    // The key named in the argument, matched regardless of case, is left out (here x). Every other
    // key is written as " key=value", each with a leading space.
    EXPECT_EQ(cmd.MakeCommandLine("X"), " start=true y=true z=true");
    // A line of only spaces gives no arguments and returns false.
    EXPECT_FALSE(cmd.ParseCommandLine("   "));

    tqCommand empty;
    // With no "commandline" section the result is empty.
    EXPECT_EQ(empty.MakeCommandLine(""), "");
}

} // namespace

namespace
{

TEST(tqCommandFileTest, SaveLoadAndCompressedForms)
{
    testkit::TempDir dir;
    tqCommand cmd;
    cmd.Set("", "top", "1");
    cmd.Set("Net", "Port", "30800");
    cmd.Set("net", "Host", "Example.Org");
    ASSERT_TRUE(cmd.Save(dir.File("cfg/out.cfg")));
    const std::string path = dir.File("cfg/out.cfg");
    // Save lowercases section and key names but keeps the case of values. It writes a "# path"
    // header and the empty-named section first, and keys within a section in alphabetical order
    // (host before port, although Port was set first). Each "\r\n" lands as "\r\r\n", so line ends
    // go through a text-mode conversion.
    EXPECT_EQ(dir.Read("cfg/out.cfg"),
              "# " + path +
                  "\r\r\n\r\r\n\r\r\ntop=1\r\r\n\r\r\n[net]\r\r\nhost=Example.Org\r\r\nport=30800\r\r\n");
    // Settings files may hold credentials: readable by the owner alone.
    EXPECT_EQ(std::filesystem::status(dir.Path() / "cfg/out.cfg").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    tqCommand back;
    // Loading the saved file copes with the doubled CR and finds the keys in any case.
    ASSERT_TRUE(back.LoadFile(path));
    EXPECT_EQ(back.GetValue("NET", "PORT"), "30800");
    EXPECT_EQ(back.GetValue("net", "host"), "Example.Org");
    EXPECT_EQ(back.GetValue("", "top"), "1");

    ASSERT_TRUE(cmd.SaveCompressed(dir.File("cfg/zipped.cfg")));
    // Only the four-byte signature is compared; the compressed body after it is not.
    EXPECT_EQ(dir.Read("cfg/zipped.cfg").substr(0, 4), std::string("\x43\x4F\x70\x02", 4));
    tqCommand zipped;
    // LoadFile reads the compressed form with the same call.
    ASSERT_TRUE(zipped.LoadFile(dir.File("cfg/zipped.cfg")));
    EXPECT_EQ(zipped.GetValue("net", "port"), "30800");

    // A file that cannot be created is a failure, not a success with nothing written.
    EXPECT_FALSE(cmd.Save(dir.File("cfg/out.cfg/not-a-folder/x.cfg")));
    // The path runs through an existing file, so its folder cannot be made and both save forms
    // must return false.
    EXPECT_FALSE(cmd.SaveCompressed(dir.File("cfg/out.cfg/not-a-folder/x.cfg")));
}

TEST(tqCommandFileTest, BadFilesLeaveTheStoreAlone)
{
    testkit::TempDir dir;
    tqCommand cmd;
    cmd.Set("keep", "k", "v");
    // Each failed load (missing, damaged compressed or empty file) must leave the stored key and
    // the loaded flag as they were.
    EXPECT_FALSE(cmd.LoadFile(dir.File("missing.cfg")));
    // Nineteen bytes: the signature followed by bytes that do not decompress.
    dir.Write("damaged.cfg", std::string("\x43\x4F\x70\x02\xFF\xFF\x00\x00\x10\x00\x00\x00garbage", 19));
    EXPECT_FALSE(cmd.LoadFile(dir.File("damaged.cfg")));
    dir.Write("empty.cfg", "");
    EXPECT_FALSE(cmd.LoadFile(dir.File("empty.cfg")));
    EXPECT_FALSE(cmd.IsLoaded());
    EXPECT_EQ(cmd.GetValue("keep", "k"), "v");

    // Binary noise parses without a crash.
    std::string noise;
    for (int i = 0; i < 4096; ++i)
        noise.push_back(static_cast<char>((i * 131) ^ (i >> 3)));
    dir.Write("noise.cfg", noise);
    EXPECT_TRUE(cmd.LoadFile(dir.File("noise.cfg")));
}

} // namespace
