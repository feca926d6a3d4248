// The pre-game answers: account login, security steps, the server list, the server choice, the
// game-server login, the faction and a refused key offer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/region/ServiceRegion.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SysMsgStub.h"

namespace
{

// Records each fatal text in shown and ignores printed lines, so the key-offer test can check the
// exact failure text.
struct FatalShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char* text, bool) override { shown.push_back(text); }
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t, const char*) override {}
    std::vector<std::string> shown;
};

// Builds raw SERVER_INFO records with ids first to first + count - 1 and names such as "S4". The
// records are copied byte for byte as the list handler reads them.
std::vector<uint8_t> Servers(int first, int count)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i)
    {
        SERVER_INFO s{};
        s.ServerId = static_cast<uint8_t>(first + i);
        std::snprintf(s.Name, sizeof s.Name, "S%d", first + i);
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&s);
        bytes.insert(bytes.end(), p, p + sizeof s);
    }
    return bytes;
}

TEST(LoginHandlers, AccountReplyStoresTheSessionAndWipesThePassword)
{
    testkit::ScopedConnection connection;
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData();
    CNetWork net;
    std::memcpy(net.PasswordBlock, "secret", 6);
    net.SecurityCode = 9;
    uint8_t block[16];
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<uint8_t>(i + 1);
    // Step 3, user id 0x01020304, admin level 10 and a 16-byte session block numbered 1 to 16.
    net.OnLogin_Account(3, 0x01020304, 10, block);
    EXPECT_EQ(net.LoginStep, 3);
    EXPECT_EQ(net.UserId, 0x01020304u);
    EXPECT_EQ(net.SavedUserId, 0x01020304u);
    EXPECT_EQ(0, std::memcmp(net.SessionBlock, block, 16));
    EXPECT_EQ(ThePlayerData->AdminLevel, 10);
    // Level 10 marks the player as GM, while the call with level 11 below clears the mark.
    EXPECT_EQ(ThePlayerData->IsGM, 1u);
    // A successful account reply also resets the security code and zeroes all 35 bytes of the
    // password block.
    EXPECT_EQ(net.SecurityCode, 0);
    const uint8_t zeros[35] = {};
    EXPECT_EQ(0, std::memcmp(net.PasswordBlock, zeros, sizeof zeros));
    net.OnLogin_Account(0, 5, 11, block);
    EXPECT_EQ(ThePlayerData->IsGM, 0u);
}

TEST(LoginHandlers, SecurityTables)
{
    testkit::ScopedConnection connection;
    struct Case
    {
        int handler; // 0 card answer, 1 otp answer
        uint32_t result, code;
        int32_t step;
        uint32_t pending;
        uint8_t securityCode;
    };
    // Each row gives: handler, result, OTP code, then the expected step, pending step and security
    // code. Every row starts from 77, 5 and 6, so a row that expects those values shows a result
    // that changes nothing. For example, card result 2 gives step 4, pending 0 and code 1.
    const Case cases[] = {{0, 0, 0, 4, 1, 0},   {0, 1, 0, 0, 0, 0},  {0, 2, 0, 4, 0, 1},  {0, 3, 0, 77, 5, 6},
                          {1, 0, 42, 4, 1, 42}, {1, 1, 42, 0, 0, 0}, {1, 2, 42, 77, 5, 6}};
    for (const Case& c : cases)
    {
        CNetWork net;
        net.LoginStep = 77;
        net.SecurityStepPending = 5;
        net.SecurityCode = 6;
        if (c.handler == 0)
            net.OnLogin_CardAnswer(c.result);
        else
            net.OnLogin_OtpAnswer(c.result, c.code);
        EXPECT_EQ(net.LoginStep, c.step) << c.handler << " " << c.result;
        EXPECT_EQ(net.SecurityStepPending, c.pending);
        EXPECT_EQ(net.SecurityCode, c.securityCode);
    }
    CNetWork net;
    net.LoginStep = 9;
    const uint16_t cells[3] = {11, 22, 33};
    // The 17-character card text is cut to 14 characters, and the three cells are copied. The step
    // returns to 0 with a security step pending.
    net.OnLogin_CardChallenge("ABCDEFGHIJKLMNOPQ", 3, cells);
    EXPECT_EQ(net.LoginStep, 0);
    EXPECT_EQ(net.SecurityStepPending, 1u);
    EXPECT_STREQ(net.CardText, "ABCDEFGHIJKLMN");
    EXPECT_EQ(net.CardCellCount, 3);
    EXPECT_EQ(net.CardCells[2], 33);
    net.LoginStep = 9;
    // The OTP request clears the card cells left by the challenge.
    net.OnLogin_OtpRequest();
    EXPECT_EQ(net.LoginStep, 0);
    EXPECT_EQ(net.CardCellCount, 0);
    EXPECT_EQ(net.CardCells[2], 0);
}

TEST(LoginHandlers, ServerListsAppendInOrderAndStopAt256)
{
    testkit::ScopedConnection connection;
    // ServiceRegion is global, so it is saved here and restored at the end. Region 7 keeps the
    // server order.
    const int32_t region = ServiceRegion;
    ServiceRegion = 7;
    testkit::LogCapture log;
    CNetWork net;
    net.SecurityStepPending = 1;
    net.LoginStep = 5;
    const std::vector<uint8_t> a = Servers(1, 3), b = Servers(4, 4);
    // Two batches append in order, giving ids 1 to 7. The list also resets the step and the
    // pending security step to 0.
    net.OnServer_List(3, a.data());
    net.OnServer_List(4, b.data());
    EXPECT_EQ(net.LoginStep, 0);
    EXPECT_EQ(net.SecurityStepPending, 0u);
    ASSERT_EQ(net.ServerCount, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(net.ServerList[i].ServerId, i + 1);

    CNetWork big;
    // Seven batches of 48 offer 336 records, but the list stops at 256. Ids start at 0, so entry
    // 255 holds id 255.
    for (int m = 0; m < 7; ++m)
    {
        const std::vector<uint8_t> part = Servers(m * 48, 48);
        big.OnServer_List(48, part.data());
    }
    EXPECT_EQ(big.ServerCount, 256);
    EXPECT_EQ(big.ServerList[255].ServerId, 255);
    ServiceRegion = region;
}

TEST(LoginHandlers, RegionTwoShufflesEveryRecordOnce)
{
    testkit::ScopedConnection connection;
    const int32_t region = ServiceRegion;
    ServiceRegion = 2;
    CNetWork net;
    const std::vector<uint8_t> a = Servers(1, 3), b = Servers(4, 4);
    net.OnServer_List(3, a.data());
    net.OnServer_List(4, b.data());
    ASSERT_EQ(net.ServerCount, 7);
    // In region 2 the order may change, so the test only counts that each id from 1 to 7 appears
    // exactly once. Index 0 is unused.
    std::vector<int> seen(8, 0);
    for (int i = 0; i < 7; ++i)
        ++seen[net.ServerList[i].ServerId];
    for (int id = 1; id <= 7; ++id)
        EXPECT_EQ(seen[id], 1) << id;
    ServiceRegion = region;
}

TEST(LoginHandlers, SelectGameServerLoginAndFaction)
{
    testkit::ScopedConnection connection;
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData();
    CNetWork net;
    // The address is stored low byte first, so 0x0403020A gives 10 in byte 0 and 4 in byte 3.
    net.OnServer_Select(0, 0x0403020Au);
    EXPECT_EQ(net.LoginStep, 0);
    EXPECT_EQ(net.GameServerAddress[0], 10);
    EXPECT_EQ(net.GameServerAddress[3], 4);
    // A non-zero result becomes the login step itself.
    net.OnServer_Select(253, 0);
    EXPECT_EQ(net.LoginStep, 253);

    net.LoginStep = 0;
    const uint8_t seed[16] = {1};
    net.OnGameServer_Login(1, 0, seed);
    EXPECT_EQ(net.LoginStep, 0) << "a refused game-server login changes nothing";
    net.OnGameServer_Login(0, 0, seed);
    EXPECT_EQ(net.LoginStep, 1);
    // Choosing country 1 with value 7 sets both faction and country to 1 and moves the step to 2.
    net.OnChar_SelectCountry(1, 7);
    EXPECT_EQ(net.LoginStep, 2);
    EXPECT_EQ(ThePlayerData->Faction, 1);
    EXPECT_EQ(ThePlayerData->Country, 1);
    EXPECT_EQ(ThePlayerData->FactionValue, 7);
    // Resets the global cipher state so that later tests start fresh.
    CipherReset();
}

TEST(LoginHandlers, RefusedKeyOfferShowsConnectionLostAndEnds)
{
    testkit::ScopedShellValues shellValues;
    testkit::ScopedConnection connection;
    testkit::SysMsgStub messages{{10069, "lost"}};
    testkit::LogCapture log;
    FatalShell shell;
    NetWorkInterface = &shell;
    SetMessageLog(&shell);
    WorldRequest = RequestNone;
    CNetWork net;
    const uint8_t exponent[64] = {1, 0, 1};
    const uint8_t modulus[128] = {};
    // A zero modulus refuses the key offer. The stubbed message 10069 appears with ERROR and 10053
    // in one fatal text, and the client asks to quit.
    net.OnLogin_KeyExchange(0, 3, 0, exponent, modulus); // zero modulus
    EXPECT_EQ(shell.shown, std::vector<std::string>{"lost\nERROR\n10053"});
    EXPECT_EQ(net.QuitRequested, 1u);
    EXPECT_EQ(WorldRequest, RequestQuit);
    EXPECT_EQ(net.LoginStep, 0);
    NetWorkInterface = nullptr;
    SetMessageLog(nullptr);
    CipherReset();
}

} // namespace
