// GM command lines as a game master of admin level 0 types them: the bytes, a zero byte between
// two lines, go through the chat window's command interpreter with small item, monster and NPC
// tables, the requests caught by the send tap. The first byte chooses the region (the quoted guild
// names of some regions). Every sent request must fit one frame and every queued text be
// terminated within its message's length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "gamedata/CPlayerData.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SmallWorld.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/social/CChat.h"

namespace
{

struct QuietGmLog : IMessageLog
{
    void Print(int32_t, const char* text) override
    {
        if (std::strlen(text) > 4096)
            fuzzkit::Fail("a printed line without its end");
    }
};

void CheckFrame(void*, const uint8_t* frame, int32_t length)
{
    if (length < 4 || length > 0x2000)
        fuzzkit::Fail("a request frame of an impossible length");
    if (frame[0] + (frame[1] << 8) != length)
        fuzzkit::Fail("a request whose length field is not its size");
}

const uint8_t* AsBytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QuietGmLog log;
    static const bool ready = []
    {
        CreatePlayerData();
        const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
        const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
        const std::string npcs = mkdata::NpcQuestBody(mkdata::NpcDialogTable());
        ThePlayerData->GameTables.ParseItemBody(AsBytes(items), items.size());
        ThePlayerData->GameTables.ParseMonsterBody(AsBytes(monsters), monsters.size());
        ThePlayerData->NpcFile.ParseBody(AsBytes(npcs), npcs.size());
        SetSysMsgText(268, "moved");
        SetSysMsgText(281, "summoned");
        SetSysMsgText(294, "<p> <b> set");
        SetSysMsgText(5354, "grade");
        SetSysMsgText(6605, "/unote");
        SetSysMsgText(6607, "/colour");
        SetSysMsgText(6608, "/colouroff");
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 4096)
        return 0;
    static const int32_t regions[] = {7, 1, 12, 3};
    ScopedServiceRegion region(regions[data[0] & 3]);
    SetMessageLog(&log);
    testkit::SmallWorld world(0.0f, 64);
    world.Own(1, 0.0f, 0.0f, 0.0f);
    world.Monster(5, 1.0f, 1.0f);
    CPlayerData& pd = *ThePlayerData;
    std::strcpy(pd.CharacterName, "Gm");
    pd.OwnId = 1;
    pd.IsGM = 1;
    pd.AdminLevel = 0;
    testkit::ScopedConnection connection;
    CNetWork net;
    TheNetWork = &net;
    testkit::NullNetWorkInterface quiet;
    NetWorkInterface = &quiet;
    static testkit::NullWorldInterface quietWorld;
    WorldInterface = &quietWorld;
    testkit::SetSendTap(&CheckFrame, nullptr);
    {
        CChat chat;
        const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
        for (size_t start = 0; start <= bytes.size();)
        {
            size_t end = bytes.find('\0', start);
            if (end == std::string::npos)
                end = bytes.size();
            // The chat line holds at most 259 bytes.
            chat.ExecuteGMCommand(bytes.substr(start, std::min<size_t>(end - start, 259)).c_str());
            start = end + 1;
        }
        for (; !net.GmCommandQueue.empty(); net.GmCommandQueue.pop())
            if (net.GmCommandQueue.front().size() > 1024)
                fuzzkit::Fail("a queued text longer than a message");
    }
    testkit::SetSendTap(nullptr, nullptr);
    NetWorkInterface = nullptr;
    WorldInterface = nullptr;
    TheNetWork = nullptr;
    SetMessageLog(nullptr);
    return 0;
}
