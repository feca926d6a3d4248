// Skill abilities in the derived stats, the active effects and the learnable-skill list.
#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/GameTablesWriter.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{

void LoadSkillRows(CPlayerData& pd, const std::vector<mkdata::SkillRow>& skills)
{
    // The rows are serialised by mkdata and parsed back into GameTables, just as real table data
    // would be.
    const std::string body = mkdata::SkillBody(skills);
    ASSERT_TRUE(pd.GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

// Every sum and flag the abilities touch, by name.
std::map<std::string, int64_t> StatSums(const CPlayerData& pd)
{
    // The values are copied into a map so that a whole set can be compared in one EXPECT_EQ.
    // int64_t holds both the negative sums and the flags.
    return {{"STR", pd.BonusSTR},           {"REC", pd.BonusREC},
            {"INT", pd.BonusINT},           {"WIS", pd.BonusWIS},
            {"DEX", pd.BonusDEX},           {"LUC", pd.BonusLUC},
            {"attack", pd.AttackBonus},     {"ranged", pd.RangedAttackBonus},
            {"magic", pd.MagicAttackBonus}, {"defense", pd.DefenseBonus},
            {"27", pd.Ability27Bonus},      {"resist", pd.MagicResistBonus},
            {"15", pd.Ability15Bonus},      {"19", pd.Ability19Bonus},
            {"noWear", pd.NoWeaponWear},    {"remote", pd.RemoteStorageMode},
            {"42", pd.Ability42Count},      {"garble", pd.SpeechGarble}};
}

// What one ability adds, written out from the code table on its own.
void ExpectAbility(std::map<std::string, int64_t>& sums, int code, int64_t amount)
{
    // Code 49 adds to all six base stats. Codes 15 and 19 are handled by the test itself, and any
    // code not listed adds nothing.
    static const std::map<int, std::vector<std::string>> members = {
        {4, {"STR"}},
        {5, {"REC"}},
        {6, {"INT"}},
        {7, {"WIS"}},
        {8, {"DEX"}},
        {9, {"LUC"}},
        {49, {"STR", "REC", "INT", "WIS", "DEX", "LUC"}},
        {23, {"attack"}},
        {24, {"ranged"}},
        {25, {"magic"}},
        {26, {"defense"}},
        {27, {"27"}},
        {28, {"resist"}}};
    auto it = members.find(code);
    if (it != members.end())
        for (const std::string& m : it->second)
            sums[m] += amount;
}

TEST(PlayerDataSkillsTest, RandomRecordsAddAndRemoveSymmetrically)
{
    std::mt19937 random(105);
    // Codes 0 and 11 are included as codes that change no sum.
    const int codes[] = {4, 5, 6, 7, 8, 9, 49, 23, 24, 25, 26, 27, 28, 15, 19, 0, 11};
    // Kinds 4 and 82 add the amounts, 62 subtracts them, and 91 subtracts the first and adds the
    // other two. Kind 1 changes nothing, since its sign is 0.
    const int kinds[] = {4, 82, 62, 91, 1};
    std::vector<mkdata::SkillRow> skills = mkdata::SampleSkills();
    for (int round = 0; round < 60; ++round)
    {
        const int kind = kinds[random() % 5];
        int code[3], amount[3];
        for (int i = 0; i < 3; ++i)
        {
            code[i] = codes[random() % std::size(codes)];
            amount[i] = int(random() % 2000);
        }
        // skills[20] holds skill 21, since rows are indexed by id minus one. Every level row gets
        // the same kind, type and three abilities, each a code at byte 87 + 3i followed by a
        // 16-bit amount.
        for (mkdata::SkillLevelRow& r : skills[20])
        {
            // Skill types 0 and 1 in turn: either gives back what it took.
            r.fixed.Set16(22, kind).Set8(21, round % 2);
            for (int i = 0; i < 3; ++i)
                r.fixed.Set8(87 + 3 * i, code[i]).Set16(88 + 3 * i, amount[i]);
        }
        CPlayerData pd;
        LoadSkillRows(pd, skills);
        // The nonzero start shows that abilities add to the current sum and do not overwrite it.
        pd.BonusDEX = 7; // sums start anywhere
        std::map<std::string, int64_t> expected = StatSums(pd);
        for (int i = 0; i < 3; ++i)
        {
            // Example: kind 91 with codes 4, 23 and 49 and amounts 10, 20, 30 gives STR -10,
            // attack +20, and +30 on all six base stats.
            int sign = kind == 4 || kind == 82 ? 1 : kind == 62 ? -1 : kind == 91 ? (i == 0 ? -1 : 1) : 0;
            ExpectAbility(expected, code[i], sign * amount[i]);
            // Codes 15 and 19 add their amount whatever the kind, and the sum is kept as a 16-bit
            // value.
            if (code[i] == 15)
                expected["15"] = int16_t(expected["15"] + amount[i]);
            if (code[i] == 19)
                expected["19"] = int16_t(expected["19"] + amount[i]);
        }
        const std::map<std::string, int64_t> before = StatSums(pd);
        // Add takes the learned flag first and Remove takes it last. In both calls it is false
        // here.
        pd.AddSkillEffectStats(false, 21, 1);
        EXPECT_EQ(StatSums(pd), expected) << "round " << round << " kind " << kind;
        pd.RemoveSkillEffectStats(21, 1, false);
        // Removing must restore the snapshot exactly, so every sum an ability changed is given
        // back by the same amount.
        EXPECT_EQ(StatSums(pd), before) << "round " << round << " kind " << kind;
    }
}

TEST(PlayerDataSkillsTest, SampleSkillsAndTheirEdgeCases)
{
    CPlayerData pd;
    LoadSkillRows(pd, mkdata::SampleSkills());
    // 23: kind 62, code 49 amount 5 at level 1.
    pd.AddSkillEffectStats(false, 23, 1);
    // Code 49 moves all six stats by -5; LUC stands in for them here.
    EXPECT_EQ(pd.BonusLUC, -5);
    pd.RemoveSkillEffectStats(23, 1, false);
    EXPECT_EQ(pd.BonusLUC, 0);
    // 24: kind 91, STR -10, attack +20.
    pd.AddSkillEffectStats(false, 24, 1);
    EXPECT_EQ(pd.BonusSTR, -10);
    EXPECT_EQ(pd.AttackBonus, 20);
    pd.RemoveSkillEffectStats(24, 1, false);
    // Every sum and flag is back to a fresh CPlayerData's values.
    EXPECT_EQ(StatSums(pd), StatSums(CPlayerData()));
    // A learned-list call for kind 6 changes nothing; as an effect it garbles nothing either.
    pd.AddSkillEffectStats(true, 31, 1);
    EXPECT_EQ(pd.BonusSTR, 0);
    // Code 15 of a type-0 record is taken back as it was given: learned and forgotten three times
    // (a skill reset each time), the sum does not grow.
    for (int round = 0; round < 3; ++round)
    {
        pd.AddSkillEffectStats(true, 21, 1);
        // Learning adds 2 and forgetting takes back exactly 2, so three rounds end at 0 and not at
        // a growing sum.
        EXPECT_EQ(pd.Ability15Bonus, 2) << "round " << round;
        pd.RemoveSkillEffectStats(21, 1, true);
        EXPECT_EQ(pd.Ability15Bonus, 0) << "round " << round;
    }
    EXPECT_EQ(pd.BonusSTR, 0);
    // 173 garbles speech as an effect, not as a learned skill; any removal ends it.
    pd.AddSkillEffectStats(true, 173, 1);
    EXPECT_EQ(pd.SpeechGarble, 0);
    pd.AddSkillEffectStats(false, 173, 1);
    EXPECT_EQ(pd.SpeechGarble, 3);
    // Removal with the learned flag set still clears the garble that an effect started.
    pd.RemoveSkillEffectStats(173, 1, true);
    EXPECT_EQ(pd.SpeechGarble, 0);
}

TEST(PlayerDataSkillsTest, FlagsOfTheFirstAbility)
{
    CPlayerData pd;
    LoadSkillRows(pd, mkdata::SampleSkills());
    // Each trailing number is the code of that skill's first ability.
    pd.AddSkillEffectStats(false, 25, 1); // 36
    EXPECT_EQ(pd.NoWeaponWear, 1);
    pd.RemoveSkillEffectStats(25, 1, false);
    EXPECT_EQ(pd.NoWeaponWear, 0);

    pd.RemoteStorageMode = 2;
    // The effect only sets RemoteStorageMode to 1 when it is 0; the 2 already there stays.
    pd.AddSkillEffectStats(false, 26, 1); // 39 leaves a mode already set
    EXPECT_EQ(pd.RemoteStorageMode, 2);
    PendingUiRequest = UiRequest::Storage;
    // Removing it while the mode is 2 cancels a pending storage request and resets the mode to 0.
    pd.RemoveSkillEffectStats(26, 1, false);
    EXPECT_EQ(PendingUiRequest, UiRequest::None) << "the remote storage request goes with the effect";
    EXPECT_EQ(pd.RemoteStorageMode, 0);
    pd.AddSkillEffectStats(false, 26, 1);
    EXPECT_EQ(pd.RemoteStorageMode, 1);
    PendingUiRequest = UiRequest::Storage;
    pd.RemoveSkillEffectStats(26, 1, false);
    // When the effect itself set the mode to 1, removing it leaves the request in place.
    EXPECT_EQ(PendingUiRequest, UiRequest::Storage) << "mode 1 keeps the request";
    PendingUiRequest = UiRequest::None;

    pd.AddSkillEffectStats(false, 27, 1); // 42
    pd.AddSkillEffectStats(false, 28, 1); // 43
    // Codes 42 and 43 both count into Ability42Count.
    EXPECT_EQ(pd.Ability42Count, 2);
    pd.RemoveSkillEffectStats(27, 1, false);
    pd.RemoveSkillEffectStats(28, 1, false);
    // The second removal of 28 finds the count at 0 and leaves it there.
    pd.RemoveSkillEffectStats(28, 1, false);
    EXPECT_EQ(pd.Ability42Count, 0) << "never below 0";

    // Kinds 90 and 88 end the own transformation and stealth through the hooks.
    std::vector<std::string> calls;
    pd.Hooks.EndOwnTransformation = [&] { calls.push_back("end"); };
    pd.Hooks.ShowOwnCharacter = [&] { calls.push_back("show"); };
    // The hooks are called in removal order, so the expected list also checks that order.
    pd.RemoveSkillEffectStats(97, 1, false);
    pd.RemoveSkillEffectStats(12, 1, false); // sample skill 12 is of kind 88
    EXPECT_EQ(calls, (std::vector<std::string>{"end", "show"}));
}

// The effect is recorded in ActiveEffects under key and its stats are applied, which is the state
// that EvaluateActiveEffects and RemoveAllEffectStats read back.
SETSKILL_DATA* StartEffect(CPlayerData& pd, uint32_t key, uint16_t skill, uint8_t level)
{
    auto* e = new SETSKILL_DATA{};
    e->Key = key, e->SkillId = skill, e->Level = level;
    pd.ActiveEffects.Insert(key, e);
    pd.AddSkillEffectStats(false, skill, level);
    return e;
}

TEST(PlayerDataSkillsTest, SavePointsFromEffectsOnlyWithTheFeature)
{
    testkit::FakeGlobalDefine features;
    CPlayerData pd;
    testkit::ScopedFeatureTable installed(&features);
    LoadSkillRows(pd, mkdata::SampleSkills());
    struct Case
    {
        std::vector<uint16_t> skills;
        uint8_t count;
    };
    // With no effect the count is 1, with skill 29 it is 2, and with 27 or 30 it is 4; with both
    // 29 and 30 the larger, 4, wins. Skill 28 gives 1, the same as none.
    const Case cases[] = {{{}, 1}, {{29}, 2}, {{30}, 4}, {{27}, 4}, {{28}, 1}, {{29, 30}, 4}};
    for (const Case& c : cases)
    {
        pd.ActiveEffects.RemoveAll();
        uint32_t key = 1;
        for (uint16_t s : c.skills)
            StartEffect(pd, key++, s, 1);
        // The 9 shows whether the evaluation wrote anything at all.
        pd.SavePointCount = 9;
        pd.EvaluateActiveEffects();
        EXPECT_EQ(pd.SavePointCount, 9) << "feature 30 off";
        features.Set(30, true);
        pd.EvaluateActiveEffects();
        EXPECT_EQ(pd.SavePointCount, c.count);
        // The feature is switched off again so that the next case's first check sees it off.
        features.Set(30, false);
    }
}

TEST(PlayerDataSkillsTest, RemoveAllEffectStatsKeepsHourEffectsAndProtectedSkills)
{
    CPlayerData pd;
    LoadSkillRows(pd, mkdata::SampleSkills());
    StartEffect(pd, 1, 21, 1);  // STR +3
    StartEffect(pd, 2, 32, 1);  // counted in hours: REC +1
    StartEffect(pd, 3, 374, 1); // above 200
    StartEffect(pd, 4, 24, 1);  // STR -10
    bool protectedDuel = true;
    pd.Hooks.IsDuelProtected = [&] { return protectedDuel; };
    // With the duel protected, skill 374 (above 200) is kept, and so is the hour-counted effect.
    // Skills 21 and 24 go, so STR returns from -7 to 0 while the REC +1 stays.
    pd.RemoveAllEffectStats();
    EXPECT_EQ(pd.ActiveEffects.GetCount(), 2);
    EXPECT_NE(pd.ActiveEffects.Lookup(2), nullptr);
    EXPECT_NE(pd.ActiveEffects.Lookup(3), nullptr);
    EXPECT_EQ(pd.BonusSTR, 0);
    EXPECT_EQ(pd.BonusREC, 1);
    protectedDuel = false;
    // Unprotected, the effect above 200 goes too; a third call still keeps the hour effect.
    pd.RemoveAllEffectStats();
    EXPECT_EQ(pd.ActiveEffects.GetCount(), 1);
    pd.RemoveAllEffectStats();
    EXPECT_EQ(pd.ActiveEffects.GetCount(), 1) << "only the hour effect is left";
}

TEST(PlayerDataSkillsTest, ProtectiveEffectOrItem)
{
    CPlayerData pd;
    LoadSkillRows(pd, mkdata::SampleSkills());
    const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
    ASSERT_TRUE(pd.GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(items.data()), items.size()));
    int marked = 0;
    pd.Hooks.SetDuelProtected = [&] { ++marked; };
    // With no charm in the bags, 0 comes back and the hook is not called.
    EXPECT_EQ(pd.FindSpecialEffectItem(), 0);
    // The sample charms of kind 37: type 44 id 1 without, id 2 with the value at bytes 28-29.
    pd.Bags[2][3].Type = 44, pd.Bags[2][3].TypeId = 2;
    EXPECT_EQ(pd.FindSpecialEffectItem(), 2);
    pd.Bags[1][0].Type = 44, pd.Bags[1][0].TypeId = 1;
    // Bag 1 is searched before bag 2, so the charm there is found first.
    EXPECT_EQ(pd.FindSpecialEffectItem(), 1) << "the first item in bag order";
    StartEffect(pd, 1, 7, 1); // ability 46
    EXPECT_EQ(pd.FindSpecialEffectItem(), 0);
    // Skill 7's ability 46 counts as protection: the item search gives 0 and marks the duel once.
    // The earlier item results did not mark it.
    EXPECT_EQ(marked, 1);
}

// The script takes the table file, race, class and grow. Rules 0 to 5 limit races; rules 6 and 7
// allow any race. Grow 0 needs requirement 0, grow 1 needs at most 1, grow 2 anything but 3, and
// grow 3 allows all. Learned skills keep their order. Other skills are skipped if their key is 0,
// or if race or grow fails, or if the class is 5 or less and its bit is clear. The rest go after
// equal keys. Example: with learned keys [2, 4], a new key 2 goes between them.
constexpr const char* kSkillListOracle = R"PY(
import bisect, sys
race, cls, grow = (int(v) for v in sys.argv[2:5])
def race_ok(rule):
    return {0: race == 0, 1: race == 1, 2: race in (0, 1), 3: race == 3, 4: race == 2, 5: race in (2, 3)}.get(rule, True)
def grow_ok(required):
    return {0: required == 0, 1: required <= 1, 2: required != 3}.get(grow, True)
skills = [[int(v) for v in line.split()] for line in open(sys.argv[1])]  # id key race classbits grow learned
keys = {s[0]: s[1] for s in skills}
order = [s[0] for s in skills if s[5]]  # the learned ones, already in order
for sid, key, rule, bits, need, learned in skills:
    if learned or key == 0 or not race_ok(rule) or not grow_ok(need):
        continue
    if cls <= 5 and not (bits >> cls) & 1:
        continue
    order.insert(bisect.bisect_right([keys[i] for i in order], key), sid)
print(" ".join(str(i) for i in order))
)PY";

TEST(PlayerDataSkillsTest, RebuildSkillListOrdersLikeBisect)
{
    std::mt19937 random(106);
    testkit::TempDir dir;
    for (int round = 0; round < 10; ++round)
    {
        std::vector<mkdata::SkillRow> skills = mkdata::SampleSkills();
        // Only the first 60 skills are kept, so ids 1 to 60 cover the whole table.
        skills.resize(60);
        CPlayerData pd;
        pd.Race = uint8_t(random() % 4);
        pd.Class = uint8_t(random() % 7);
        pd.Grow = uint8_t(random() % 4);
        std::ostringstream table;
        std::vector<std::pair<uint16_t, int>> learned; // id, key, in key order
        for (int id = 1; id <= 60; ++id)
        {
            const int key = int(random() % 6), rule = int(random() % 8), need = int(random() % 4);
            int bits = 0;
            for (mkdata::SkillLevelRow& r : skills[id - 1])
            {
                // Byte 8 holds the 16-bit key, byte 10 the race rule and byte 17 the grow
                // requirement. Bytes 11 to 16 hold one class flag each and are cleared first.
                r.fixed.Set16(8, key).Set8(10, rule).Set8(17, need);
                for (int c = 0; c < 6; ++c)
                    r.fixed.Set8(11 + c, 0);
            }
            for (int c = 0; c < 6; ++c)
                if (random() % 2)
                {
                    bits |= 1 << c;
                    for (mkdata::SkillLevelRow& r : skills[id - 1])
                        r.fixed.Set8(11 + c, 1);
                }
            // Only skills with a nonzero key are learned, about one in five.
            const bool isLearned = key != 0 && random() % 5 == 0;
            if (isLearned)
                learned.emplace_back(uint16_t(id), key);
            table << id << " " << key << " " << rule << " " << bits << " " << need << " " << isLearned
                  << "\n";
        }
        LoadSkillRows(pd, skills);
        // The sort is stable, so learned skills are added in key order and equal keys keep their
        // id order, which is the order the script takes as given.
        std::stable_sort(learned.begin(), learned.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [id, key] : learned)
            pd.AddSkill(new SKILL_DATA{0, id, 2, 0, 0, 0});
        pd.RebuildSkillList();
        const int count = pd.Skills.GetCount();
        // A second rebuild must not add entries, the placeholder included.
        pd.RebuildSkillList();
        EXPECT_EQ(pd.Skills.GetCount(), count) << "no second placeholder";

        // The oracle reads the learned skills in key order.
        std::ostringstream sorted;
        std::map<int, std::string> lines;
        std::istringstream in(table.str());
        for (std::string line; std::getline(in, line);)
            lines[std::stoi(line)] = line;
        for (const auto& [id, key] : learned)
            sorted << lines[id] << "\n";
        // isLearned was written as 0 or 1, so a final '0' picks out the unlearned lines, still in
        // id order.
        for (const auto& [id, line] : lines)
            if (line.back() == '0')
                sorted << line << "\n";
        dir.Write("skills.txt", sorted.str());
        std::string got;
        for (int i = 0; i < pd.Skills.GetCount(); ++i)
            got += (i ? " " : "") + std::to_string(pd.Skills.GetAt(i)->SkillId);
        const std::string expected = testkit::RunPython(dir, "oracle.py", kSkillListOracle,
                                                        {dir.File("skills.txt"), std::to_string(pd.Race),
                                                         std::to_string(pd.Class), std::to_string(pd.Grow)});
        // The script's print ends the line with a newline, hence the added "\n".
        EXPECT_EQ(got + "\n", expected) << "round " << round;
        for (int i = 0; i < pd.Skills.GetCount(); ++i)
        {
            const SKILL_DATA* s = pd.Skills.GetAt(i);
            if (s->Level == 1)
            {
                // Each entry at Level 1 is expected to have Slot 255.
                EXPECT_EQ(s->Slot, 255);
            }
        }
    }
}

TEST(PlayerDataSkillsTest, LearnableSkillsAnnounced)
{
    // Message 493 is the template, with <p> replaced by the skill name. The hook prefixes each
    // printed text with its message type, 3 here.
    testkit::SysMsgStub messages{{493, "<p> can be learned."}};
    CPlayerData pd;
    LoadSkillRows(pd, mkdata::SampleSkills());
    std::vector<std::string> printed;
    testkit::MessageLogHook printHook;
    printHook = [&](const char* text, int32_t type) { printed.push_back(std::to_string(type) + text); };
    pd.Race = 0, pd.Class = 1, pd.Grow = 1;
    pd.RebuildSkillList();
    pd.Level = 3; // Blessing (22) level 1 needs 3, as does Battle Cry (21) level 2
    pd.NotifyLearnableSkills();
    // Battle Cry is not announced yet, since its level 2 needs level 1 learned first.
    EXPECT_EQ(printed, (std::vector<std::string>{"3Blessing can be learned."}));
    printed.clear();
    // Slot 0 marks skill 21 as learned, so its next level is announced too, making two messages.
    pd.Skills.GetAt(pd.FindSkillIndex(21))->Slot = 0; // learned at level 1: level 2 is next
    pd.NotifyLearnableSkills();
    EXPECT_EQ(printed.size(), 2u);
}

} // namespace
