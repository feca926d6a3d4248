/*
 * Tests tqRegKey against the platform registry store, kept in a file in a temporary folder. Before
 * each test the fixture points the store at that file. Afterwards it clears the file name and
 * restores the default root, since PrefixAndTrees changes it. The cases cover typed values read
 * back from the file, case-insensitive names, error codes, file permissions, how the root prefix
 * is joined, sub-key listing and deletion, and a damaged store file.
 */
#include "corelibs/tqcommon/tqRegKey.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "tests/kit/TempDir.h"

namespace
{

class tqRegKeyTest : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetRegistryFile(m_dir.File("registry.dat")); }
    void TearDown() override
    {
        platform::SetRegistryFile("");
        tqRegKey::SetDefaultRoot(TQ_HKEY_LOCAL_MACHINE, "Software\\TQ\\");
    }
    testkit::TempDir m_dir;
};

TEST_F(tqRegKeyTest, ValuesRoundTripThroughTheStoreFile)
{
    {
        // The key closes when this block ends, before the file's permissions and contents are
        // checked.
        tqRegKey key;
        ASSERT_TRUE(key.Create("Options"));
        EXPECT_TRUE(platform::RegKeyExists(platform::RegRoot::LocalMachine, "Software\\TQ\\Options"));
        EXPECT_TRUE(key.SetBoolean("Full", true));
        EXPECT_TRUE(key.SetInteger("Width", -1024));
        EXPECT_TRUE(key.SetString("Name", "player one"));
        EXPECT_TRUE(key.SetString("Empty", ""));
        EXPECT_TRUE(key.SetData("Blob", "\x01\x00\x02", 3));
    }
    // The store file must be readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(m_dir.Path() / "registry.dat").permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Setting the file again makes the store load what was just written.
    platform::SetRegistryFile(m_dir.File("registry.dat")); // read back from the file
    tqRegKey key;
    // "OPTIONS" and "full" match "Options" and "Full", so key and value names are compared without
    // case.
    ASSERT_TRUE(key.Open("OPTIONS"));
    bool b = false;
    int32_t i = 0;
    std::string s = "x";
    EXPECT_TRUE(key.GetBoolean("full", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(key.GetInteger("Width", i));
    EXPECT_EQ(i, -1024);
    EXPECT_TRUE(key.GetString("Name", s));
    EXPECT_EQ(s, "player one");
    EXPECT_TRUE(key.GetString("Empty", s));
    EXPECT_EQ(s, "");
    char buf[8];
    uint32_t size = sizeof(buf);
    // size goes in as the buffer's capacity and comes back as the stored length, 3. The zero byte
    // in the middle is kept.
    EXPECT_TRUE(key.GetData("Blob", buf, size));
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(std::string(buf, 3), std::string("\x01\x00\x02", 3));

    // Reading a string value as a boolean reports TQ_ERR_NO_MATCH. The reset that follows shows
    // that a missing value fails without setting any error code.
    EXPECT_FALSE(key.GetBoolean("Name", b));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_NO_MATCH);
    SetLastErrorCode(0);
    EXPECT_FALSE(key.GetBoolean("Missing", b));
    EXPECT_EQ(GetLastErrorCode(), 0);
    // DeleteKey on a name that doesn't exist reports TQ_ERR_CANNOT_WRITE; on Name it removes the
    // value.
    EXPECT_FALSE(key.DeleteKey("Missing"));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_CANNOT_WRITE);
    EXPECT_TRUE(key.DeleteKey("Name"));
    EXPECT_FALSE(key.GetString("Name", s));

    tqRegKey closed;
    // A key whose Open failed stays closed, and writing through it reports TQ_ERR_NOT_INITIALIZED.
    EXPECT_FALSE(closed.Open("Nothing"));
    EXPECT_FALSE(closed.SetInteger("x", 1));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_NOT_INITIALIZED);
}

TEST_F(tqRegKeyTest, PrefixAndTrees)
{
    // The root prefix is joined to the key name without a separator: Software\Game plus Options
    // gives Software\GameOptions.
    tqRegKey::SetDefaultRoot(TQ_HKEY_LOCAL_MACHINE, "Software\\Game");
    tqRegKey glued;
    ASSERT_TRUE(glued.Create("Options"));
    EXPECT_TRUE(platform::RegKeyExists(platform::RegRoot::LocalMachine, "Software\\GameOptions"));

    tqRegKey::SetDefaultRoot(TQ_HKEY_LOCAL_MACHINE, "Software\\TQ\\");
    tqRegKey sub;
    // Creating a nested path also creates Top and B, which Open and the sub-key listing rely on
    // below.
    ASSERT_TRUE(sub.Create("Top\\A"));
    ASSERT_TRUE(sub.Create("Top\\B\\Deep"));
    ASSERT_TRUE(sub.Create("Top\\C"));
    tqRegKey top;
    ASSERT_TRUE(top.Open("Top"));
    top.SetInteger("v", 1);
    std::vector<std::string> names;
    // Only direct children are listed, so Deep under B is absent. Values are listed separately by
    // GetSubValueName.
    EXPECT_TRUE(top.GetSubKeyName(names));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
    names.clear();
    EXPECT_TRUE(top.GetSubValueName(names));
    EXPECT_EQ(names, std::vector<std::string>{"v"});
    // DeleteAllKey removes Top together with its whole subtree.
    EXPECT_TRUE(top.DeleteAllKey());
    EXPECT_FALSE(platform::RegKeyExists(platform::RegRoot::LocalMachine, "Software\\TQ\\Top"));
    EXPECT_FALSE(platform::RegKeyExists(platform::RegRoot::LocalMachine, "Software\\TQ\\Top\\B\\Deep"));
}

TEST_F(tqRegKeyTest, DamagedStoreFileIsIgnored)
{
    // Lines that don't parse, plus stray bytes, leave nothing usable, so Options doesn't exist.
    // Create still works on top of the damaged file.
    m_dir.Write("registry.dat", "K zz\nV 12 34\ngarbage\n\x01\x02");
    platform::SetRegistryFile(m_dir.File("registry.dat"));
    tqRegKey key;
    EXPECT_FALSE(key.Open("Options"));
    EXPECT_TRUE(key.Create("Options"));
}

} // namespace
