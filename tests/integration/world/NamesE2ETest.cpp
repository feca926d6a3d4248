// Names in the whole client against the test peer: a character placed behind the camera at world
// entry speaks at once, before the client has asked for its look (the world asks only for the
// characters it sees); the client asks for the look on the speech, once, and the chat pane shows
// the line with the look's name. One placed ahead, asked for by the world, speaks as the control.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "net/NetSenders.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/TerrainWriter.h"
#include "ui/social/MessageMgr.h"

namespace
{

const char* const kNamesSession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
constexpr uint32_t kBehindId = 3101, kAheadId = 3102;
// The own character faces +z with the camera five units behind it: the first stands six units
// behind the camera, the second six ahead of the character.
constexpr float kBehindDz = -11.0f, kAheadDz = 6.0f;

std::string Number(float v)
{
    return std::to_string(v);
}

std::string Enters(uint32_t id, float dz)
{
    return R"({"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": )" + std::to_string(id) +
           R"(, "entry": 1, "direction": 0, "x": )" + Number(mkdata::SpawnX) + R"(, "y": )" +
           Number(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" + Number(mkdata::SpawnZ + dz) + "}},\n";
}

std::string NamesScript()
{
    return worlde2e::WalkerScript("namer", 83, kNamesSession, 10,
                                  R"("move_every_ms": 100,
         "others": [{"char_id": 3101, "faction": 0, "race": 1, "name": "Rival"},
                    {"char_id": 3102, "faction": 0, "race": 2, "name": "Archer"}],
         "speakers": [{"char_id": 3101, "lines": ["Well met"], "every": 100000, "unasked": true},
                      {"char_id": 3102, "lines": ["Hello"], "every": 100000}])",
                                  "[]", "Char_EnterPortal", "",
                                  Enters(kBehindId, kBehindDz) + Enters(kAheadId, kAheadDz));
}

// Every line of the chat's panes as "type:text".
std::vector<std::string> PaneLines()
{
    std::vector<std::string> out;
    for (int pane = 0; TheMessageMgr && pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && line->text[0])
                out.push_back(std::to_string(line->type) + ":" + line->text);
    return out;
}

bool PaneHolds(const std::string& typeAndText)
{
    for (const std::string& line : PaneLines())
        if (line == typeAndText)
            return true;
    return false;
}

TEST(NamesE2E, ACharacterBehindTheCameraIsNamedOnItsFirstLine)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(NamesScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "namer");
    d.WaitUntil("in the world", worlde2e::InTheWorld);
    auto lines = std::make_shared<std::vector<std::string>>();
    d.WaitUntil("both lines, named",
                [] { return PaneHolds("9:Rival : Well met") && PaneHolds("9:Archer : Hello"); })
        .Do("the panes", [lines] { *lines = PaneLines(); })
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();

    for (const std::string& line : *lines)
        EXPECT_NE(line.rfind("9: :", 0), 0u) << "a line without its speaker's name";
    std::vector<std::string> asked;
    for (const testkit::PeerFrame& f : peer.Received("User_Appearance"))
        asked.push_back(f.Field("char_id"));
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::to_string(kBehindId)), 1)
        << "the one behind is asked for once, on its line";
    EXPECT_EQ(std::count(asked.begin(), asked.end(), std::to_string(kAheadId)), 1);
}

} // namespace
