/*
 * Tests the static tqSystem record: the hardware, display and OS fields filled by _Init, module
 * and folder paths, and define strings loaded from resource files. It also covers per-language
 * charset and code-page tables and version lookup. Tests that load resources move to a temporary
 * working directory first, since _Init finds tqRes files there and each call loads the tables
 * again.
 */
#include "corelibs/tqcommon/tqSystem.h"

#include <gtest/gtest.h>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "tests/kit/TempDir.h"

namespace
{

TEST(tqSystemTest, InitFillsTheRecord)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd(dir.Path());
    EXPECT_TRUE(tqSystem::_Init());
    // The vendor string has the twelve characters the processor reports; the name is at most 50.
    EXPECT_EQ(tqSystem::GetCPUVendor().size(), 12u);
    EXPECT_LE(tqSystem::GetCPUName().size(), 50u);
    EXPECT_GT(tqSystem::GetCPUSpeed(), 0u);
    EXPECT_TRUE(tqSystem::HasSSE2()); // every x86-64 processor
    EXPECT_GT(tqSystem::GetTotalMemory(), 0u);
    EXPECT_FALSE(tqSystem::GetOSName().empty());
    EXPECT_GT(tqSystem::GetDisplayWidth(), 0);
    const tqRect* r = tqSystem::GetDisplayRect();
    // The display rect's width matches GetDisplayWidth.
    EXPECT_EQ(r->right - r->left, tqSystem::GetDisplayWidth());
    // The new working folder holds no tqRes file, so no table is loaded.
    EXPECT_FALSE(tqSystem::IsResourceDLLLoaded());
}

TEST(tqSystemTest, ModulePaths)
{
    const std::string& path = tqSystem::GetCurrentModuleFileName();
    ASSERT_FALSE(path.empty());
    // Module paths use forward slashes only. The folder keeps its trailing '/', so folder plus
    // name rebuilds the full path.
    EXPECT_EQ(path.find('\\'), std::string::npos);
    EXPECT_EQ(tqSystem::GetCurrentModuleDir() + tqSystem::GetCurrentModuleName(), path);
    EXPECT_EQ(tqSystem::GetCurrentModuleName(), "test_corelibs");
    for (const std::string& folder : {tqSystem::GetTempDir(), tqSystem::GetProgramFilesDir()})
    {
        ASSERT_FALSE(folder.empty());
        // Each folder ends in exactly one '/'.
        EXPECT_EQ(folder.back(), '/');
        EXPECT_NE(folder.substr(folder.size() - 2), "//");
    }
    EXPECT_FALSE(tqSystem::GetUserNameA().empty());
}

TEST(tqSystemTest, StringTablesByLanguage)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd(dir.Path());
    // The language of this process is taken from its locale; build names for it.
    tqSystem::_Init();
    unsigned lang = tqSystem::GetOSLanguageID();
    unsigned primary = tqSystem::GetOSPrimaryLanguageID();
    // With no table loaded, the string is the unknown marker followed by the id in decimal and as
    // eight hex digits.
    EXPECT_EQ(tqSystem::GetDefineString(5), "**UnKnown Define Code** ?5 0x00000005?");

    // Lines may use '=' or a tab between id and text, and a trailing "\r" is dropped. tqRes.dll,
    // tqRes_<primary>.dll and tqRes_<language>.dll are written in turn, and the most specific one
    // present wins on the next _Init.
    dir.Write("tqRes.dll", "5=generic\n");
    tqSystem::_Init();
    EXPECT_EQ(tqSystem::GetResourceFileName(), "tqRes.dll");
    EXPECT_EQ(tqSystem::GetDefineString(5), "generic");
    EXPECT_EQ(tqSystem::GetDefineString(6), "**UnKnown Define Code** ?6 0x00000006?");

    // When both ids are equal, both files would have the same name, so this step is skipped.
    if (primary != lang)
    {
        dir.Write("tqRes_" + std::to_string(primary) + ".dll", "5\tprimary\n");
        tqSystem::_Init();
        EXPECT_EQ(tqSystem::GetDefineString(5), "primary");
    }
    dir.Write("tqRes_" + std::to_string(lang) + ".dll", "5=exact\r\n");
    tqSystem::_Init();
    EXPECT_EQ(tqSystem::GetDefineString(5), "exact");

    // Freeing the table makes lookups fall back to the unknown marker.
    EXPECT_TRUE(tqSystem::FreeResourceDLL());
    EXPECT_FALSE(tqSystem::IsResourceDLLLoaded());
    EXPECT_EQ(tqSystem::GetDefineString(5), "**UnKnown Define Code** ?5 0x00000005?");
}

TEST(tqSystemTest, LanguageTables)
{
    struct Case
    {
        uint16_t lang;
        int charset, codePage;
    };
    const Case cases[] = {
        {0x0412, 129, 949}, {0x0411, 128, 932},  {0x0404, 136, 950},  {0x0804, 134, 936},
        {0x0409, 0, 1252},  {0x0419, 204, 1251}, {0x0415, 238, 1250}, {0x041F, 162, 1254},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqSystem::GetCharsetOfLanguage(c.lang), c.charset) << c.lang;
        EXPECT_EQ(tqSystem::GetCodePageOfLanguage(c.lang), c.codePage) << c.lang;
    }
}

TEST(tqSystemTest, AppVersion)
{
    uint32_t version = 7;
    // A missing file sets version to 0 rather than leaving 7, and reports TQ_ERR_FILE_NOT_FOUND.
    EXPECT_FALSE(tqSystem::AppVersion("/no/such/file", version));
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_FILE_NOT_FOUND);
    // AppVersion on the running module reports the value set here. TQ_APP_VERSION is put back
    // afterwards for later tests.
    tqSystem::SetOwnVersion(0x01020304u);
    EXPECT_TRUE(tqSystem::AppVersion(tqSystem::GetCurrentModuleFileName(), version));
    EXPECT_EQ(version, 0x01020304u);
    tqSystem::SetOwnVersion(TQ_APP_VERSION);
}

} // namespace
