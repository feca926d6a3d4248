// Capes in the whole client against the test peer: the own character and six others of every race
// wear cloaks with guild emblems. Near ones hang simulated capes behind the body, clear of the body
// and the ground; one beyond 20 units is simulated without collisions, one beyond 40 hangs its cape
// rigidly; every emblem lies on the cape's back; one walks off and its cape swings. The own
// cape shows in its texture's colour on the screen, behind the character from the follow camera.
// Their names and guild lines float over them, one with the party mark and the kill-rank cell of
// its look on the screen; another says a line whose balloon lasts five seconds of drawing.
// Then the peer's weather a stage per cue: rain of strength 1 lets only the fourth weather effect
// (and the seventh) emit, fades the overcast sky in and plays "Rain.wav"; dusk darkens the light;
// a clear sky stops them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CEmblemList.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "render/CSeffEffect.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/ScreenImages.h"
#include "tools/mkdata/SoundWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "world/CWorldMgr.h"
#include "world/WorldLabels.h"

namespace
{

using createe2e::Join;

const char* const kCapeSession = "c0c1c2c3c4c5c6c7c8c9cacbcccdcecf";
constexpr uint32_t kCapeOwnId = 3003;

// The others: id, race, class, sex, place beside the spawn (x, z), cloak type and id, emblem.
struct Cloaked
{
    uint32_t id;
    int race, charClass, sex;
    float dx, dz;
    int cloakType, cloakId;
    const char* emblem;
};
constexpr Cloaked kCloakedOthers[] = {
    {3101, 0, 0, 0, 3.0f, 4.0f, 24, 1, "010201230006"},  {3102, 1, 3, 1, -3.0f, 4.0f, 39, 1, "020103060012"},
    {3103, 2, 1, 0, 6.0f, 7.5f, 39, 2, "030302001e18"},  {3104, 3, 4, 1, -6.0f, 7.5f, 24, 2, "010101120c00"},
    {3105, 1, 0, 0, 0.0f, 24.0f, 24, 2, "020301231200"}, {3106, 0, 2, 1, 8.0f, 50.0f, 39, 2, "010302000623"},
};

// The first of them walks straight on, away from the view, once the capes have settled (the test
// presses Tab, whose walk/run request tells the server to start the walk).
constexpr const Cloaked& kWalker = kCloakedOthers[0];
constexpr float kWalkLength = 8.0f;

// The second carries kills of rank 3 (1000 and up) in its look, the third a party mark (member):
// each mark on the side of the name the screen's panels leave free. The fifth, straight ahead,
// speaks once when the test presses Tab again.
constexpr const Cloaked& kRanked = kCloakedOthers[1];
constexpr const Cloaked& kPartied = kCloakedOthers[2];
constexpr uint32_t kMarkedKills = 1200;
constexpr uint32_t kMarkedRank = 3;
constexpr const Cloaked& kSpeaker = kCloakedOthers[4];

std::string CapeNumber(float v)
{
    return std::to_string(v);
}

std::string Looks(const Cloaked& c)
{
    // Eight look slots: the upper body in slot 1, the weapon in slot 5, the cloak in slot 7.
    std::string looks = R"([{"type": 0, "type_id": 0, "enchant": 0}, {"type": 17, "type_id": )" +
                        std::to_string(c.sex + 1) + R"(, "enchant": 0})";
    for (int slot = 2; slot < 7; ++slot)
        looks += slot == 5 ? R"(, {"type": 1, "type_id": 1, "enchant": 0})"
                           : R"(, {"type": 0, "type_id": 0, "enchant": 0})";
    return looks + R"(, {"type": )" + std::to_string(c.cloakType) + R"(, "type_id": )" +
           std::to_string(c.cloakId) + R"(, "enchant": 0}])";
}

std::string CapeScript()
{
    const float y = mkdata::SpawnGroundHeight + 0.9f;
    const std::string at = R"("x": )" + CapeNumber(mkdata::SpawnX) + R"(, "y": )" + CapeNumber(y) +
                           R"(, "z": )" + CapeNumber(mkdata::SpawnZ);
    std::string enters, others;
    for (const Cloaked& c : kCloakedOthers)
    {
        enters += R"({"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": )" + std::to_string(c.id) +
                  R"(, "entry": 1, "direction": 0, "x": )" + CapeNumber(mkdata::SpawnX + c.dx) +
                  R"(, "y": )" + CapeNumber(y) + R"(, "z": )" + CapeNumber(mkdata::SpawnZ + c.dz) + "}},\n";
        others += std::string(others.empty() ? "" : ", ") + R"({"char_id": )" + std::to_string(c.id) +
                  R"(, "faction": 0, "race": )" + std::to_string(c.race) + R"(, "class": )" +
                  std::to_string(c.charClass) + R"(, "sex": )" + std::to_string(c.sex) +
                  R"(, "height": 2, "name": "Cape)" + std::to_string(c.id) +
                  R"(", "guild": "Capes", "value1": )" + std::to_string(&c == &kPartied ? 1 : 0) +
                  R"(, "value3": )" + std::to_string(&c == &kRanked ? kMarkedKills : 0) + R"(, "looks": )" +
                  Looks(c) + R"(, "emblem": ")" + c.emblem + R"("})";
    }
    const std::string login = createe2e::LoginSession("caped", 81, kCapeSession);
    const std::string game = Join(
        {R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 81, "session": ")",
         kCapeSession,
         R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3003, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Caped", "item_types": "0011000000010018",
            "item_ids": "0001000000010001", "emblem": "010201230006"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3003}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3003}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, )",
         at,
         R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": []}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3003, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3003, )",
         at,
         R"(}},
)",
         enters,
         R"(        {"do": "serve_world", "until": "Char_MoveMode", "timeout_ms": 170000, "char_id": 3003,
         "others": [)",
         others,
         R"(]},
        {"do": "send", "msg": "Char_Move", "fields": {"char_id": )",
         std::to_string(kWalker.id),
         R"(, "flags": 128, "direction": 0, "x": )",
         CapeNumber(mkdata::SpawnX + kWalker.dx),
         R"(, "y": )",
         CapeNumber(y),
         R"(, "z": )",
         CapeNumber(mkdata::SpawnZ + kWalker.dz + kWalkLength),
         R"(}},
        {"do": "serve_world", "until": "Char_MoveMode", "timeout_ms": 170000, "char_id": 3003, "others": [)",
         others,
         R"(]},
        {"do": "serve_world", "forever": true, "char_id": 3003, "combat": "weather", "others": [)",
         others,
         R"(], "move_every_ms": 100, "speakers": [{"char_id": )",
         std::to_string(kSpeaker.id),
         R"(, "lines": ["Well met"], "every": 100000}]}]})"});
    return Join({R"({"timeout_ms": 180000, "sessions": [)", login, ", ", game, "]}"});
}

CCharacter* CapeWearer(uint32_t id)
{
    if (!TheWorldMgr)
        return nullptr;
    return id == kCapeOwnId ? TheWorldMgr->OwnCharacter : TheWorldMgr->GetCharacter(id);
}

bool CapeReady(uint32_t id)
{
    const CCharacter* c = CapeWearer(id);
    return c && c->Loaded && c->Cloth && c->CloakEntry && c->CloakTexture && c->Emblem && c->Emblem->applied;
}

bool EveryCapeReady()
{
    if (ScreenState != StateWorld || !CapeReady(kCapeOwnId))
        return false;
    return std::all_of(std::begin(kCloakedOthers), std::end(kCloakedOthers),
                       [](const Cloaked& c) { return CapeReady(c.id); });
}

// Along the character's heading (horizontal), from its position: negative is behind it.
float Ahead(const CCharacter& c, float x, float z)
{
    const float fx = c.Facing[0], fz = c.Facing[2];
    const float length = std::sqrt(fx * fx + fz * fz);
    return ((x - c.Position[0]) * fx + (z - c.Position[2]) * fz) / length;
}

// The middle of the cape's last row, as last stepped.
GfxVector3 Hem(const CCloth& cloth)
{
    GfxVector3 sum(0.0f);
    for (int32_t col = 0; col <= cloth.cols; ++col)
    {
        const CLOTH_PARTICLE& p = cloth.baseGrid[size_t(cloth.Index(cloth.rows, col))];
        sum += GfxVector3(p.x, p.y, p.z);
    }
    return sum / float(cloth.cols + 1);
}

struct CapeFacts
{
    std::string faults;
    uint32_t ownPixel = 0;
    int rigid = 0, plain = 0, full = 0;
};

void Fault(CapeFacts& f, uint32_t id, const std::string& what)
{
    f.faults += std::to_string(id) + ": " + what + "\n";
}

// A simulated cape: its hem behind the body and (at rest) below the pins, every loose particle clear
// of the collision spheres and (with collisions) above the ground; the emblem's centre behind the
// body. A walker's cape streams out behind it, as high as the pins.
void CheckSimulated(CapeFacts& f, const CCharacter& c, bool atRest = true)
{
    const CCloth& cloth = *c.Cloth;
    const GfxVector3 hem = Hem(cloth);
    if (Ahead(c, hem.x, hem.z) > -0.1f)
        Fault(f, c.Id, "hem not behind the body (" + CapeNumber(Ahead(c, hem.x, hem.z)) + ")");
    if (atRest && !(hem.y < cloth.baseGrid[0].y - 0.3f))
        Fault(f, c.Id, "hem not below the pins");
    const bool collisions = c.DistanceToCamera <= 20.0f;
    for (size_t i = size_t(cloth.cols + 1); i < cloth.baseGrid.size() && collisions; ++i)
    {
        const CLOTH_PARTICLE& p = cloth.baseGrid[i];
        if (p.y < mkdata::SpawnGroundHeight - 0.01f)
            Fault(f, c.Id, "particle below the ground");
        for (int s = 0; s < 4; ++s)
        {
            const float* o = cloth.sphereCentres[s];
            const float d = std::sqrt((p.x - o[0]) * (p.x - o[0]) + (p.y - o[1]) * (p.y - o[1]) +
                                      (p.z - o[2]) * (p.z - o[2]));
            if (cloth.sphereValid[s] && cloth.sphereRadii[s] > 0.0f && d < cloth.sphereRadii[s] - 0.03f)
                Fault(f, c.Id, "particle inside the body");
        }
    }
    const float* centre = c.Emblem->points[8];
    if (Ahead(c, centre[0], centre[2]) > -0.1f)
        Fault(f, c.Id, "emblem not on the back");
    ++(collisions ? f.full : f.plain);
}

void CheckCapes(CapeFacts& f)
{
    std::vector<uint32_t> ids{kCapeOwnId};
    for (const Cloaked& c : kCloakedOthers)
        ids.push_back(c.id);
    for (uint32_t id : ids)
    {
        const CCharacter* c = CapeWearer(id);
        if (!c || !c->Cloth || !c->Emblem)
        {
            Fault(f, id, "no cape");
            continue;
        }
        if (c->DistanceToCamera <= 40.0f)
        {
            CheckSimulated(f, *c);
            continue;
        }
        // The rigid drawing fills the emblem in the model's space, whose back is +z.
        if (!(c->Emblem->points[8][2] > 0.1f))
            Fault(f, id, "rigid emblem not on the back (z " + CapeNumber(c->Emblem->points[8][2]) + ")");
        ++f.rigid;
    }
}

// The screen pixel of a point in the world.
uint32_t PixelAt(const GfxVector3& point)
{
    GfxVector3 screen;
    TheRenderer.Project(&screen, &point);
    return testkit::PreGameDriver::Pixel(int32_t(screen.x), int32_t(screen.y));
}

// The own sample cape's flat green (0x2E7D32 in its texture) as the frame shows it, brightened by
// the screen's gamma: green well above red and blue, unlike the grey ground and the body.
bool OwnCapeGreen(uint32_t pixel)
{
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return g - std::max(r, b) > 60;
}

// Where the walker's hem hangs from its body (along the heading, up), how far the walker has come
// and how far its hem has swung from where it hung at rest.
struct WalkFacts
{
    float restAhead = 0.0f, restUp = 0.0f;
    float startZ = 0.0f, walked = 0.0f;
    float swing = 0.0f;
    CapeFacts cape; // the checks of a hanging cape, while walking
};

void HemFromBody(const CCharacter& c, float& ahead, float& up)
{
    const GfxVector3 hem = Hem(*c.Cloth);
    ahead = Ahead(c, hem.x, hem.z);
    up = hem.y - c.Position[1];
}

// "1" for each of the six weather effects and the seventh that emits.
std::string WeatherEmitting()
{
    std::string s;
    for (const auto& e : TheWorldMgr->WeatherEffects)
        s += e && e->GetEmitter(0) && e->GetEmitter(0)->Stopped == 0 ? '1' : '0';
    const auto& overlay = TheWorldMgr->WeatherOverlay;
    s += overlay && overlay->GetEmitter(0) && overlay->GetEmitter(0)->Stopped == 0 ? '1' : '0';
    return s;
}

bool WeatherSoundPlaying()
{
    return TheSoundManager && TheSoundManager->GetCurrent(CSoundManager::WeatherSlot) != nullptr;
}

// The labels of the others within 40 units: name and guild textures of their looks' texts; a party
// icon (16 x 16 left of the name) and a kill-rank cell (32 x 32 right of it) on the screen, as the
// world draws them beside the name's head point.
struct LabelFacts
{
    std::string faults;
    uint32_t partyPixel = 0, rankPixel = 0;
};

// The screen pixel (dx, dy) from the name's left end (dx < 0) or right end, from its head point.
uint32_t PixelBesideName(const CCharacter& c, int32_t dx, int32_t dy)
{
    GfxVector3 head(c.Position[0], worldlabels::LabelHeadHeight(c, nullptr), c.Position[2]), at;
    TheRenderer.Project(&at, &head);
    const int32_t half = int32_t(c.NameTexture.HalfWidth);
    return testkit::PreGameDriver::Pixel(int32_t(at.x) + (dx < 0 ? -half : half) + dx, int32_t(at.y) + dy);
}

void CheckLabels(LabelFacts& f)
{
    for (const Cloaked& o : kCloakedOthers)
    {
        const CCharacter* c = CapeWearer(o.id);
        if (!c || c->DistanceToCamera > 40.0f)
            continue;
        const std::string name = "Cape" + std::to_string(o.id);
        if (!c->NameTexture.Texture || c->NameTextureOf != name)
            f.faults += name + ": no name texture of its name\n";
        if (c->GuildName != "Capes" || !c->GuildTexture.Texture)
            f.faults += name + ": no guild line\n";
        if (c->PartyMark != (&o == &kPartied ? 1 : 0) || c->KillCount != (&o == &kRanked ? kMarkedKills : 0))
            f.faults += name + ": marks not those of its look\n";
    }
    f.partyPixel = PixelBesideName(*CapeWearer(kPartied.id), -17 + 8, -3 + 8);
    f.rankPixel = PixelBesideName(*CapeWearer(kRanked.id), 1 + 16, -3 + 16);
}

// The client's clock when the speaker's balloon showed and when it went.
struct BalloonFacts
{
    uint32_t shownAt = 0, goneAt = 0;
    int textWidth = 0;
};

struct WeatherFacts
{
    bool rainSound = false;
    float dayBrightness = 0.0f, duskBrightness = 1.0f;
};

TEST(CapesE2E, CapesHangBehindTheirWearersWithTheirEmblems)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(CapeScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    // The rain's loop, a short tone.
    std::filesystem::create_directories(d.Folder() / "data/sound/music");
    std::ofstream(d.Folder() / "data/sound/music/Rain.wav", std::ios::binary)
        << mkdata::EncodeToneWav(440.0, 0.3);
    worlde2e::StartFirstCharacter(d, "caped");
    auto facts = std::make_shared<CapeFacts>();
    auto lists = std::make_shared<bool>(false);
    auto walk = std::make_shared<WalkFacts>();
    auto weather = std::make_shared<WeatherFacts>();
    auto labels = std::make_shared<LabelFacts>();
    auto balloon = std::make_shared<BalloonFacts>();
    d.WaitUntil("every cape built with its emblem", EveryCapeReady)
        .Do("the emblem lists loaded at start-up",
            [lists]
            {
                *lists = TheEmblemList.Count(CEmblemList::Emblem) > 0 &&
                         TheEmblemList.Count(CEmblemList::Back) > 0 &&
                         TheEmblemList.Count(CEmblemList::Front) > 0;
            })
        .FixFrames(33)
        .Pause("two seconds of capes", 2000)
        .Do("the capes",
            [facts]
            {
                CheckCapes(*facts);
                const CCharacter* own = CapeWearer(kCapeOwnId);
                const CCloth& cloth = *own->Cloth;
                // Below the emblem, in the middle of the cape.
                const CLOTH_PARTICLE& p = cloth.baseGrid[size_t(cloth.Index(cloth.rows - 2, cloth.cols / 2))];
                facts->ownPixel = PixelAt(GfxVector3(p.x, p.y, p.z));
            })
        .Do("the labels", [labels] { CheckLabels(*labels); })
        .Do("the walker at rest",
            [walk]
            {
                const CCharacter& c = *CapeWearer(kWalker.id);
                HemFromBody(c, walk->restAhead, walk->restUp);
                walk->startZ = c.Position[2];
            })
        .PressTab()
        .WaitUntil("the walker walked three units",
                   [walk]
                   {
                       const CCharacter& c = *CapeWearer(kWalker.id);
                       float ahead = 0.0f, up = 0.0f;
                       HemFromBody(c, ahead, up);
                       walk->swing =
                           std::max(walk->swing, std::hypot(ahead - walk->restAhead, up - walk->restUp));
                       walk->walked = c.Position[2] - walk->startZ;
                       return walk->walked >= 3.0f;
                   })
        .Do("the walker's cape", [walk] { CheckSimulated(walk->cape, *CapeWearer(kWalker.id), false); })
        // Tab again: the peer's speaker says its line once. Frames of 70 ms (the balloon's five
        // seconds in half the frames of 33 ms), so that the balloon goes 4970 or 5040 ms after it
        // showed, by whether the frame it came in drew it.
        .FixFrames(70)
        .PressTab()
        .WaitUntil("the speaker's balloon",
                   [balloon]
                   {
                       const CCharacter* c = CapeWearer(kSpeaker.id);
                       if (!c || !c->Chat)
                           return false;
                       balloon->shownAt = testkit::PreGameDriver::Now();
                       balloon->textWidth = c->Chat->Text.width;
                       return true;
                   })
        .WaitUntil("the balloon gone",
                   [balloon]
                   {
                       if (CapeWearer(kSpeaker.id)->Chat)
                           return false;
                       balloon->goneAt = testkit::PreGameDriver::Now();
                       return true;
                   })
        .FixFrames(33)
        // The peer's weather a stage per cue: rain of strength 1 at midday, dusk, a clear sky.
        .Do("rain at midday", [] { SendChar_EnterPortal(0); })
        .WaitUntil("rain of strength 1: of the weather effects only the fourth and the seventh emit",
                   [] { return TheWorldMgr->Sky.Rain.Active == 1 && WeatherEmitting() == "0001001"; })
        .WaitUntil("the overcast sky fading in with the rain's sound",
                   [weather]
                   {
                       weather->rainSound = weather->rainSound || WeatherSoundPlaying();
                       weather->dayBrightness = TheWorldMgr->Sky.Brightness;
                       return TheWorldMgr->Sky.WeatherBlend >= 0.2f;
                   })
        .Do("dusk", [] { SendChar_EnterPortal(0); })
        .WaitUntil("dusk darkens the world's light",
                   [weather]
                   {
                       weather->duskBrightness = TheWorldMgr->Sky.Brightness;
                       return ThePlayerData->GameTimeParts.SecondsInBlock >= 12300 &&
                              TheWorldMgr->Sky.Brightness < 0.9f;
                   })
        .Do("a clear sky", [] { SendChar_EnterPortal(0); })
        .WaitUntil("the clear sky stops the rain and every weather effect",
                   [] { return TheWorldMgr->Sky.Rain.Active == 0 && WeatherEmitting() == "0000000"; })
        .End();
    EXPECT_TRUE(d.Run(4500)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(*lists);
    EXPECT_EQ(facts->faults, "");
    EXPECT_EQ(facts->rigid, 1);
    EXPECT_EQ(facts->plain, 1);
    EXPECT_EQ(facts->full, 5);
    EXPECT_EQ(walk->cape.faults, "");
    EXPECT_GE(walk->walked, 3.0f);
    EXPECT_GT(walk->swing, 0.3f) << "the walker's hem hardly left its place at rest";
    EXPECT_TRUE(OwnCapeGreen(facts->ownPixel)) << std::hex << facts->ownPixel;
    EXPECT_EQ(labels->faults, "");
    EXPECT_EQ(labels->partyPixel & 0xFFFFFF, mkdata::kPartyMemberColour & 0xFFFFFF)
        << std::hex << labels->partyPixel;
    EXPECT_EQ(labels->rankPixel & 0xFFFFFF, mkdata::GradeCellColour(kMarkedRank) & 0xFFFFFF)
        << std::hex << labels->rankPixel;
    EXPECT_GT(balloon->textWidth, 0);
    // Five seconds of drawn frames: the balloon goes in the frame its time runs out.
    EXPECT_NEAR(double(balloon->goneAt - balloon->shownAt), 5000.0, 70.0);
    EXPECT_TRUE(weather->rainSound) << "\"Rain.wav\" did not play";
    EXPECT_FLOAT_EQ(weather->dayBrightness, 1.0f);
    EXPECT_LT(weather->duskBrightness, 0.9f);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace
