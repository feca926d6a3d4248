#include "tools/mkdata/SoundWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "tools/mkdata/ByteWriter.h"

namespace mkdata
{

namespace
{

constexpr uint32_t kToneRate = 22050;

// The effects of data/sound the sample run plays: the interface, the own character's steps on each
// ground, swimming, readying and attacks, the damage cries of each race and sex, the skills, the
// monsters' hits, the effects' sounds, and the sounds the sample's maps and models name.
const char* const kEffects[] = {
    "ui_button001.wav", "ui_login001.wav",    "ui_window.wav",     "ch_walke001.wav",     "ch_walke002.wav",
    "ch_walke003.wav",  "ch_walkg001.wav",    "ch_walkg002.wav",   "ch_walkg003.wav",     "ch_walks001.wav",
    "ch_walks002.wav",  "ch_walks003.wav",    "ch_walkw001.wav",   "ch_walkw002.wav",     "ch_walkw003.wav",
    "ch_mswim001.wav",  "ch_mswim002.wav",    "ch_buattack01.wav", "ch_buready01.wav",    "ch_maattack02.wav",
    "ch_maready01.wav", "ch_maready02.wav",   "ch_ohatm001.wav",   "ch_ohatm002.wav",     "ch_ohatm003.wav",
    "ch_ohatm004.wav",  "ch_ohatw001.wav",    "ch_ohatw002.wav",   "ch_ohatw003.wav",     "ch_ohatw004.wav",
    "ch_hum_dam.wav",   "ch_huw_dam.wav",     "ch_dem_dam.wav",    "ch_dew_dam.wav",      "ch_elm_dam.wav",
    "ch_elw_dam.wav",   "ch_vim_dam.wav",     "ch_viw_dam.wav",    "ch_skill001.wav",     "ch_skill003.wav",
    "ch_skill004.wav",  "ch_skill005.wav",    "ch_skill008.wav",   "mob_hit001.wav",      "mob_hit002.wav",
    "mob_hit003.wav",   "mob_attack001.wav",  "npc_greet001.wav",  "ef_cst_crobow01.wav", "ef_dmg_heal01.wav",
    "ef_dmg_hit01.wav", "ef_in_firing01.wav", "amb_bird.wav",
};

// The combat sounds of data/sound, kept shorter: the swings and hits of the fifteen weapon
// families (the crossbow has swings only), the death cries by race and sex and the monsters' one,
// the level-up, the steps in dungeons and the landing of drops.
const char* const kWeaponFamilyStems[15] = {"swordone", "swordtwo",  "axeone",    "axetwo",   "twin",
                                            "spear",    "weaponone", "weapontwo", "daggerbk", "dagger",
                                            "javelin",  "staff",     "bow",       "crobow",   "knuckle"};
const char* const kCombatEffects[] = {
    "ch_hum_die.wav",   "ch_huw_die.wav",   "ch_elm_die.wav",    "ch_elw_die.wav",
    "ch_vim_die.wav",   "ch_viw_die.wav",   "ch_dem_die.wav",    "ch_dew_die.wav",
    "ch_levup001.wav",  "ch_walkd001.wav",  "ch_walkd002.wav",   "ch_walkd003.wav",
    "ui_itemdrop1.wav", "ui_itemdrop2.wav", "ui_moneydrop1.wav", "mob_die001.wav",
};
constexpr double kCombatSoundSeconds = 0.11;

// The mounts: hoof steps of the three mount kinds on the four grounds, their roars, and the
// shimmer of getting on and off or changing shape.
const char* const kMountStems[3] = {"horse", "puma", "baslk"};
const char* const kMountGrounds[4] = {"ea", "gr", "st", "wa"};
const char* const kMountEffects[] = {"run_horse-roar01.wav", "run_pumav-roar01.wav", "run_baslk-roar01.wav",
                                     "ef_dmg_transf01.wav"};

// The duel's request, refusal, start of the fight and end.
const char* const kDuelEffects[] = {"ui_party001.wav", "ui_error001.wav", "ui_challenge01.wav",
                                    "ui_challenge02.wav"};
// The mailbox's paper sound as a letter window opens or closes.
const char* const kMailEffects[] = {"ui_paper001.wav"};
// The repairer's answers: a repair, a stone that took and one that broke.
const char* const kCraftEffects[] = {"ui_repair001.wav", "ui_rapis001.wav", "ui_rapis002.wav"};

// The sounds the program names beyond these (a notice, a question, a party's change, a new skill,
// equipping each kind of armour and jewellery, paying, picking up, a draught, the mount's moves,
// the skills' blasts, the flare bombs), the quest music and the music and ambience of the other
// maps, each of a kind that sounds like it: a chime, a noise burst for armour, two quick notes for
// coins, a low thud for the body, a rising sweep for a spell's start, a long noise for a blast, a
// slow chord for music.
enum class SoundKind
{
    Chime,
    Armour,
    Coins,
    Thud,
    Sweep,
    Blast,
    Music,
};
struct KindedSound
{
    const char* name;
    SoundKind kind;
    bool music; // data/sound/music rather than data/sound
};
const KindedSound kKindedSounds[] = {
    {"ui_news001.wav", SoundKind::Chime, false},       {"ui_party002.wav", SoundKind::Chime, false},
    {"ui_ask.wav", SoundKind::Chime, false},           {"ui_skillnew001.wav", SoundKind::Chime, false},
    {"ui_etainbless01.wav", SoundKind::Chime, false},  {"ui_pay001.wav", SoundKind::Coins, false},
    {"ch_pikup001.wav", SoundKind::Coins, false},      {"ch_potion01.wav", SoundKind::Coins, false},
    {"ch_mback001.wav", SoundKind::Thud, false},       {"ch_mdown001.wav", SoundKind::Thud, false},
    {"ch_mstup001.wav", SoundKind::Thud, false},       {"ef_in_atrbu01.wav", SoundKind::Sweep, false},
    {"ef_in_spin01.wav", SoundKind::Sweep, false},     {"ef_dmg_blizzard01.wav", SoundKind::Blast, false},
    {"ef_dmg_boom01.wav", SoundKind::Blast, false},    {"ef_dmg_confusion01.wav", SoundKind::Sweep, false},
    {"ef_dmg_earth01.wav", SoundKind::Blast, false},   {"ef_dmg_hail01.wav", SoundKind::Blast, false},
    {"ef_dmg_hold01.wav", SoundKind::Thud, false},     {"ef_dmg_light01.wav", SoundKind::Sweep, false},
    {"ef_dmg_meteo01.wav", SoundKind::Blast, false},   {"ef_dmg_water01.wav", SoundKind::Blast, false},
    {"ef_dmg_wind01.wav", SoundKind::Sweep, false},    {"mob_explosion001.wav", SoundKind::Blast, false},
    {"mob_explosion002.wav", SoundKind::Blast, false}, {"bgm_quest01.wav", SoundKind::Music, false},
    {"bgm_quest02.wav", SoundKind::Music, false},      {"BGM_select02.wav", SoundKind::Music, true},
    {"BGM_town03.wav", SoundKind::Music, true},        {"BGM_dung02.wav", SoundKind::Music, true},
    {"amb_frontier.wav", SoundKind::Music, true},      {"amb_fury.wav", SoundKind::Music, true},
};
// Equipping: "ui_armor000.wav" to "ui_armor024.wav", one per kind of armour and jewellery.
constexpr int kArmourSounds = 25;

std::string ArmourSoundName(int i)
{
    return "ui_armor0" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".wav";
}

std::vector<std::string> CombatSoundNames()
{
    std::vector<std::string> names(std::begin(kCombatEffects), std::end(kCombatEffects));
    for (const char* stem : kWeaponFamilyStems)
        for (int i = 1; i <= 3; ++i)
        {
            const std::string number = "00" + std::to_string(i) + ".wav";
            names.push_back(std::string("ch_att_") + stem + number);
            if (std::string(stem) != "crobow")
                names.push_back(std::string("ch_hit_") + stem + number);
        }
    for (const char* stem : kMountStems)
        for (const char* ground : kMountGrounds)
            for (int i = 1; i <= 3; ++i)
                names.push_back(std::string("run_") + stem + "_" + ground + "0" + std::to_string(i) + ".wav");
    names.insert(names.end(), std::begin(kMountEffects), std::end(kMountEffects));
    names.insert(names.end(), std::begin(kDuelEffects), std::end(kDuelEffects));
    names.insert(names.end(), std::begin(kMailEffects), std::end(kMailEffects));
    names.insert(names.end(), std::begin(kCraftEffects), std::end(kCraftEffects));
    return names;
}

// The music and ambience of data/sound/music: the title, the loading screen, the selection, the
// sample field's town and light ambience, the three battle pieces one of which is drawn, the
// rain's loop, the duel's music and the card table's.
const char* const kMusic[] = {
    "bgm_title.wav",    "BGM_load0001.wav", "BGM_select01.wav", "BGM_town05.wav", "amb_light.wav",
    "bgm_battle01.wav", "bgm_battle02.wav", "bgm_battle03.wav", "Rain.wav",       "bgm_vs.wav",
};

} // namespace

std::string EncodeToneWav(double frequency, double seconds)
{
    return EncodeSoundWav({frequency}, seconds, 0.0);
}

std::string EncodeSoundWav(const std::vector<double>& frequencies, double seconds, double noise)
{
    const uint32_t frames = uint32_t(seconds * kToneRate);
    uint32_t seed = 0x2545F491u;
    const uint32_t fade = kToneRate / 200;
    std::vector<double> wave(frames);
    double crest = 0.0;
    for (uint32_t i = 0; i < frames; ++i)
    {
        double gain = 1.0;
        if (i < fade)
            gain *= double(i) / fade;
        if (frames - i < fade)
            gain *= double(frames - i) / fade;
        double v = 0.0;
        // The notes follow one another over the sound's length; a single note lasts throughout.
        const size_t note = std::min(frequencies.size() - 1, size_t(i) * frequencies.size() / frames);
        v += std::sin(2.0 * 3.14159265358979 * frequencies[note] * double(i) / kToneRate);
        if (noise > 0.0)
        {
            seed = seed * 1664525u + 1013904223u;
            const double decay = 1.0 - double(i) / double(frames);
            v = v * (1.0 - noise) + noise * decay * (double(seed >> 8) / double(1u << 24) * 2.0 - 1.0);
        }
        wave[i] = v * gain;
        crest = std::max(crest, wave[i]);
    }
    // Every sound at one level: its highest crest a quarter of full scale (noise mixed in lowers
    // the tone's own crest by an amount that differs from sound to sound).
    const double scale = crest > 0.0 ? 0.25 / crest : 0.0;
    std::string data;
    data.reserve(size_t(frames) * 2);
    for (double v : wave)
        PutU16(data, uint16_t(int16_t(std::clamp(std::lround(v * scale * 32767.0), -32767L, 32767L))));
    std::string s = "RIFF";
    PutU32(s, uint32_t(4 + 8 + 16 + 8 + data.size()));
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, 1); // PCM
    PutU16(s, 1); // mono
    PutU32(s, kToneRate);
    PutU32(s, kToneRate * 2);
    PutU16(s, 2);
    PutU16(s, 16);
    s += "data";
    PutU32(s, uint32_t(data.size()));
    return s + data;
}

std::vector<std::string> SampleSoundPaths()
{
    std::vector<std::string> paths;
    for (const char* name : kEffects)
        paths.push_back(std::string("data/sound/") + name);
    for (const char* name : kMusic)
        paths.push_back(std::string("data/sound/music/") + name);
    for (const std::string& name : CombatSoundNames())
        paths.push_back("data/sound/" + name);
    for (const KindedSound& k : kKindedSounds)
        paths.push_back(std::string(k.music ? "data/sound/music/" : "data/sound/") + k.name);
    for (int i = 0; i < kArmourSounds; ++i)
        paths.push_back("data/sound/" + ArmourSoundName(i));
    return paths;
}

namespace
{

// A sound of the kind; `k` (its place in its list) shifts the pitch so that two of a kind differ.
std::string KindedSoundWav(SoundKind kind, double k)
{
    switch (kind)
    {
    case SoundKind::Chime:
        return EncodeSoundWav({880.0 + 110.0 * k, 1320.0 + 110.0 * k}, 0.3, 0.0);
    case SoundKind::Armour:
        return EncodeSoundWav({180.0 + 20.0 * k}, 0.2, 0.7);
    case SoundKind::Coins:
        return EncodeSoundWav({1760.0 + 40.0 * k, 2217.0 + 40.0 * k}, 0.16, 0.15);
    case SoundKind::Thud:
        return EncodeSoundWav({90.0 + 10.0 * k}, 0.18, 0.4);
    case SoundKind::Sweep:
        return EncodeSoundWav({330.0 + 10.0 * k, 440.0 + 10.0 * k, 587.0 + 10.0 * k, 784.0 + 10.0 * k}, 0.4,
                              0.2);
    case SoundKind::Blast:
        return EncodeSoundWav({70.0 + 5.0 * k}, 0.5, 0.85);
    case SoundKind::Music:
        break;
    }
    // Music: a slow chord, each piece on its own root.
    const double root = 196.0 * std::pow(2.0, std::fmod(k, 12.0) / 12.0);
    return EncodeSoundWav({root, root * 1.26, root * 1.5, root * 2.0}, 1.0, 0.0);
}

} // namespace

void WriteSounds(DataFolder& folder)
{
    const std::vector<std::string> paths = SampleSoundPaths();
    const size_t effects = sizeof(kEffects) / sizeof(kEffects[0]);
    const size_t music = sizeof(kMusic) / sizeof(kMusic[0]);
    const size_t plain = paths.size() - std::size(kKindedSounds) - kArmourSounds;
    for (size_t i = 0; i < plain; ++i)
    {
        // Semitones upwards from 220 Hz over three octaves.
        const double pitch = 220.0 * std::pow(2.0, double(i % 36) / 12.0);
        const double seconds = i < effects ? 0.15 : i < effects + music ? 1.0 : kCombatSoundSeconds;
        folder.AddMember(paths[i], EncodeToneWav(pitch, seconds));
    }
    for (size_t k = 0; k < std::size(kKindedSounds); ++k)
        folder.AddMember(paths[plain + k], KindedSoundWav(kKindedSounds[k].kind, double(k)));
    for (int i = 0; i < kArmourSounds; ++i)
        folder.AddMember(paths[plain + std::size(kKindedSounds) + size_t(i)],
                         KindedSoundWav(SoundKind::Armour, double(i)));
}

} // namespace mkdata
