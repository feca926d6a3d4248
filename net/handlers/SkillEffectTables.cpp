// The fixed skill-to-effect tables of the skill handlers and the feedback of a refused skill.
#include "net/handlers/SkillEffectTables.h"

#include "engine/CSoundManager.h"
#include "gamedata/CDataFile.h"
#include "gamedata/CPlayerData.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CCamera.h"

#include "net/handlers/CNetWork.h"

namespace
{

// A table entry: skill ids First through Last, both inclusive, map to effect row Row. A single
// skill is an entry with First equal to Last, such as {20, 29, 29}.
struct RowRange
{
    int16_t Row;
    uint16_t First, Last;
};

// An inclusive skill id range without a row, used only for membership tests in the reduced target
// lists.
struct IdRange
{
    uint16_t First, Last;
};

// clang-format off
constexpr RowRange kCastRows[] = {
    {20, 29, 29}, {20, 60, 60}, {20, 88, 88}, {20, 102, 103}, {20, 137, 137}, {20, 143, 143}, {20, 178, 178}, {21, 34, 34}, {21, 47, 48}, {21, 164, 164}, {21, 321, 321}, {22, 35, 35}, {22, 50, 50}, {22, 165, 165}, {22, 323, 323}, {23, 36, 36}, {23, 52, 52}, {23, 166, 166}, {23, 314, 314}, {23, 322, 322}, {23, 325, 325}, {24, 37, 37}, {24, 53, 53}, {24, 167, 167}, {24, 324, 324}, {25, 95, 95}, {26, 123, 123}, {26, 179, 179}, {26, 185, 185}, {26, 304, 304}, {26, 317, 317}, {26, 326, 326}, {28, 162, 163}, {28, 353, 353}, {28, 355, 356}, {29, 184, 184}, {30, 72, 72}, {30, 126, 126}, {30, 318, 318}, {31, 68, 68}, {31, 82, 82}, {32, 69, 69}, {32, 83, 83}, {33, 70, 70}, {34, 71, 71}, {35, 168, 168}, {35, 186, 186}, {36, 81, 81}, {36, 92, 93}, {36, 154, 154}, {36, 177, 177}, {36, 183, 183}, {38, 42, 42}, {38, 65, 66}, {38, 79, 79}, {38, 98, 101}, {38, 108, 110}, {38, 125, 125}, {38, 146, 146}, {38, 155, 155}, {39, 87, 87}, {41, 105, 105}, {42, 84, 84}, {43, 85, 85}, {44, 43, 43}, {45, 33, 33}, {45, 62, 62}, {45, 76, 76}, {45, 78, 78}, {45, 97, 97}, {45, 147, 147}, {45, 173, 173}, {174, 96, 96}, {174, 306, 307}, {175, 115, 115}, {175, 149, 149}, {175, 315, 315}, {175, 354, 354}, {177, 45, 45}, {177, 80, 80}, {177, 122, 122}, {181, 190, 191}, {184, 188, 189}, {198, 49, 49}, {198, 51, 51}, {199, 201, 203}, {199, 207, 209}, {199, 216, 221}, {199, 256, 258}, {199, 263, 265}, {199, 273, 273}, {200, 204, 206}, {200, 210, 215}, {200, 242, 244}, {200, 259, 260}, {200, 319, 319}, {201, 223, 223}, {201, 225, 225}, {201, 227, 228}, {201, 230, 230}, {201, 234, 236}, {201, 261, 261}, {202, 222, 222}, {202, 224, 224}, {202, 226, 226}, {202, 229, 229}, {202, 240, 240}, {202, 245, 245}, {202, 249, 252}, {202, 255, 255}, {202, 262, 262}, {202, 286, 286}, {233, 347, 347}, {235, 344, 344}, {236, 345, 345}, {237, 341, 341}, {239, 364, 364}};

// Weapon cast rows; a skill missing here gets -1 rather than a default as with the cast rows.
constexpr RowRange kWeaponCastRows[] = {
    {27, 152, 152}, {27, 171, 171}, {27, 174, 174}, {27, 180, 180}, {27, 306, 306}, {27, 313, 313}, {36, 154, 154}, {36, 177, 177}, {36, 183, 183}, {46, 40, 40}, {46, 301, 301}, {46, 312, 312}, {47, 119, 119}, {48, 118, 118}, {49, 158, 158}, {50, 160, 160}, {51, 39, 39}, {51, 302, 302}, {51, 309, 309}, {52, 55, 55}, {52, 307, 307}, {52, 310, 311}, {53, 38, 38}, {54, 156, 156}, {55, 41, 41}, {186, 79, 79}, {186, 150, 150}, {186, 161, 161}, {187, 61, 61}, {187, 135, 135}, {187, 145, 145}, {188, 113, 113}, {188, 169, 169}, {189, 64, 64}, {190, 104, 104}, {191, 94, 94}, {191, 176, 176}, {191, 182, 182}, {193, 57, 57}, {193, 78, 78}, {193, 147, 147}, {194, 62, 62}, {194, 76, 76}, {195, 151, 151}, {195, 159, 159}, {196, 153, 153}, {196, 157, 157}, {197, 134, 134}, {197, 170, 170}, {236, 345, 345}, {238, 340, 340}, {246, 351, 351}};

// Projectile rows; skills 162 and 163 share row 68 through the range {68, 162, 163}.
constexpr RowRange kProjectileRows[] = {
    {56, 29, 29}, {56, 137, 137}, {56, 192, 192}, {57, 34, 34}, {58, 37, 37}, {59, 45, 45}, {60, 67, 67}, {61, 72, 72}, {62, 81, 81}, {63, 93, 93}, {63, 177, 177}, {64, 92, 92}, {64, 94, 94}, {64, 183, 183}, {65, 106, 106}, {66, 115, 115}, {66, 315, 315}, {66, 354, 354}, {67, 122, 122}, {67, 154, 154}, {67, 314, 314}, {68, 162, 163}, {69, 164, 164}, {70, 165, 165}, {71, 166, 166}, {72, 167, 167}, {73, 178, 178}, {135, 82, 82}, {173, 149, 149}, {185, 80, 80}};

// Area rows, read by GetSkillAreaEffectRow after its camera shake.
constexpr RowRange kAreaRows[] = {
    {84, 48, 48}, {85, 50, 50}, {86, 52, 52}, {87, 53, 53}, {88, 68, 68}, {89, 69, 69}, {90, 70, 70}, {91, 71, 71}, {92, 72, 72}, {93, 81, 81}, {93, 174, 174}, {93, 301, 301}, {94, 83, 83}, {95, 84, 84}, {99, 122, 122}, {100, 156, 156}, {100, 158, 158}, {101, 162, 162}, {102, 163, 163}, {183, 184, 184}, {231, 353, 353}, {231, 355, 355}, {244, 356, 356}};

// Target rows; a range such as {104, 37, 41} gives five skills, 37 through 41, the same row.
constexpr RowRange kTargetRows[] = {
    {79, 51, 51}, {79, 310, 310}, {79, 314, 315}, {80, 90, 90}, {82, 118, 118}, {82, 324, 324}, {89, 323, 323}, {93, 174, 174}, {93, 180, 180}, {93, 282, 282}, {93, 309, 309}, {93, 312, 312}, {95, 307, 307}, {95, 322, 322}, {96, 85, 85}, {97, 171, 171}, {98, 113, 113}, {99, 149, 149}, {104, 29, 29}, {104, 34, 34}, {104, 37, 41}, {104, 45, 45}, {104, 55, 55}, {104, 57, 57}, {104, 64, 64}, {104, 67, 67}, {104, 80, 80}, {104, 93, 93}, {104, 137, 137}, {104, 150, 150}, {104, 152, 152}, {104, 154, 154}, {104, 164, 167}, {104, 281, 281}, {105, 30, 30}, {106, 31, 31}, {106, 91, 91}, {106, 133, 133}, {107, 33, 33}, {107, 159, 159}, {107, 169, 169}, {108, 35, 35}, {109, 36, 36}, {110, 42, 42}, {111, 44, 44}, {112, 46, 46}, {113, 54, 54}, {114, 58, 58}, {115, 59, 59}, {116, 66, 66}, {117, 61, 61}, {118, 62, 62}, {119, 65, 65}, {119, 155, 155}, {120, 73, 73}, {121, 74, 74}, {122, 75, 75}, {123, 76, 76}, {124, 77, 77}, {124, 127, 127}, {124, 274, 275}, {125, 78, 78}, {126, 79, 79}, {127, 82, 82}, {127, 321, 321}, {129, 86, 86}, {130, 87, 87}, {130, 95, 95}, {131, 88, 88}, {132, 89, 89}, {133, 92, 92}, {133, 94, 94}, {134, 119, 119}, {136, 63, 63}, {136, 97, 97}, {136, 107, 107}, {136, 172, 172}, {137, 98, 98}, {138, 99, 99}, {139, 101, 101}, {140, 102, 102}, {140, 131, 131}, {140, 144, 144}, {140, 148, 148}, {141, 103, 103}, {141, 130, 130}, {141, 173, 173}, {141, 326, 326}, {142, 106, 106}, {143, 108, 108}, {144, 109, 109}, {145, 110, 110}, {146, 111, 111}, {147, 112, 112}, {147, 128, 128}, {148, 115, 115}, {149, 116, 116}, {150, 117, 117}, {151, 120, 120}, {152, 121, 121}, {153, 123, 123}, {154, 124, 124}, {155, 125, 125}, {156, 126, 126}, {157, 129, 129}, {157, 142, 142}, {158, 132, 132}, {159, 135, 135}, {160, 136, 136}, {161, 139, 140}, {162, 141, 141}, {163, 143, 143}, {164, 146, 146}, {165, 147, 147}, {165, 305, 305}, {165, 308, 308}, {166, 134, 134}, {166, 145, 145}, {166, 151, 151}, {166, 302, 302}, {167, 156, 156}, {168, 160, 160}, {169, 170, 170}, {170, 176, 176}, {170, 306, 306}, {170, 311, 311}, {170, 313, 313}, {171, 178, 178}, {172, 49, 49}, {172, 60, 60}, {176, 122, 122}, {176, 138, 138}, {178, 168, 168}, {179, 175, 175}, {180, 153, 153}, {180, 157, 157}, {180, 177, 177}, {181, 181, 181}, {182, 182, 183}, {184, 185, 185}, {185, 186, 186}, {185, 325, 325}, {203, 201, 201}, {203, 208, 208}, {203, 264, 264}, {204, 202, 202}, {204, 207, 207}, {204, 256, 258}, {204, 263, 263}, {205, 203, 203}, {205, 209, 209}, {205, 265, 265}, {206, 199, 199}, {206, 204, 206}, {206, 210, 215}, {206, 242, 244}, {206, 259, 260}, {206, 266, 267}, {206, 276, 276}, {207, 216, 221}, {207, 277, 280}, {208, 223, 223}, {208, 225, 225}, {208, 227, 227}, {208, 230, 230}, {208, 235, 236}, {209, 222, 222}, {209, 224, 224}, {209, 226, 226}, {209, 228, 229}, {209, 234, 234}, {209, 240, 240}, {209, 245, 245}, {209, 249, 252}, {209, 255, 255}, {209, 261, 262}, {209, 268, 270}, {230, 346, 346}, {232, 363, 363}, {234, 354, 354}, {236, 345, 345}, {240, 343, 343}, {241, 349, 349}, {242, 350, 350}, {243, 348, 348}, {245, 352, 352}};

// Skills whose target row becomes 140 when reduced. This list is checked before the 105 list, so a
// skill in both would get 140.
constexpr IdRange kReducedTarget140[] = {
    {102, 102}, {124, 124}, {131, 131}, {144, 144}, {148, 148}, {168, 168}, {185, 185}, {186, 186}};
// Skills whose target row becomes 105 when reduced; any other skill that has a target row falls to
// 104.
constexpr IdRange kReducedTarget105[] = {
    {30, 31}, {33, 33}, {35, 36}, {42, 42}, {44, 44}, {46, 46}, {51, 51}, {54, 54}, {58, 62}, {65, 66}, {73, 79}, {82, 82}, {86, 92}, {94, 95}, {97, 99}, {101, 101}, {103, 103}, {106, 112}, {115, 123}, {125, 130}, {132, 136}, {138, 143}, {145, 147}, {149, 149}, {151, 151}, {153, 153}, {155, 155}, {157, 157}, {159, 160}, {169, 171}, {174, 178}, {180, 183}};
// clang-format on

constexpr int32_t kNoRow = -1;
// The cast row for any skill that kCastRows does not list, and for every skill when reduced.
constexpr int32_t kDefaultCastRow = 37;
// The message type PrintText receives for the refused-skill texts.
constexpr int32_t kFailMessageType = 17;
// The range passed to PlaySound3D for impact sounds, against 1000 for the error sound.
constexpr float kImpactSoundRange = 10.0f;
constexpr float kErrorSoundRange = 1000.0f;

// A linear scan in table order: the first entry whose range holds id wins, so an id in two entries
// takes the earlier row. Example: id 103 in kCastRows meets {20, 102, 103} and returns 20.
template <size_t N> int32_t FindRow(const RowRange (&table)[N], uint16_t id, int32_t fallback)
{
    for (const RowRange& r : table)
        if (id >= r.First && id <= r.Last)
            return r.Row;
    return fallback;
}

// Gives true when any range holds id, and false for an id outside every range.
template <size_t N> bool Listed(const IdRange (&table)[N], uint16_t id)
{
    for (const IdRange& r : table)
        if (id >= r.First && id <= r.Last)
            return true;
    return false;
}

// Reduced mode is MemoryClass 0. Each row lookup below checks it and trades specific rows for a
// few shared ones; the attribute index and the sounds do not.
bool Reduced()
{
    return MemoryClass == 0;
}

} // namespace

// Never -1: an unlisted skill, and every skill in reduced mode, gets 37. Example: skill 102 gives
// 20 normally, or 37 when reduced.
int32_t GetSkillCastEffectRow(uint16_t skillId)
{
    return Reduced() ? kDefaultCastRow : FindRow(kCastRows, skillId, kDefaultCastRow);
}

int32_t GetWeaponSkillCastEffectRow(uint16_t skillId)
{
    const int32_t row = FindRow(kWeaponCastRows, skillId, kNoRow);
    // A row below 1 can only be the -1 of an unlisted skill, because every listed row is 27 or
    // more; it is returned as-is in either mode.
    if (row < 1 || !Reduced())
        return row;
    // Reduced mode keeps two rows: 53 for skills 38 and 156, and 51 for the rest. Example: skill
    // 40 gives 46 normally and 51 reduced.
    return skillId == 38 || skillId == 156 ? 53 : 51;
}

int32_t GetSkillProjectileRow(uint16_t skillId)
{
    const int32_t row = FindRow(kProjectileRows, skillId, kNoRow);
    if (row < 0 || !Reduced())
        return row;
    // Reduced mode maps 29 and 137 to 56, 34 to 57, 37 to 58, and every other listed skill to 59.
    // Example: skill 162, normally 68, becomes 59.
    switch (skillId)
    {
    case 29:
    case 137:
        return 56;
    case 34:
        return 57;
    case 37:
        return 58;
    default:
        return 59;
    }
}

int32_t GetSkillSelfEffectRow(uint16_t skillId)
{
    // Self rows are kept locally. In reduced mode each listed skill gets 77, the row skill 47
    // already has. Example: 119 gives 83, or 77 when reduced.
    static constexpr RowRange kSelfRows[] = {{77, 47, 47}, {84, 48, 48}, {78, 49, 49},  {85, 50, 50},
                                             {86, 52, 52}, {81, 96, 96}, {83, 119, 119}};
    const int32_t row = FindRow(kSelfRows, skillId, kNoRow);
    return row >= 0 && Reduced() ? 77 : row;
}

int32_t GetSkillAreaEffectRow(uint16_t skillId)
{
    // Skills 69 and 83 shake the camera on every call, before the lookup and whether reduced or
    // not, so a caller that only wants the row still shakes it.
    if (skillId == 69)
        TheGameCamera->Shake(2.0f);
    else if (skillId == 83)
        TheGameCamera->Shake(0.5f);
    const int32_t row = FindRow(kAreaRows, skillId, kNoRow);
    if (row < 0 || !Reduced())
        return row;
    // Reduced mode maps 53 and 71 to 87, 68 to 88, 50, 52, 69 and 83 to 85, 162 and 163 to 102,
    // and any other listed skill to 84. Example: skill 184, normally 183, becomes 84.
    switch (skillId)
    {
    case 53:
    case 71:
        return 87;
    case 68:
        return 88;
    case 50:
    case 52:
    case 69:
    case 83:
        return 85;
    case 162:
    case 163:
        return 102;
    default:
        return 84;
    }
}

int32_t GetSkillTargetEffectRow(uint16_t skillId)
{
    const int32_t row = FindRow(kTargetRows, skillId, kNoRow);
    if (row < 0 || !Reduced())
        return row;
    // Reduced mode has three levels, tried in order: 140, then 105, then 104. Example: skill 102
    // keeps 140, skill 30 keeps 105, and skill 201, normally 203, falls to 104.
    if (Listed(kReducedTarget140, skillId))
        return 140;
    return Listed(kReducedTarget105, skillId) ? 105 : 104;
}

int32_t GetAttributeEffectIndex(const SKILL_INFO* record)
{
    // A null record gives 0, the same index as attribute 2.
    if (!record)
        return 0;
    // Attributes 1 to 4 map to 2, 0, 3 and 1; any other value, 0 included, gives 4.
    switch (record->Attribute)
    {
    case 1:
        return 2;
    case 2:
        return 0;
    case 3:
        return 3;
    case 4:
        return 1;
    default:
        return 4;
    }
}

const char* SkillImpactSoundFile(int32_t selector, int32_t row)
{
    struct Sound
    {
        int16_t Row;
        const char* File;
    };
    static constexpr Sound kTargetSounds[] = {
        {79, "ef_dmg_earth01.wav"},     {166, "ef_dmg_earth01.wav"},  {180, "ef_dmg_earth01.wav"},
        {81, "ef_dmg_confusion01.wav"}, {93, "ef_dmg_boom01.wav"},    {130, "ef_dmg_boom01.wav"},
        {96, "ef_dmg_water01.wav"},     {108, "ef_dmg_hold01.wav"},   {109, "ef_dmg_light01.wav"},
        {124, "ef_dmg_transf01.wav"},   {136, "ef_dmg_transf01.wav"}, {164, "ef_dmg_transf01.wav"}};
    static constexpr Sound kAreaSounds[] = {
        {85, "ef_dmg_earth01.wav"},     {89, "ef_dmg_earth01.wav"},     {94, "ef_dmg_earth01.wav"},
        {86, "ef_dmg_wind01.wav"},      {95, "ef_dmg_wind01.wav"},      {87, "ef_dmg_hail01.wav"},
        {88, "ef_dmg_meteo01.wav"},     {102, "ef_dmg_meteo01.wav"},    {183, "ef_dmg_meteo01.wav"},
        {90, "ef_dmg_light01.wav"},     {91, "ef_dmg_blizzard01.wav"},  {101, "ef_dmg_blizzard01.wav"},
        {231, "ef_dmg_blizzard01.wav"}, {244, "ef_dmg_blizzard01.wav"}, {93, "ef_dmg_boom01.wav"}};
    // Selector 1 reads the target table and every other value reads the area table. Row 93 is in
    // both and gives the same file either way.
    if (selector == 1)
    {
        for (const Sound& s : kTargetSounds)
            if (s.Row == row)
                return s.File;
        return nullptr;
    }
    for (const Sound& s : kAreaSounds)
        if (s.Row == row)
            return s.File;
    return nullptr;
}

void PlaySkillImpactSound(int32_t selector, int32_t row, const float* position)
{
    const char* file = SkillImpactSoundFile(selector, row);
    // Nothing plays without a file for the row, a position or a sound manager; the position array
    // is read as x, y, z.
    if (file && position && TheSoundManager)
        TheSoundManager->PlaySound3D(file, SoundVec{position[0], position[1], position[2]}, kImpactSoundRange,
                                     false);
}

uint16_t SkillPoolCost(const SKILL_INFO& record, int32_t pool)
{
    // Only pools 1 and 2 index Values68; any other pool costs 0 without reading the array.
    return pool == 1 || pool == 2 ? record.Values68[pool] : 0;
}

void ShowSkillFailText(uint8_t result, uint16_t skillId, uint8_t level)
{
    // Results 0 to 4 give neither a text nor the error sound.
    if (result <= 4)
        return;
    CPlayerData* pd = ThePlayerData;
    const SKILL_INFO* record = pd->SkillRecord(skillId, level);
    int32_t message = 0;
    switch (result)
    {
    case 5:
        message = 312;
        break;
    case 6:
        // For result 6, no record gives 313. Otherwise Mp against the pool-2 cost is tested before
        // Sp against the pool-1 cost, so when both fall short the text names pool 2. With a record
        // and both pools covered, no text shows.
        if (!record)
            message = 313;
        else if (pd->Mp < SkillPoolCost(*record, 2))
        {
            // MsgArgHp is set here so that it is in place when message 214 is fetched and printed
            // below.
            MsgArgHp = 2;
            message = 214;
        }
        else if (pd->Sp < SkillPoolCost(*record, 1))
        {
            MsgArgHp = 1;
            message = 214;
        }
        break;
    case 7:
        message = 314;
        break;
    case 8:
        message = 315;
        break;
    case 9:
        message = 215;
        break;
    case 10:
        message = 316;
        break;
    case 11:
        message = 317;
        break;
    default:
        break;
    }
    // Message 0 means no text: this is result 6 with enough of both pools, or any result above 11.
    if (message)
        PrintText(kFailMessageType, GetMsg(message));
    // The error sound plays for every result above 4, with or without a text, whenever the hook is
    // set.
    if (pd->Hooks.PlayCameraSound)
        pd->Hooks.PlayCameraSound("ui_error001.wav", kErrorSoundRange);
}
