#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/AuctionSamples.h"
#include "tools/mkdata/CraftingSamples.h"
#include "tools/mkdata/InventorySamples.h"
#include "tools/mkdata/RemakeSamples.h"

#include "tools/mkdata/DataFolder.h"

#include <string>
#include <tuple>
#include <utility>

namespace mkdata
{

namespace
{

std::string FamilyName(int type)
{
    if ((type >= 1 && type <= 15) || (type >= 45 && type <= 65))
        return "Weapon";
    if (type == 30)
        return "Gem";
    if (type == 42)
        return "Timer Charm";
    switch (type % 6)
    {
    case 0:
        return "Helmet";
    case 1:
        return "Armor";
    case 2:
        return "Gloves";
    case 3:
        return "Boots";
    case 4:
        return "Shield";
    default:
        return "Trinket";
    }
}

} // namespace

ItemRow MakeItem(int type, int typeId)
{
    ItemRow r;
    r.name = FamilyName(type) + " " + std::to_string(type) + "-" + std::to_string(typeId);
    r.description = "A sample item of type " + std::to_string(type) + ".";
    r.fixed.Set8(0, type).Set8(14, type).Set8(15, type).Set8(1, typeId);
    r.fixed.Set16(4, typeId == 1 ? 1 : 10 * typeId); // required level
    r.fixed.Set8(6, 6);                              // any race
    for (int c = 0; c < 6; ++c)
        r.fixed.Set8(7 + c, 1);
    r.fixed.Set8(13, 0);
    // The part or weapon model: every sample part list holds entries 0..7, so the looks differ.
    r.fixed.Set8(2, (type * 3 + typeId) % 8);
    if (type == 17 || type == 32 || type == 67 || type == 73 || type == 82 || type == 88)
        r.fixed.Set8(28, typeId);           // upper-body pieces choose the cloak variant
    r.fixed.Set8(36, typeId);               // sockets
    r.fixed.Set16(37, 1000 + 100 * typeId); // maximum durability
    // The icon (cell = number - 1) and the grade of equipment the interface shows (usable items keep
    // their cooldown group in the grade's byte); combat values for the tooltip.
    r.fixed.Set8(3, (type * 5 + typeId) % 48 + 1);
    if ((type >= 1 && type <= 23) || (type >= 45 && type <= 65))
        r.fixed.Set8(31, (type + typeId) % 16);
    if ((type >= 1 && type <= 15) || (type >= 45 && type <= 65))
    {
        r.fixed.Set16(39, 10 * typeId + type).Set16(41, 5 + typeId); // minimum attack and spread
        r.fixed.Set16(32, 1 + type % 2);                             // attack range
    }
    else if (type >= 16 && type <= 23)
        r.fixed.Set16(43, 8 * typeId + type);      // defence
    r.fixed.Set32(67, 100u * type + typeId);       // buy price
    r.fixed.Set32(71, (100u * type + typeId) / 4); // sell price
    return r;
}

namespace
{

SkillLevelRow MakeSkillLevel(int id, int level, int kind)
{
    SkillLevelRow r;
    r.name = "Skill " + std::to_string(id);
    r.description = "Sample skill " + std::to_string(id) + " at level " + std::to_string(level) + ".";
    r.fixed.Set8(0, level).Set8(3, 100 + id % 11).Set16(8, id * 10 + level);
    r.fixed.Set8(18, 1).Set8(20, id % 4).Set8(21, id % 2);
    r.fixed.Set16(22, kind).Set8(44, 4).Set16(45, 5 + level).Set8(49, 1 + id % 4);
    r.fixed.Set16(59, 30 * level).Set8(47, 3 + id % 6); // the range byte
    return r;
}

// A skill every character may learn: any race, every class, any grow type, learned from
// `required` on, announced when it becomes learnable; skill type 0 (its stats count while learned).
SkillRow LearnableSkill(int id, const std::string& name, int kind, int required)
{
    SkillRow levels;
    for (int level = 1; level <= 9; ++level)
    {
        SkillLevelRow& r = levels[level - 1];
        r = MakeSkillLevel(id, level, kind);
        r.name = name;
        r.fixed.Set16(8, required + 2 * (level - 1)).Set8(10, 6).Set8(17, 0).Set8(19, 1).Set8(21, 0);
        for (int c = 0; c < 6; ++c)
            r.fixed.Set8(11 + c, 1);
    }
    return levels;
}

struct Ability
{
    int code, amount;
};

void SetAbilities(SkillRow& levels, Ability a, Ability b = {}, Ability c = {})
{
    for (int level = 1; level <= 9; ++level)
    {
        SkillLevelRow& r = levels[level - 1];
        r.fixed.Set8(87, a.code).Set16(88, a.amount * level);
        r.fixed.Set8(90, b.code).Set16(91, b.amount * level);
        r.fixed.Set8(93, c.code).Set16(94, c.amount * level);
    }
}

// Skills 21 and above: every kind and ability code of the derived stats, learnable skills with
// race, class, grow and level rules, the transformation skills and the special ids the rules
// name. The ids between them are kept empty (required level 0: never listed).
void AddStatSkills(std::vector<SkillRow>& skills)
{
    for (int id = 21; id <= 374; ++id)
    {
        SkillRow empty;
        for (int level = 1; level <= 9; ++level)
            empty[level - 1] = MakeSkillLevel(id, level, 1);
        for (SkillLevelRow& r : empty)
            r.fixed.Set16(8, 0);
        skills.push_back(empty);
    }
    auto at = [&skills](int id) -> SkillRow& { return skills[id - 1]; };
    at(21) = LearnableSkill(21, "Battle Cry", 4, 1); // STR, attack and code 15
    SetAbilities(at(21), {4, 3}, {23, 5}, {15, 2});
    at(22) = LearnableSkill(22, "Blessing", 82, 3); // all six stats and code 19
    SetAbilities(at(22), {49, 2}, {19, 4}, {27, 1});
    at(23) = LearnableSkill(23, "Weakness", 62, 5); // a debuff over all six stats
    SetAbilities(at(23), {49, 5}, {24, 2});
    at(24) = LearnableSkill(24, "Berserk", 91, 5); // the first lowers, the others raise
    SetAbilities(at(24), {4, 10}, {23, 20}, {28, 3});
    at(25) = LearnableSkill(25, "Bare Hands", 1, 7); // no weapon wear
    SetAbilities(at(25), {36, 1}, {15, 1});
    at(26) = LearnableSkill(26, "Far Storage", 1, 7); // remote storage
    SetAbilities(at(26), {39, 1});
    at(27) = LearnableSkill(27, "Homeward", 1, 9); // save points
    SetAbilities(at(27), {42, 1}, {25, 4}, {26, 2});
    at(28) = LearnableSkill(28, "Waypoint", 1, 9);
    SetAbilities(at(28), {43, 1});
    at(29) = LearnableSkill(29, "Recall", 1, 9);
    SetAbilities(at(29), {40, 1});
    at(30) = LearnableSkill(30, "Far Recall", 1, 9);
    SetAbilities(at(30), {41, 1});
    at(31) = LearnableSkill(31, "Stance", 6, 2); // kind 6: a 30 s effect, no learned stats
    SetAbilities(at(31), {4, 50});
    at(32) = LearnableSkill(32, "Long Vigil", 4, 4); // counted in hours
    SetAbilities(at(32), {5, 1});
    for (SkillLevelRow& r : at(32))
        r.fixed.Set8(111, 1).Set16(59, 2);
    // Race, class and grow rules: race 1 only, class 2 only, grow types from 2 on.
    at(33) = LearnableSkill(33, "Elven Step", 1, 2);
    for (SkillLevelRow& r : at(33))
        r.fixed.Set8(10, 1);
    at(34) = LearnableSkill(34, "Marksman", 1, 2);
    for (SkillLevelRow& r : at(34))
        for (int c = 0; c < 6; ++c)
            r.fixed.Set8(11 + c, c == 2 ? 1 : 0);
    at(35) = LearnableSkill(35, "Hard Lesson", 1, 2);
    for (SkillLevelRow& r : at(35))
        r.fixed.Set8(17, 2);
    at(36) = LearnableSkill(36, "Veteran", 1, 1); // equal required level to 21: kept after it
    // 37: the sample character's lasting blessing of four save points (code 41), counted in hours
    // so that a warp or a death keeps it; never listed to learn.
    at(37) = LearnableSkill(37, "Wayfarer's Blessing", 1, 0);
    SetAbilities(at(37), {41, 1});
    for (SkillLevelRow& r : at(37))
        r.fixed.Set16(8, 0).Set8(111, 1).Set16(59, 24);
    // Transformations: kind 90, the model number at bytes 114-115 per level.
    for (int id : {97, 127, 274, 275})
    {
        at(id) = LearnableSkill(id, "Shape " + std::to_string(id), 90, 0);
        for (int level = 1; level <= 9; ++level)
            at(id)[level - 1].fixed.Set16(8, 0).Set16(114, id * 10 + level);
    }
    // 173 garbles speech while it is an effect; 374 at level 8 carries a notice.
    at(173) = LearnableSkill(173, "Babble", 1, 0);
    for (SkillLevelRow& r : at(173))
        r.fixed.Set16(8, 0);
    at(374) = LearnableSkill(374, "Guardian", 1, 0);
    for (SkillLevelRow& r : at(374))
        r.fixed.Set16(8, 0);
}

// A combat skill of the skill handlers: its animation code, delivery, target kind, kind, effect
// style and parameter, cast time (250 ms units), cooldown (s), attribute and pool costs.
struct CombatSkill
{
    int id;
    const char* name;
    int animation, delivery, target, kind, style, param, cast, cooldown, attribute;
};

void SetCombatSkill(SkillRow& levels, const CombatSkill& c)
{
    for (int level = 1; level <= 9; ++level)
    {
        SkillLevelRow& r = levels[level - 1];
        r.name = c.name;
        r.fixed.Set8(3, c.animation).Set8(20, c.delivery).Set8(21, c.target).Set16(22, c.kind);
        r.fixed.Set8(44, c.cast).Set16(45, c.cooldown).Set8(49, c.attribute);
        r.fixed.Set8(56, c.style).Set8(57, c.param);
        r.fixed.Set16(70, 5 * level).Set16(72, 3 * level); // pool 1 and pool 2 costs
        // How a slot starts it (use kind at byte 48, aim code and aim target at bytes 50 and 52):
        // hostile skills go through the world's approach (7); a heal on another is sent at once
        // on a selected character (3); an aimed shot goes out at once on the monster (2, 90,
        // 101); the rest are sent without a target.
        const bool hostile = c.target == 1 || c.target == 3 || c.target == 5;
        if (c.id == 150)
            r.fixed.Set8(48, 2).Set16(50, 90).Set16(52, 101);
        else if (c.id == 90)
            r.fixed.Set8(48, 3);
        else if (hostile)
            r.fixed.Set8(48, 7);
    }
}

// The skills the skill handlers and the combat scenarios use, at the ids whose effects, sounds
// and projectiles the client's tables name: every delivery, target kind and effect style, the
// special kinds (22, 23, 74 to 76, 101, 126) and ids (38, 56, 162, 184).
void AddCombatSkills(std::vector<SkillRow>& skills)
{
    static constexpr CombatSkill kSkills[] = {
        {45, "Fire Bolt", 2, 3, 1, 1, 0, 0, 4, 10, 1},        // spell with a projectile
        {42, "Thunder Clap", 2, 4, 1, 1, 0, 0, 2, 6, 2},      // spell that lands at once
        {53, "Meteor Rain", 1, 3, 5, 1, 7, 6, 8, 30, 3},      // area spell with meteors
        {68, "Fire Storm", 2, 3, 1, 1, 1, 4, 6, 20, 1},       // spell of effect style 1
        {40, "Power Slash", 100, 1, 1, 1, 0, 0, 0, 8, 4},     // weapon skill
        {38, "Whirlwind", 102, 1, 1, 1, 0, 0, 0, 12, 4},      // spin
        {56, "Charge", 101, 1, 1, 1, 0, 0, 0, 15, 4},         // dash
        {150, "Piercing Shot", 0, 2, 1, 22, 0, 0, 0, 9, 3},   // ranged weapon skill of kind 22
        {162, "Crushing Blow", 104, 2, 3, 1, 7, 5, 0, 25, 3}, // weapon meteor
        {47, "Mend", 0, 0, 2, 1, 2, 0, 4, 5, 2},              // heal on self
        {90, "Healing Light", 0, 0, 2, 1, 0, 0, 4, 5, 2},     // heal on another
        {48, "Frost Ring", 0, 0, 4, 1, 7, 5, 4, 10, 2},       // area around the target
        {59, "Last Stand", 2, 3, 1, 23, 0, 0, 0, 60, 1},      // self-sacrifice
        {73, "Bind", 2, 3, 1, 74, 0, 0, 0, 20, 3},            // control state A
        {75, "Knock Back", 2, 3, 1, 75, 0, 0, 0, 20, 3},      // control state B
        {77, "Pull", 2, 3, 1, 76, 0, 0, 0, 20, 3},            // control state C
        {126, "Taunt", 2, 3, 1, 126, 0, 0, 0, 20, 3},         // selects the attacker
        {184, "Quake", 2, 3, 1, 1, 0, 0, 4, 20, 3},           // its own impact sound
        {152, "Cleave", 100, 1, 1, 101, 1, 0, 0, 8, 4},       // kind 101: no style-1 effects
    };
    for (const CombatSkill& c : kSkills)
        SetCombatSkill(skills[size_t(c.id - 1)], c);
}

// The skill sheet's tabs and rules: the combat skills on tabs 2 (weapon delivery) and 3, skills
// of every tab with required levels and points that grow with the level, a skill raised by two
// classes only, a level that cannot be learned, a passive skill, a skill needing level 12; the
// twelve skills of the skill tree and the element effects 109 and 359 to 362 named.
void AddSheetSkills(std::vector<SkillRow>& skills)
{
    auto at = [&skills](int id) -> SkillRow& { return skills[size_t(id - 1)]; };
    for (int id : {38, 40, 42, 45, 47, 48, 53, 56, 59, 68, 73, 75, 77, 90, 126, 150, 152, 162, 184})
        for (SkillLevelRow& r : at(id))
            r.fixed.Set8(19, r.fixed.bytes[20] == 1 || r.fixed.bytes[20] == 2 ? 2 : 3);
    struct SheetSkill
    {
        int id;
        const char* name;
        int tab, required, target;
    };
    static constexpr SheetSkill kSheetSkills[] = {
        {201, "Stone Skin", 2, 1, 0},      // passive: never pressed from the sheet
        {202, "Swift Strike", 2, 4, 1},    // classes 0 and 1 only; levels 6 and up not learnable
        {203, "Arcane Shield", 3, 2, 2},   // on tab 3
        {204, "Mountain Wrath", 4, 12, 1}, // listed from level 12 on
        {205, "Spirit Link", 4, 10, 2},    // on tab 4 at level 10
    };
    for (const SheetSkill& k : kSheetSkills)
    {
        at(k.id) = LearnableSkill(k.id, k.name, 1, k.required);
        for (int level = 1; level <= 9; ++level)
            at(k.id)[level - 1].fixed.Set8(19, k.tab).Set8(21, k.target).Set8(18, 1 + (level - 1) / 3);
    }
    for (int level = 1; level <= 9; ++level)
    {
        SkillLevelRow& r = at(202)[level - 1];
        for (int c = 0; c < 6; ++c)
            r.fixed.Set8(11 + c, c <= 1 ? 1 : 0);
        if (level >= 6)
            r.fixed.Set16(8, 0);
    }
    // The tree's skills, names of every width its fitting meets; not learnable from the list.
    static constexpr std::pair<int, const char*> kTreeSkills[] = {
        {145, "Guard"},
        {311, "Twin Fang Onslaught"},
        {150, "Piercing Shot"},
        {64, "Iron Will"},
        {104, "Rally"},
        {161, "Shadow Veil"},
        {61, "Hex"},
        {312, "Thousand Cuts"},
        {135, "Focus"},
        {313, "Eagle Eye of Dawn"},
        {79, "Sure Step"},
        {94, "Last Light"},
    };
    for (const auto& [id, name] : kTreeSkills)
        for (SkillLevelRow& r : at(id))
            r.name = name;
    static constexpr std::pair<int, const char*> kElementSkills[] = {
        {109, "Void Ward"}, {359, "Fire Ward"}, {360, "Water Ward"}, {361, "Earth Ward"}, {362, "Wind Ward"}};
    for (const auto& [id, name] : kElementSkills)
        for (SkillLevelRow& r : at(id))
            r.name = name;
}

} // namespace

// Items the icons and tooltips show: every atlas rule, every grade, gems of each element, a
// weapon and an armour with bonuses, each usability rule.
void AddInterfaceItems(ItemTable& types)
{
    // Gems 4..8: elements 1..4 and one without, each with a stat bonus; icons in the gem atlas.
    const char* gemNames[5] = {"Fire Gem", "Water Gem", "Earth Gem", "Wind Gem", "Clear Gem"};
    for (int i = 0; i < 5; ++i)
    {
        ItemRow& gem = types[29].emplace_back(MakeItem(30, 4 + i));
        gem.name = gemNames[i];
        gem.fixed.Set8(3, 10 + i).Set8(79, i < 4 ? i + 1 : 0).Set8(36, 1);
        gem.fixed.Set16(39, 3 + i).Set16(53 + 2 * i, 2 + i).Set8(34, 1);
        gem.fixed.Set16(4, 0).Set8(6, 2).Set16(16, 5 * (i + 1)); // gem flags shown on gems
    }
    // A weapon with every bonus and sockets; an armour with HP and a second defence.
    ItemRow& blade = types[0].emplace_back(MakeItem(1, 3));
    blade.name = "Runed Blade";
    blade.description = "A blade with {c2}runes{/c} along its edge.";
    blade.fixed.Set16(4, 5).Set8(31, 4).Set8(34, 3).Set8(36, 4).Set16(39, 40).Set16(41, 12);
    blade.fixed.Set16(53, 3).Set16(55, 2).Set8(65, 1).Set8(66, 7).Set8(79, 0);
    // A weapon the GM's "/item" describes with a grade, a use by two races, a mode, some classes
    // and a description ending in a line feed.
    ItemRow& sabre = types[0].emplace_back(MakeItem(1, 4));
    sabre.name = "Oath Sabre";
    sabre.description = "A sabre sworn to its bearer.\n";
    sabre.fixed.Set16(4, 12).Set8(6, 2).Set8(13, 1).Set8(31, 3).Set8(34, 2).Set16(18, 14);
    for (int c = 0; c < 6; ++c)
        sabre.fixed.Set8(7 + c, c % 2 == 0 ? 1 : 0);
    ItemRow& mail = types[15].emplace_back(MakeItem(16, 3));
    mail.name = "Scale Helm";
    mail.fixed.Set8(6, 6).Set8(35, 0).Set8(36, 3).Set16(43, 30).Set16(45, 12).Set16(47, 50).Set8(31, 7);
    // Armours the own character cannot use: a race rule and a high level.
    ItemRow& elven = types[15].emplace_back(MakeItem(16, 4));
    elven.name = "Elven Circlet";
    elven.fixed.Set8(6, 1).Set16(4, 90).Set8(35, 0);
    // The grades 0..15 on sixteen rings of type 22.
    for (int g = 0; g < 16; ++g)
    {
        ItemRow& ring = types[21].emplace_back(MakeItem(22, 3 + g));
        ring.name = "Ring of Grade " + std::to_string(g);
        ring.fixed.Set8(31, g).Set8(3, 20 + g);
    }
    // An icon of the high atlas on a 4-per-row type and one on an 8-per-row type.
    types[2][1].fixed.Set8(3, 101);
    types[26][1].fixed.Set8(3, 105);
    // A stack of potions (type 26 counts no icon count; type 25 has no records) and a stack of
    // type 38 arrows (16 per row, counted).
    types[37][0].name = "Arrow Bundle";
    types[37][0].fixed.Set8(3, 17);
}

namespace
{

// The item-use samples of UseSamples: level 0 (no level rule) unless the sample is about it.
void AddItemUseItems(ItemTable& types)
{
    types.resize(103);
    auto add = [&types](SampleItem at, const char* name) -> FixedBlock<81>&
    {
        std::vector<ItemRow>& records = types[at.type - 1u];
        while (records.size() < at.typeId)
            records.push_back(MakeItem(at.type, int(records.size()) + 1));
        ItemRow& r = records[at.typeId - 1u];
        r.name = name;
        r.fixed.Set16(4, 0).Set8(36, 0);
        return r.fixed;
    };
    using namespace UseSamples;
    add(FreeKind, "Field Ration").Set8(35, 20);
    add(StateExempt, "Calming Salts").Set8(32, 199);
    add(GemValued, "Gem Dust").Set16(47, 3);
    add(GroupTwenty, "Slow Tonic").Set8(31, 20);
    add(GroupPastLast, "Odd Tonic").Set8(31, 21);
    add(LevelTwentyOne, "Strong Tonic").Set16(4, 21);
    add(Summoning, "Summoning Horn").Set8(35, 31);
    add(BagsEmptied, "Bag Charm").Set8(35, 33);
    add(RemoteStorage, "Storage Key").Set8(35, 35);
    add(SavePoints, "Waystone").Set8(35, 39).Set16(20, 0x0204);
    add(SavePointsUnset, "Worn Waystone").Set8(35, 39).Set16(20, 0x0200);
    add(WindowTwenty, "Scroll of Kind 44").Set8(35, 44);
    add(WindowTwentyOne, "Scroll of Kind 45").Set8(35, 45);
    add(WindowTwentyTwo, "Scroll of Kind 50").Set8(35, 50);
    add(AimedPlain, "Blunt Dart").Set8(35, 41);
    add(MoveToMember, "Party Feather").Set8(35, 32);
    add(AimedAtCharacter, "Marking Dart").Set8(35, 41);
    add(AimedOfType102, "Tracing Dart").Set8(35, 41);
    add(MoveOfType103, "Union Feather").Set8(35, 32);
    for (int id = PendingUseFirst - 1; id <= PendingUseLast + 1; ++id)
        add({100, uint8_t(id)}, "Transformation Scroll");
    // Cells of their own past those of the plain records: the lapis catalysts' (type 100, sharing
    // the atlas) would draw them as stones.
    add(InventorySamples::RedPotion, "Red Potion").Set8(31, 1).Set8(3, 49);
    add(InventorySamples::BluePotion, "Blue Potion").Set8(31, 2).Set8(3, 50);
    add(InventorySamples::BoundToken, "Bound Token").Set8(65, 1);
    add(InventorySamples::LooksScroll, "Scroll of New Looks").Set8(35, 45).Set8(31, 0);
    add(InventorySamples::SealedToken, "Sealed Token").Set8(30, 1);
    add(InventorySamples::SaddleHorn, "Saddle Horn");
    add(InventorySamples::DisguiseMask, "Mask of the Other Side");
}

} // namespace

ItemTable SampleItemTable()
{
    ItemTable types(100);
    for (int type = 1; type <= 100; ++type)
        for (int typeId = 1; typeId <= 2; ++typeId)
            types[type - 1].push_back(MakeItem(type, typeId));

    // Type 25 keeps its place in the table without records.
    types[24].clear();
    // Usable items of type 26 in cooldown groups 1 to 3.
    for (int typeId = 1; typeId <= 3; ++typeId)
    {
        ItemRow& r = typeId <= 2 ? types[25][typeId - 1] : types[25].emplace_back(MakeItem(26, 3));
        r.name = "Potion " + std::to_string(typeId);
        r.fixed.Set8(31, typeId).Set8(36, 0);
    }
    // The potions stack up to 20: the shop sells them through its count dialog.
    for (ItemRow& r : types[25])
        r.fixed.Set16(18, 20);
    // Charms of type 42 for each race rule 0 to 6 (type ids 3 to 9).
    for (int rule = 0; rule <= 6; ++rule)
    {
        ItemRow& r = types[41].emplace_back(MakeItem(42, 3 + rule));
        r.name = "Race Charm " + std::to_string(rule);
        r.fixed.Set8(6, rule);
    }
    // Sale confirmation values 0, 1 and 2 (the low byte of bytes 77 and 78) on the type 5 pieces.
    types[4][0].fixed.Set16(77, 1);
    types[4][1].fixed.Set16(77, 2);
    // Gems: a grade and three bonus values each.
    for (int typeId = 1; typeId <= 2; ++typeId)
    {
        ItemRow& r = types[29][typeId - 1];
        r.name = typeId == 1 ? "Ruby" : "Sapphire";
        r.fixed.Set8(31, 30 + 20 * typeId).Set8(36, typeId);
        r.fixed.Set16(47, 5 * typeId).Set16(49, 3 * typeId).Set16(51, 2 * typeId);
    }
    // A timer charm lasting 60 seconds.
    types[41][0].fixed.Set8(31, 60);
    // Protective charms (kind 37): the second one also carries the value at bytes 28-29.
    for (int typeId = 1; typeId <= 2; ++typeId)
    {
        ItemRow& r = types[43][typeId - 1];
        r.name = typeId == 1 ? "Ward Charm" : "Greater Ward Charm";
        r.fixed.Set8(35, 37).Set16(28, typeId - 1);
    }
    // Race, class, grow and sex rules on the two armors of type 17.
    types[16][0].fixed.Set8(6, 0).Set8(35, 64);
    types[16][1].fixed.Set8(6, 5).Set8(13, 2).Set8(35, 65);
    for (int c = 0; c < 6; ++c)
        types[16][1].fixed.Set8(7 + c, c % 2);
    // The other race rules (1 to 4) and grow types (1 and 3) on the lower-body and glove pieces.
    types[17][0].fixed.Set8(6, 1).Set8(13, 1);
    types[17][1].fixed.Set8(6, 2).Set8(13, 3);
    types[18][0].fixed.Set8(6, 3);
    types[18][1].fixed.Set8(6, 4);
    // A gem that fills three sockets of the item it sits in.
    ItemRow& emerald = types[29].emplace_back(MakeItem(30, 3));
    emerald.name = "Emerald";
    emerald.fixed.Set8(31, 90).Set8(36, 3).Set16(47, 15).Set16(49, 9).Set16(51, 6);
    // A two-handed weapon, a bow and a staff.
    types[1][0].name = "Great Sword";
    types[10][0].name = "Long Bow";
    types[10][0].fixed.Set8(32, 12).Set8(34, 4);
    types[58][0].name = "Hunting Bow";
    types[0][0].name = "Short Sword";
    AddInterfaceItems(types);
    AddItemUseItems(types);
    AddCraftingItems(types);
    AddAuctionItems(types);
    AddRemakeItems(types);
    // Draughts of a type the slot bars use, in cooldown groups 1 and 2, for any level.
    for (int typeId = 1; typeId <= 2; ++typeId)
    {
        ItemRow& r = types[SlotSamples::HealingDraught.type - 1u][typeId - 1];
        r.name = typeId == 1 ? "Healing Draught" : "Mana Draught";
        r.fixed.Set16(4, 1).Set8(31, typeId).Set8(36, 0);
    }
    // Etin of type 43, ids 1 to 4 (worth 1, 10, 100 and 1000 guild points when donated): kind 94
    // leaves the storage without a fee, the guild warehouse does not take them, and they stack.
    types[42].clear();
    for (int typeId = 1; typeId <= 4; ++typeId)
    {
        ItemRow& r = types[42].emplace_back(MakeItem(43, typeId));
        r.name = "Etin " + std::to_string(typeId);
        r.fixed.Set8(35, 94).Set8(30, 1).Set16(18, 100);
    }
    return types;
}

std::vector<MonsterRow> SampleMonsters()
{
    static const char* const names[] = {"Field Rat",   "Forest Wolf",    "Cave Bat",  "Stone Golem",
                                        "Bandit",      "Orc Warrior",    "Fire Imp",  "Frost Wraith",
                                        "Swamp Troll", "Ancient Dragon", "Sand Wyrm", "Sky Titan"};
    std::vector<MonsterRow> monsters;
    for (int i = 0; i < 12; ++i)
    {
        MonsterRow r;
        r.name = names[i];
        r.fixed.Set16(0, 1 + 8 * i).Set16(2, 100 + i % 10).Set8(4, i % 5).Set32(5, 50u + 400u * i * i);
        // Size class (9) 0..11, body width (10), walk interval (12) and distance (16), run interval
        // (17) and distance (21), the attack variant mode (23). The frost wraith's walk interval
        // is 0: it is placed where the server says instead of walking.
        r.fixed.Set8(9, i).Set8(10, 2 + i % 4).Set32(12, i == 7 ? 0 : 3000).Set8(16, 5).Set32(17, 1500);
        r.fixed.Set8(21, 6 + i % 3).Set8(23, i % 4).Set8(25, 1).Set8(27, 2).Set16(29, i);
        monsters.push_back(r);
    }
    // Ids 2382 and 2383 are the two kinds without a hit reaction; the ids between are unused.
    monsters.resize(2382);
    for (const char* name : {"Stone Sentinel", "Crystal Sentinel"})
    {
        MonsterRow& r = monsters.emplace_back();
        r.name = name;
        r.fixed.Set16(0, 40).Set16(2, 60 + monsters.size() % 2).Set32(5, 5000).Set8(9, 4).Set8(10, 3);
        r.fixed.Set32(12, 4000).Set8(16, 4).Set32(17, 2000).Set8(21, 5).Set8(23, 1).Set8(25, 1).Set8(27, 2);
    }
    return monsters;
}

std::vector<SkillRow> SampleSkills()
{
    // Kinds the rules single out: 6, 74 to 76, 88, 90; others plain.
    static const int kinds[20] = {1, 1, 1, 1, 1, 6, 2, 3, 74, 75, 76, 88, 90, 1001, 2, 3, 4, 5, 7, 8};
    std::vector<SkillRow> skills;
    for (int id = 1; id <= 20; ++id)
    {
        SkillRow levels;
        for (int level = 1; level <= 9; ++level)
            levels[level - 1] = MakeSkillLevel(id, level, kinds[id - 1]);
        skills.push_back(levels);
    }
    // Skill 7: a protective effect (ability 46); skill 8: an effect counted in hours.
    for (SkillLevelRow& r : skills[6])
        r.fixed.Set8(87, 46).Set16(88, 1);
    for (SkillLevelRow& r : skills[7])
        r.fixed.Set8(111, 1);
    // Skills 3, 5 and 9 may be used inside a forbidding tactics zone (target types 2, 4 and 6).
    for (auto [id, target] : {std::pair{3, 2}, std::pair{5, 4}, std::pair{9, 6}})
        for (SkillLevelRow& r : skills[size_t(id - 1)])
            r.fixed.Set8(21, target);
    // Skill 15: a passive stat bonus.
    for (int level = 1; level <= 9; ++level)
        skills[14][level - 1].fixed.Set8(21, 0).Set8(87, 4).Set16(88, level);
    AddStatSkills(skills);
    AddCombatSkills(skills);
    AddSheetSkills(skills);
    // Effects party and raid members show: a helpful one and a harmful one (kind byte 3, drawn
    // with the pulsing overlay).
    for (auto [id, name, kind] : {std::tuple{60, "Guard Aura", 1}, std::tuple{61, "Hex", 3}})
        for (SkillLevelRow& r : skills[size_t(id - 1)])
        {
            r.name = name;
            r.fixed.Set8(21, kind);
        }
    return skills;
}

std::vector<SkillRow> SampleNpcSkills()
{
    std::vector<SkillRow> skills;
    for (int id = 1; id <= 5; ++id)
    {
        SkillRow levels;
        for (int level = 1; level <= 9; ++level)
        {
            levels[level - 1] = MakeSkillLevel(id, level, 1);
            levels[level - 1].name = "Monster Skill " + std::to_string(id);
            levels[level - 1].fixed.Set16(4, id); // the player skill whose effects it borrows
        }
        skills.push_back(levels);
    }
    // Monster skills borrowing the combat skills' effects: a bolt with a projectile, a blow the
    // attack motion delivers, a heal of the monster itself, a self-sacrifice, a pull, a blow of kind
    // 88 (the special motion), and 415, whose projectile starts at its target.
    static constexpr CombatSkill kMonsterSkills[] = {
        {6, "Venom Bolt", 2, 3, 1, 1, 0, 0, 0, 0, 1},  {7, "Crushing Bite", 0, 1, 1, 1, 0, 0, 0, 0, 4},
        {8, "Regenerate", 0, 0, 4, 1, 0, 0, 0, 0, 2},  {9, "Burst", 0, 3, 1, 23, 0, 0, 0, 0, 1},
        {10, "Drag", 0, 3, 1, 76, 0, 0, 0, 0, 3},      {11, "Frenzy", 0, 1, 1, 88, 0, 0, 0, 0, 4},
        {415, "Soul Lance", 2, 3, 1, 1, 0, 0, 0, 0, 1}};
    static constexpr int kVisuals[] = {45, 40, 90, 59, 77, 40, 45};
    for (size_t i = 0; i < std::size(kMonsterSkills); ++i)
    {
        const CombatSkill& c = kMonsterSkills[i];
        if (skills.size() < size_t(c.id))
            skills.resize(size_t(c.id));
        SkillRow& levels = skills[size_t(c.id - 1)];
        for (int level = 1; level <= 9; ++level)
            levels[level - 1] = MakeSkillLevel(c.id, level, c.kind);
        SetCombatSkill(levels, c);
        for (SkillLevelRow& r : levels)
            r.fixed.Set16(4, kVisuals[i]);
    }
    return skills;
}

std::vector<CashRow> SampleCashProducts()
{
    std::vector<CashRow> products;
    for (int i = 0; i < 6; ++i)
    {
        CashRow r;
        r.valueA = 100 + i;
        r.category = 1 + i % 5; // 5 lands on the last page
        r.valueC = 10 * (i + 1);
        r.valueD = 1;
        r.itemCodes[0] = 26 * 1000 + 1;
        r.itemCounts[0] = static_cast<uint8_t>(5 * (i + 1));
        if (i % 2)
        {
            r.itemCodes[1] = 30 * 1000 + 1;
            r.itemCounts[1] = 1;
        }
        r.name = "Mall Pack " + std::to_string(i + 1);
        r.key = "PACK" + std::to_string(i + 1);
        r.text3 = "Sample product";
        products.push_back(r);
    }
    // The item mall's first tab filled past its 300 (the last one is not listed) and a product of
    // tab 0, which no tab lists.
    for (int i = 0; i < 300; ++i)
    {
        CashRow r;
        r.valueA = 200 + i;
        r.category = i == 299 ? 0 : 1;
        r.valueC = 1 + i % 40;
        r.valueD = 10 + i;
        r.itemCodes[0] = 26 * 1000 + 1;
        r.itemCounts[0] = 1;
        r.name = "Bulk Pack " + std::to_string(i + 1);
        r.key = "BULK" + std::to_string(i + 1);
        r.text3 = "A bulk product";
        products.push_back(r);
    }
    return products;
}

NpcQuestTable SampleNpcQuests()
{
    NpcQuestTable t;
    for (int id = 1; id <= 3; ++id)
    {
        NpcRow r;
        r.kind = 1;
        r.id = static_cast<uint16_t>(id);
        r.value = static_cast<uint8_t>(id);
        r.values = {1u, 50u, 2000u, 10u + id};
        r.name = "Merchant " + std::to_string(id);
        r.description = "Buys and sells.";
        for (int k = 1; k <= 5; ++k)
            r.goods.push_back({static_cast<uint8_t>(k + id), 1});
        if (id == 1)
        {
            r.questList1 = {1, 2};
            r.goods.push_back({26, 1}); // potions, a stack bought through the count dialog
        }
        t.byKind[1].push_back(r);
    }
    for (int id = 1; id <= 2; ++id)
    {
        NpcRow r;
        r.kind = 2;
        r.id = static_cast<uint16_t>(id);
        r.values = {static_cast<uint32_t>(id - 1), 0u, 0u, 20u + id};
        r.name = "Gate Keeper " + std::to_string(id);
        r.description = "Sends travellers on their way.";
        for (int d = 0; d < 3; ++d)
        {
            r.destinations[d].value = static_cast<uint16_t>(1 + d);
            r.destinations[d].values = {100u * (d + 1), 64u, 64u};
            r.destinations[d].text = "Town " + std::to_string(d + 1);
            r.destinations[d].value2 = 500u * (d + 1);
        }
        if (id == 1)
        {
            r.destinations[2].value = kGuildWarMapId;
            r.destinations[2].text = kGuildWarMapName;
        }
        t.byKind[2].push_back(r);
    }
    for (int kind = 3; kind <= 13; ++kind)
    {
        NpcRow r;
        r.kind = static_cast<uint8_t>(kind);
        r.id = 1;
        r.values = {0u, 0u, 0u, 30u + kind};
        r.name = "Keeper " + std::to_string(kind);
        r.description = "Offers a service.";
        if (kind == 3)
            r.questList1 = {3};
        t.byKind[kind].push_back(r);
    }
    t.questLists.push_back({1 * 256 + 1, {std::vector<uint16_t>{1, 2}, std::vector<uint16_t>{1}}});
    t.questLists.push_back({3 * 256 + 1, {std::vector<uint16_t>{3}, std::vector<uint16_t>{}}});

    // Each quest's name and the summary the quest log shows beside it.
    static const char* const names[][2] = {
        {"Rats in the Cellar", "Rats eat the merchant's grain. Kill three Field Rats in his cellar, then "
                               "talk to him again for your pay."},
        {"Potions for the Apprentice", "The merchant's apprentice is hurt. Bring the merchant two of the "
                                       "potions he paid you with."},
        {"The Lost Ring", "Help the keeper find what was lost: five finds are needed."},
        {"Golem Core", "A strange item starts this quest; carry it and two more to finish it."},
        {"Dragon Hunt", "Hunt the beasts of the caves: ten kills are needed."},
    };
    for (int id = 1; id <= 5; ++id)
    {
        QuestRow q;
        q.id = static_cast<uint16_t>(id);
        q.name = names[id - 1][0];
        q.summary = names[id - 1][1];
        q.fixed.Set16(0, 1 + 10 * (id - 1)).Set16(2, id == 5 ? 60 : 10 * id + 5);
        q.fixed.Set8(69, 26).Set8(70, 1).Set8(71, static_cast<uint8_t>(id)); // one required item
        q.results[0].Set16(0, 100 * id).Set32(5, 1000u * id);
        for (int k = 0; k < 7; ++k)
            q.texts[k] = "Quest " + std::to_string(id) + " text " + std::to_string(k + 1);
        t.quests.push_back(q);
    }
    return t;
}

std::vector<KillRankRow> SampleKillRanks()
{
    std::vector<KillRankRow> ranks;
    static const uint32_t thresholds[5] = {1, 50, 300, 1000, 5000};
    for (int faction = 0; faction < 2; ++faction)
    {
        for (int i = 0; i < 5; ++i)
        {
            KillRankRow r;
            r.faction = static_cast<uint8_t>(faction);
            r.threshold = thresholds[i];
            r.rankValue = static_cast<uint16_t>(i + 1);
            r.bonuses[0] = {1, static_cast<uint16_t>(2 * (i + 1))};
            r.bonuses[1] = {static_cast<uint8_t>(2 + i), 5};
            // Code 24 fills the last column, the lapis rate bonus.
            r.bonuses[2] = {24, static_cast<uint16_t>(i)};
            ranks.push_back(r);
        }
    }
    return ranks;
}

GuildHouseTable SampleGuildHouse()
{
    GuildHouseTable t;
    t.ignored = 1;
    t.valueA = 1;
    t.valueB = 1;
    static const uint16_t codes[8] = {2, 257, 513, 769, 6, 0, 3, 1025};
    static const int levels[8] = {4, 4, 4, 4, 6, 4, 6, 4};
    static const uint8_t values16[8] = {24, 19, 53, 247, 248, 178, 233, 192};
    int n = 0;
    for (int c = 0; c < 8; ++c)
    {
        for (int level = 0; level < levels[c]; ++level, ++n)
        {
            GuildHouseRow& r = t.npcs[n];
            r.npcCode = codes[c];
            r.level = static_cast<uint8_t>(level);
            r.maxRankPlace = c >= 5 ? 14 : 30;
            r.percent = static_cast<uint8_t>(5 * (level + 1));
            r.valueA = static_cast<uint8_t>(level / 2);
            r.valueB = static_cast<uint8_t>(10 * level);
            r.costA = static_cast<uint16_t>(500 * level);
            r.costB = static_cast<uint16_t>(100 * level);
            r.value16 = values16[c];
            r.textId = static_cast<uint16_t>(8011 + c);
        }
    }
    // NPC 2, 257, 513, 769: two triples of facility maps each.
    t.facilityMaps = {37,  38,  39,  41,  42,  43,  196, 198, 197, 207, 209, 208,
                      200, 201, 202, 210, 212, 213, 220, 221, 222, 223, 224, 225};
    return t;
}

void WriteGameTables(DataFolder& folder)
{
    folder.AddMember("data/Item/item.SData", EncodeSData(ItemBody(SampleItemTable())));
    folder.AddMember("data/Monster/Monster.SData", EncodeSData(MonsterBody(SampleMonsters())));
    folder.AddMember("data/Character/Skill.SData", EncodeSData(SkillBody(SampleSkills())));
    folder.AddMember("data/Monster/NpcSkill.SData", EncodeSData(SkillBody(SampleNpcSkills())));
    folder.AddMember("data/Cash.SData", EncodeSData(CashBody(SampleCashProducts())));
    folder.AddMember("data/NPC/NpcQuest.SData", EncodeSData(NpcQuestBody(SampleNpcQuests())));
    folder.AddMember("data/Character/KillStatus.SData", EncodeSData(KillStatusBody(SampleKillRanks())));
    // The program opens "data/Npc/GuildHouse.SData"; names match without regard to case, and one
    // folder spelling keeps both NPC files in one index folder.
    folder.AddMember("data/NPC/GuildHouse.SData", GuildHouseFileBytes(SampleGuildHouse()));
}

} // namespace mkdata
