// Number and money texts, name colours, NPC titles, map names, the maps with their own music
// rules, NPC voices and the forwards into three interface windows.
#include "gamedata/CPlayerData.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/CrtRand.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

// Voice files tried per NPC, numbered 0 to 4 in the file name.
constexpr int kVoiceVariants = 5;

// Text ids of the shop NPC subtypes (kind 1); any other subtype keeps 5154.
struct ShopTitle
{
    uint8_t subtype;
    int32_t text;
};
// GetNpcRoleText scans the whole table; two subtypes may share one text, as 15 and 16 do.
constexpr ShopTitle kShopTitles[] = {
    {1, 5155}, {2, 5156},  {3, 5157},  {4, 5158},  {5, 5159},  {6, 5305},   {7, 5362},   {8, 5363},
    {9, 5364}, {10, 5418}, {15, 5512}, {16, 5512}, {20, 5520}, {100, 8010}, {117, 5419},
};

// Map name text ids by map range (first, last, text).
struct MapText
{
    // Both ends are inclusive; GetMapName stops at the first row that contains the id.
    uint16_t first, last;
    int32_t text;
};
// clang-format off
constexpr MapText kMapTexts[] = {
    {0, 0, 5068},     {1, 1, 5069},     {2, 2, 5070},     {3, 4, 5071},     {5, 6, 5072},
    {7, 8, 5073},     {9, 11, 5096},    {12, 14, 5097},   {15, 17, 5098},   {18, 18, 5074},
    {19, 19, 5099},   {20, 20, 5100},   {21, 22, 5101},   {23, 24, 5102},   {25, 25, 5103},
    {26, 27, 5104},   {28, 28, 5105},   {29, 29, 5106},   {30, 30, 5107},   {31, 31, 5108},
    {32, 32, 5109},   {33, 33, 5110},   {34, 34, 5111},   {35, 35, 5112},   {36, 36, 5113},
    {37, 37, 5428},   {38, 38, 5429},   {39, 40, 5430},   {41, 41, 5431},   {42, 42, 5419},
    {43, 43, 5375},   {44, 44, 5376},   {45, 45, 5378},   {46, 46, 5379},   {47, 47, 5380},
    {48, 49, 5405},   {50, 50, 5406},   {51, 52, 5407},   {53, 54, 5408},   {55, 56, 5409},
    {57, 57, 5410},   {58, 58, 5411},   {59, 59, 5412},   {60, 60, 5413},   {61, 61, 5414},
    {62, 62, 5415},   {63, 63, 5416},   {64, 64, 5432},   {65, 66, 5433},   {67, 67, 5434},
    {68, 68, 5425},   {69, 69, 5426},   {70, 70, 5427},   {73, 73, 5427},   {71, 71, 5435},
    {72, 72, 5436},   {100, 101, 5437}, {102, 108, 5417},
};
// clang-format on

void CopyText(char* out, size_t size, const char* text)
{
    // A null text becomes an empty string; a null or zero-size output is left untouched.
    if (out && size > 0)
        platform::text::CopyToField(out, size, text ? text : "");
}

} // namespace

// --- Numbers ---

void CPlayerData::InsertThousandsSeparators(char* text, size_t size)
{
    if (!text || size == 0)
        return;
    // Reads at most size bytes, so an unterminated buffer is not overrun, and copies the digits
    // before the buffer is rewritten in place.
    const std::string digits(text, strnlen(text, size));
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // gets commas before positions 1 and 4, giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    CopyText(text, size, grouped.c_str());
}

void CPlayerData::FormatNumber(uint32_t value, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    std::snprintf(out, size, "%u", value);
    InsertThousandsSeparators(out, size);
}

void CPlayerData::FormatNumberEx(uint32_t value, char* out, size_t size, int32_t extra)
{
    (void)extra;
    // The extra argument has no effect; the text is the same as FormatNumber's.
    FormatNumber(value, out, size);
}

void CPlayerData::FormatMoney(uint32_t value, char* out, size_t size, int32_t appendZero)
{
    if (!out || size == 0)
        return;
    // The amount is shown ten times larger: one more digit, never "00".
    std::snprintf(out, size, appendZero == 1 && value != 0 ? "%u0" : "%u", value);
    // Example: value 1234 with appendZero 1 gives "12340", then "12,340"; value 0 stays "0".
    InsertThousandsSeparators(out, size);
}

bool CPlayerData::GetRGBByTextLength(const char* text, uint8_t& r, uint8_t& g, uint8_t& b)
{
    // The alpha byte is dropped; a null text gives 255, 255, 255 and the result is always true.
    const uint32_t argb = GetColorByTextLength(text);
    r = uint8_t(argb >> 16), g = uint8_t(argb >> 8), b = uint8_t(argb);
    return true;
}

uint32_t CPlayerData::GetColorByTextLength(const char* text)
{
    if (!text)
        return 0xFFFFFFFFu;
    // Counts bytes, not characters; only lengths 5, 6, 7, 9, 10, 11 and 13 get their own colour,
    // all others opaque white.
    switch (std::strlen(text))
    {
    case 5:
        return 0xFF80FFFFu;
    case 6:
        return 0xFF0080FFu;
    case 7:
        return 0xFF00FF40u;
    case 9:
        return 0xFFFFFF00u;
    case 10:
        return 0xFFFF8000u;
    case 11:
        return 0xFFFF00FFu;
    case 13:
        return 0xFF8000FFu;
    default:
        return 0xFFFFFFFFu;
    }
}

uint32_t CPlayerData::GetLevelDiffColor(uint16_t level) const
{
    // d is how many levels the other is above the player, taken in 64 bits so the subtraction
    // cannot wrap.
    const int64_t d = int64_t(level) - int64_t(Level);
    // Example with Level 50: 60 gives d 10 and grey, 58 magenta, 52 yellow, 49 green, 44 white.
    if (d > 9)
        return 0xFF808080u;
    if (d >= 8)
        return 0xFFFF00FFu;
    if (d >= 6)
        return 0xFFFF0000u;
    if (d >= 4)
        return 0xFFFF8000u;
    if (d >= 2)
        return 0xFFFFFF00u;
    if (d >= -1)
        return 0xFF00FF00u;
    if (d >= -3)
        return 0xFF0000FFu;
    if (d >= -5)
        return 0xFF80FFFFu;
    return 0xFFFFFFFFu;
}

void CPlayerData::SubtractClampZero(uint32_t& counter, uint16_t amount)
{
    // Never wraps below zero: counter 5 minus 7 gives 0.
    counter = counter < amount ? 0 : counter - amount;
}

// --- Titles and names ---

void CPlayerData::GetNpcRoleText(char* out, size_t size, int32_t kind, int32_t npcId) const
{
    int32_t text = 0;
    switch (kind)
    {
    case 1:
    {
        text = 5154;
        // Ids outside 16 bits find no record and keep the generic title 5154.
        const NPC_INFO* shop = npcId >= 0 && npcId <= 0xFFFF ? NpcFile.GetShopNpc(uint16_t(npcId)) : nullptr;
        for (const ShopTitle& t : kShopTitles)
            if (shop && shop->Value == t.subtype)
                text = t.text;
        break;
    }
    case 2:
        text = 5160;
        break;
    case 3:
        text = 5161;
        break;
    case 4:
        text = 5162;
        break;
    case 5:
        text = 5163;
        break;
    case 6:
        text = 5165;
        break;
    case 8:
        text = 5166;
        break;
    case 10:
        text = 5167;
        break;
    case 11:
        // Kind 11 uses its other text on any map whose GetMapKind is non-zero.
        text = GetMapKind() != 0 ? 8009 : 5168;
        break;
    case 13:
        text = 5164;
        break;
    default:
        break;
    }
    // Unlisted kinds (0, 7, 9, 12 and above 13) leave text 0 and give an empty string.
    CopyText(out, size, text ? GetMsg(text) : "");
}

void CPlayerData::GetMapName(char* out, size_t size, uint16_t mapId)
{
    for (const MapText& m : kMapTexts)
    {
        if (mapId >= m.first && mapId <= m.last)
        {
            CopyText(out, size, GetMsg(m.text));
            return;
        }
    }
    // An unknown id falls back to its decimal number as the name and is reported to the log.
    if (out && size > 0)
        std::snprintf(out, size, "%d", int(mapId));
    // The id goes to a fixed format; the text is the program's own line, kept as it is.
    DefaultLogger.PrintReport(2, "CPlayerData::GetMapName", ".\\PlayerData", 5706,
                              "%d번맵 맵이름을 지정을 해주세요 -> (PlayerData-GetMapName())\n", int(mapId));
}

// --- Maps ---

bool CPlayerData::IsEnteringMap50(uint16_t newMapId) const
{
    // True only on the step into map 50, not while staying there.
    return newMapId == 50 && MapId != 50;
}

bool CPlayerData::IsMapId100to120() const
{
    return MapId >= 100 && MapId <= 120;
}

bool CPlayerData::IsMusicMutedMap() const
{
    return MapId == 0 || MapId == 18 || MapId == 30;
}

void CPlayerData::UpdateMapBgmVolume()
{
    // Only service region 1 applies these map music rules.
    if (ServiceRegion != 1)
        return;
    const bool muted = IsMusicMutedMap() || IsMapId100to120();
    const bool sheet = Hooks.HasOptionsSheet && Hooks.HasOptionsSheet();
    // Without the options sheet, or on a muted map, the current volume and switch are saved and
    // then zeroed; otherwise the saved pair is put back.
    if (!sheet || muted)
    {
        SavedBgmVolume = uint32_t(VolumeBgm);
        SavedBgmEnable = MusicSwitch;
        VolumeBgm = 0;
        MusicSwitch = 0;
    }
    else
    {
        VolumeBgm = int32_t(SavedBgmVolume);
        MusicSwitch = uint8_t(SavedBgmEnable);
    }
}

// --- Voices and window forwards ---

void CPlayerData::PlayNpcVoice(int32_t npcType, int32_t npcId)
{
    if (!VoiceNpc || !FeatureDefined(Feature::NpcVoices) || !Hooks.PlayCameraSoundChecked)
        return;
    // Draws random variants until one plays, and never tries a variant twice; a repeated draw
    // costs a loop turn but not a try, and after all five fail it gives up.
    bool tried[kVoiceVariants] = {};
    int triedCount = 0;
    while (triedCount < kVoiceVariants)
    {
        const int index = platform::Rand() % kVoiceVariants;
        if (tried[index])
            continue;
        tried[index] = true;
        ++triedCount;
        char wave[64];
        // Example: type 1, id 20, index 3 gives "Ment/ment_1_20_003.wav".
        std::snprintf(wave, sizeof wave, "Ment/ment_%d_%d_00%d.wav", int(npcType), int(npcId), index);
        if (Hooks.PlayCameraSoundChecked(wave, 1000.0f))
            return;
    }
}

void CPlayerData::SelectUnionPartyGroup(int32_t group)
{
    // Each window forward does nothing while its hook is unset.
    if (Hooks.SelectUnionPartyGroup)
        Hooks.SelectUnionPartyGroup(group);
}

void CPlayerData::AdvanceRevolverPage()
{
    if (Hooks.AdvanceRevolverPage)
        Hooks.AdvanceRevolverPage();
}

void CPlayerData::AddMapAlarm(float x, float y, int32_t kind)
{
    if (Hooks.AddMapAlarm)
        Hooks.AddMapAlarm(x, y, kind);
}
