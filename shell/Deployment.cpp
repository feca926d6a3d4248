/*
 * Keeps one process-wide set of deployment values. Every login, test and internal-test entry
 * starts at the built-in address, and LoadDeployment overwrites entries from the deployment file
 * when it finds one. The file's bytes are parsed by tqCommand. Each entry is taken only when it
 * passes its check: addresses must be dotted IPv4, pages must be short and free of blanks and
 * control characters, and the salt must be exactly 16 characters. Failing entries keep their
 * built-in or empty value, and the accessors read whatever the last LoadDeployment or
 * ResetDeployment left.
 */
#include "shell/Deployment.h"

#include "corelibs/tqcommon/tqCommand.h"
#include "engine/LoosePath.h"
#include "engine/SAIndex.h"
#include "engine/SFile.h"

#include <array>
#include <map>
#include <vector>

namespace
{

constexpr const char* kBuiltInAddress = "127.0.0.1";

// These words are the only keys the test map holds, so DeploymentTestServer returns false for any
// other word.
const char* const kTestKeywords[] = {"KOREA",      "CHINA",  "CHINAPASSPOD", "VIETNAM", "TAIWAN",
                                     "HONGKONG",   "JAPAN",  "ENGLISH",      "GERMANY", "FRANCE",
                                     "SINGA_MALA", "RUSSIA", "TURKEY",       "BRAZIL",  "LATIN_AMERICA",
                                     "POLAND",     "ITALY",  "PHILIPPINES"};
const char* const kInternalKeywords[] = {"ENGLISH", "CHINA",       "JAPAN",         "GERMANY",
                                         "FRANCE",  "TURKEY",      "LATIN_AMERICA", "RUSSIA",
                                         "BRAZIL",  "PHILIPPINES", "VIETNAM",       "TAIWAN"};

struct DeploymentValues
{
    // Index 0 is never read, because DeploymentLoginServer maps out-of-range regions to 1.
    std::array<std::string, 18> login; // index = region, 1..17
    std::map<std::string, std::string> test;
    std::map<std::string, std::string> internalTest;
    std::string internalServer;
    std::string cashShopPage, cashShopSalt, billingPage;
    std::array<std::string, 18> regionBilling; // index = region, 1..17

    // Fills every login slot and every keyword with the built-in address; pages, salt and the
    // internal server stay empty.
    DeploymentValues()
    {
        login.fill(kBuiltInAddress);
        for (const char* k : kTestKeywords)
            test[k] = kBuiltInAddress;
        for (const char* k : kInternalKeywords)
            internalTest[k] = kBuiltInAddress;
    }
};

DeploymentValues& Values()
{
    // Created on first use and shared by every function here.
    static DeploymentValues values;
    return values;
}

// A missing key or a non-IPv4 value leaves the target unchanged, so "localhost" is ignored.
void TakeAddress(const tqCommand& store, const char* section, const std::string& key, std::string& target)
{
    if (!store.HasKey(section, key))
        return;
    const std::string& value = store.GetValue(section, key);
    if (IsDottedIpv4(value))
        target = value;
}

// A page longer than 255 characters, or with any blank, control character or DEL, is dropped whole
// rather than trimmed.
void TakePage(const tqCommand& store, const std::string& key, std::string& target)
{
    if (!store.HasKey("WebShop", key))
        return;
    const std::string& value = store.GetValue("WebShop", key);
    if (value.size() > 255)
        return;
    for (unsigned char c : value)
        if (c <= 0x20 || c == 0x7F)
            return;
    target = value;
}

// Opens the deployment file without reporting a missing one (it is optional).
bool LooseOrMemberExists(SFile& file)
{
    std::string resolved;
    // Checks the archive index first, then the loose path; the file is only opened once one of
    // them knows it.
    if (!SALookup(kDeploymentFile, true) && !ResolveLoosePath(kDeploymentFile, false, resolved))
        return false;
    return file.Open(kDeploymentFile, 0) && file.IsOpen();
}

} // namespace

bool IsDottedIpv4(const std::string& text)
{
    if (text.empty() || text.size() > 15)
        return false;
    int parts = 0;
    size_t i = 0;
    // Because the loop runs while i equals the size, a trailing dot reaches the empty-part check:
    // "1.2.3." fails with no digits.
    while (i <= text.size())
    {
        size_t digits = 0;
        int value = 0;
        // Stopping at four digits lets a run such as "1234" be rejected by the digit check below.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4)
        {
            value = value * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        ++parts;
        if (i == text.size())
            break;
        // A fifth part is refused here: "1.2.3.4.5" fails when the dot after the fourth part is
        // seen.
        if (text[i] != '.' || parts == 4)
            return false;
        ++i;
    }
    return parts == 4;
}

void ResetDeployment()
{
    Values() = DeploymentValues();
}

void LoadDeployment()
{
    // Resetting first means a reload never keeps values from an earlier file when the new one
    // lacks them.
    ResetDeployment();
    // Read like the engine's loaders: archive member first, then the loose file (also when the
    // installation has no "data.saf").
    SFile file;
    if (!LooseOrMemberExists(file))
        return;
    std::vector<uint8_t> bytes(file.Size());
    // An empty file skips the read and is parsed as empty content.
    if (!bytes.empty() && !file.Read(bytes.data(), bytes.size()))
        return;
    tqCommand store;
    store.Load(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), false);

    DeploymentValues& v = Values();
    for (int region = 1; region <= 17; ++region)
        TakeAddress(store, "LoginServer", std::to_string(region), v.login[region]);
    // Only keywords already in the map are looked up, so other keys in the file are ignored.
    for (auto& [keyword, address] : v.test)
        TakeAddress(store, "TestServer", keyword, address);
    for (auto& [keyword, address] : v.internalTest)
        TakeAddress(store, "InternalTestServer", keyword, address);
    // The internal server is taken from the TestServer KOREA key, not from the InternalTestServer
    // section.
    if (store.HasKey("TestServer", "KOREA") && IsDottedIpv4(store.GetValue("TestServer", "KOREA")))
        v.internalServer = store.GetValue("TestServer", "KOREA");
    TakePage(store, "CashShop", v.cashShopPage);
    TakePage(store, "Billing", v.billingPage);
    for (int region = 1; region <= 17; ++region)
        TakePage(store, "Billing" + std::to_string(region), v.regionBilling[region]);
    if (store.HasKey("WebShop", "Salt") && store.GetValue("WebShop", "Salt").size() == 16)
        v.cashShopSalt = store.GetValue("WebShop", "Salt");
}

const std::string& DeploymentCashShopPage()
{
    return Values().cashShopPage;
}

const std::string& DeploymentCashShopSalt()
{
    return Values().cashShopSalt;
}

const std::string& DeploymentBillingPage(int region)
{
    // A region's own page wins when it is non-empty; region 3 without Billing3 gets the Billing
    // page.
    if (region >= 1 && region <= 17 && !Values().regionBilling[region].empty())
        return Values().regionBilling[region];
    return Values().billingPage;
}

std::string DeploymentLoginServer(int region)
{
    // Region 0 or 18, for example, gets region 1's server.
    if (region < 1 || region > 17)
        region = 1;
    return Values().login[region];
}

bool DeploymentTestServer(const std::string& keyword, std::string& address)
{
    auto it = Values().test.find(keyword);
    if (it == Values().test.end())
        return false;
    address = it->second;
    return true;
}

bool DeploymentInternalTestServer(const std::string& keyword, std::string& address)
{
    auto it = Values().internalTest.find(keyword);
    if (it == Values().internalTest.end())
        return false;
    address = it->second;
    return true;
}

const std::string& InternalTestServerAddress()
{
    return Values().internalServer;
}
