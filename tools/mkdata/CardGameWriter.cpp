// The gambler's window, the card game's images and sounds and its world "strip.wld" (the sample
// dungeon's room under the card game's name).
#include <iterator>
#include <string>

#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/CardGameImages.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/SoundWriter.h"
#include "tools/mkdata/Writers.h"
#include "tools/mkdata/ZoneWriter.h"

namespace mkdata
{
namespace
{

// Columns of `columnWidth` side by side, each with four state rows of the row colours, every
// column a little darker than the one before.
std::string CardButtonSheet(uint32_t width, uint32_t height, uint32_t columnWidth, const uint32_t (&rows)[4])
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t shade = (x / columnWidth) * 12;
            const uint32_t c = rows[y / (height / 4)];
            const auto channel = [shade](uint32_t v) { return v > shade ? v - shade : 0; };
            image.argb[size_t(y) * width + x] = (c & 0xFF000000) | channel((c >> 16) & 0xFF) << 16 |
                                                channel((c >> 8) & 0xFF) << 8 | channel(c & 0xFF);
        }
    return EncodeTga32(image);
}

// Four 128 x 32 state rows, each taking clicks on 67 x 27 at its top left.
std::string GambleButtonStrip()
{
    return EncodeTga32(
        StateCells(128, 128, 1, 4, 67, 27, {std::begin(kGambleButtonRows), std::end(kGambleButtonRows)}));
}

// A 256 x 256 sheet of 64 x 64 badges: rows 0 and 1 bet, rows 2 and 3 won.
std::string BadgeSheet()
{
    Image image = SolidImage(256, 256, 0);
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            image.argb[size_t(y) * 256 + x] = y < 128 ? kBadgeBetColour : kBadgeWonColour;
    return EncodeTga32(image);
}

// A 1024 x 1024 panel sheet: the panel itself (720 x 600 from the top left) in its colour, the rest
// of the sheet clear so that the scene behind shows around the panel.
std::string PanelSheet(uint32_t colour)
{
    constexpr uint32_t kSheet = 1024, kPanelWidth = 720, kPanelHeight = 600;
    Image image = SolidImage(kSheet, kSheet, 0);
    for (uint32_t y = 0; y < kPanelHeight; ++y)
        for (uint32_t x = 0; x < kPanelWidth; ++x)
            image.argb[size_t(y) * kSheet + x] = colour;
    return EncodeTga32(image);
}

const char* const kCardSounds[] = {"cd_betting01.wav",   "cd_turn01.wav",    "cd_success01.wav",
                                   "cd_unsuccess01.wav", "cd_success02.wav", "cd_moneyup01.wav",
                                   "cd_open01.wav"};

// The dealer's effects (Strip_npc.EFT): ten sequences, the first a shower of gold sparks rising
// around the dealer as a guessing stage is won; the others a smaller glitter each.
EftList DealerEffectList()
{
    EftList list;
    list.textures = {"spark.dds"};
    for (int32_t n = 0; n < 10; ++n)
    {
        EftDefinition d;
        d.name = "dealer sparks " + std::to_string(n);
        d.emitRateMin = d.emitRateMax = n == 0 ? 180.0f : 40.0f;
        d.emitTime = 0.6f;
        d.lifeMin = 0.6f;
        d.lifeMax = 1.0f;
        d.spawnBox = {0.5f, 0.2f, 0.5f};
        d.origin = {0, 0.8f, 0};
        d.velocityMin = {-0.3f, 1.0f, -0.3f};
        d.velocityMax = {0.3f, 2.2f, 0.3f};
        d.colourKeys = {{1, 0.85f, 0.3f, 1, 0}, {1, 0.6f, 0.1f, 0, 1}};
        d.sizeKeys = {{0.06f, 0.12f, 0}};
        d.frames = {0};
        list.definitions.push_back(d);
        list.sequences.push_back({d.name, {{n, 0.0f}}});
    }
    return list;
}

} // namespace

void WriteCardGameData(DataFolder& folder)
{
    folder.AddMember("data/interface/gamble.TGA",
                     EncodePanelTga(512, 512, 509, 365, kGambleBackgroundColour));
    folder.AddMember("data/interface/gamble_button.tga", GambleButtonStrip());
    for (uint32_t v = 0; v < 22; ++v)
    {
        folder.AddMember("data/interface/gamecard/game_card" + std::to_string(v) + ".tga",
                         EncodeFlatTga(64, 128, CardFaceColour(v)));
        folder.AddMember("data/interface/tarocard/tarocard" + std::to_string(v) + ".tga",
                         EncodeFlatTga(128, 256, TarotFaceColour(v)));
    }
    folder.AddMember("data/interface/gamecard/game_card22.tga", EncodeFlatTga(64, 128, kCardBackColour));
    folder.AddMember("data/interface/tarocard/tarocard22.tga", EncodeFlatTga(128, 256, kTarotBackColour));
    folder.AddMember("data/interface/slotmain.tga", PanelSheet(kSlotPanelColour));
    folder.AddMember("data/interface/cardmain.tga", PanelSheet(kCardPanelColour));
    folder.AddMember("data/interface/batno.tga", BadgeSheet());
    folder.AddMember("data/interface/batline.tga", EncodeFlatTga(256, 128, kLinePieceColour));
    folder.AddMember("data/interface/batline2.tga", EncodeFlatTga(256, 128, kWonLinePieceColour));
    folder.AddMember("data/interface/slotbutton.tga", CardButtonSheet(1024, 256, 128, kSlotButtonRows));
    folder.AddMember("data/interface/cardbutton.tga", CardButtonSheet(512, 256, 128, kCardButtonRows));
    double pitch = 440.0;
    for (const char* sound : kCardSounds)
    {
        folder.AddMember(std::string("data/sound/") + sound, EncodeToneWav(pitch, 0.12));
        pitch *= 1.12;
    }
    WriteDealerModels(folder);
    folder.AddMember("data/Effect/Strip_npc.EFT", EncodeEffectList(DealerEffectList()));
    folder.AddMember("data/world/strip.wld", EncodeDungeonZone("Dungeon01.dgn", SampleDungeonRest()));
}

} // namespace mkdata
