#pragma once

#include <cstdint>

// Feature ids: the rows of the service-region feature table (CGlobalDefine), the id that
// IGlobalDefine::IsDefined asks about. A feature changes one behaviour where the regions differ.
enum class Feature : int32_t
{
    GemPosition = 0,      // the socketing answers carry the gem's position
    AlwaysReflective = 1, // reflective items shine without the weapon-effect option
    WideItemMall = 3,
    WeaponShine = 4,           // reflective items shine with the weapon-effect option
    CharacterModeQuestion = 5, // character creation asks for the mode
    SmallStorage = 6,
    WearOnEveryHit = 7,
    GrowReminder = 8,
    LongPassword = 9,
    DataLoadedNotice = 10, // the server is told when the game data is loaded
    ColourMarkup = 11,     // item names and amounts carry colour markup
    ScreenBounds = 12,     // full screen: the pointer stops at the bottom; windowed: the title bar
    ChatSixRows = 13,
    LoginSceneTwo = 14,
    LoginFade = 15,
    ServerMap = 16,
    ExpBonus = 17,
    WeaponEmitters = 19,
    CharacterSetsPerFaction = 21,
    UnionParty = 22,
    SoftKeyboard = 23,
    PercentForSpecial = 24,
    Percent = 25,
    FriendAttack = 26,
    TimedService = 27,
    LoginCard = 28,
    GroupChoice = 29, // the union-party group panel and the chat colour keys
    SavePointEffects = 30,
    SavePoint = 31,
    TacticsZones = 32,
    MapLoadingImages = 33,
    GlowEffect = 34,
    BumpWater = 35,
    TextLengthColours = 36, // amounts coloured by the length of their text
    Weather = 37,
    WideModes = 38,
    ItemTipTab = 39,
    BoardWorld = 40,
    GradeMessages = 41,
    Starter = 42,
    LargeChatLines = 43,
    QuickSlotLock = 44,
    ResumeSlotUse = 45, // a slot use waits for the end of a mount or transformation
    SpecialDrop = 46,
    GradeFrame = 47,
    SwappedSides = 48,
    SkillTree = 49,
    LoginSite = 50,
    ZoomDirection = 51,
    WordWrap = 52,
    DoubleDurability = 53,
    WideRankBox = 54,
    HalfGuildHouseCosts = 55, // the first of the two cost columns
    NoItemMall = 56,
    CentredFrameRate = 57,
    ServerSort = 58,
    SlotSwap = 59,
    LoginOtp = 60,
    NpcVoices = 61,
    StrictAttackState = 62, // attacking limits item use too
    ServerPrice = 63,
    TargetNotice = 64, // the target change is told; the target panel beside the bar
    LensFlareRule = 65,
    RangeTint = 66,
    EffectExpiry = 67,
    WideTargets = 68,
    ServerTime = 69,
    KillRequirement = 70,
    PointShop = 71,
    RemoveOnPress = 72,
    TextOutline = 73,
    BoldTitle = 74,
    ChatLineClick = 75,
    NoSnow = 76,
    LockStep = 77,
    MenuStrips = 78,
    TradeBlocksMenu = 79,
    RelativeExp = 80,
    LearnableNotice = 81,
    HelmetColour = 82,
    WordFilter = 83,
};
