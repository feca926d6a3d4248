/*
 * Maps DirectInput-style key codes to the labels shown in the key boxes, and decides which codes
 * may be bound. Both lookups scan their tables linearly, so a code's position in KeyTable is its
 * index. Codes that are not in the table give index -1 and an empty label. DefaultGameKeys returns
 * a pointer to one of two static arrays of kKeyBindingCount codes, chosen by service region.
 */
#include "ui/sheets/KeyTable.h"

#include "shell/ConfigIni.h"

// clang-format off
const KEY_TABLE_INFO KeyTable[kKeyTableSize] = {
    {1, "Esc"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}, {7, "6"}, {8, "7"}, {9, "8"},
    {10, "9"}, {11, "0"}, {12, "-"}, {13, "="}, {14, "Back"}, {15, "Tab"}, {16, "Q"}, {17, "W"},
    {18, "E"}, {19, "R"}, {20, "T"}, {21, "Y"}, {22, "U"}, {23, "I"}, {24, "O"}, {25, "P"},
    {26, "LBreaket"}, {27, "RBreaket"}, {28, "Return"}, {29, "LControl"}, {30, "A"}, {31, "S"},
    {32, "D"}, {33, "F"}, {34, "G"}, {35, "H"}, {36, "J"}, {37, "K"}, {38, "L"}, {39, ";"},
    {40, "Apostrophe"}, {41, "Grave"}, {42, "LShift"}, {43, "\\"}, {44, "Z"}, {45, "X"}, {46, "C"},
    {47, "V"}, {48, "B"}, {49, "N"}, {50, "M"}, {51, ","}, {52, "."}, {53, "/"}, {54, "RShift"},
    {55, "*"}, {56, "LAlat"}, {57, "Space"}, {58, "Caps"}, {59, "F1"}, {60, "F2"}, {61, "F3"},
    {62, "F4"}, {63, "F5"}, {64, "F6"}, {65, "F7"}, {66, "F8"}, {67, "F9"}, {68, "F10"},
    {69, "NumLock"}, {70, "Scroll"}, {71, "NumPad7"}, {72, "NumPad8"}, {73, "NumPad9"}, {74, "-"},
    {75, "NumPad4"}, {76, "NumPad5"}, {77, "NumPad6"}, {78, "+"}, {79, "NumPad1"}, {80, "NumPad2"},
    {81, "NumPad3"}, {82, "NumPad0"}, {83, "."}, {86, "Oem102"}, {87, "F11"}, {88, "F12"},
    {100, "F13"}, {101, "F14"}, {102, "F15"}, {112, "Kana"}, {115, "/?"}, {121, "Convert"},
    {123, "NoConvert"}, {125, "Yen"}, {126, "."}, {141, "="}, {145, "At"}, {146, "Colon"},
    {147, "UnderLine"}, {148, "Kanji"}, {149, "Stop"}, {150, "Ax"}, {151, "UnLabeled"},
    {156, "Enter"}, {157, "RControl"}, {179, ","}, {181, "/"}, {183, "PrintScreen"}, {184, "RAlt"},
    {197, "Pause"}, {199, "Home"}, {200, "Up"}, {201, "PgUp"}, {203, "Left"}, {205, "Right"},
    {207, "End"}, {208, "Down"}, {209, "PgDn"}, {210, "Insert"}, {211, "Delete"},
};
// clang-format on

namespace
{

// Only membership is checked, so the order means nothing. Code 0 is listed even though no KeyTable
// entry has it, so it stays reserved despite having no label.
constexpr int32_t kReservedKeys[] = {59,  60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88,  183, 70,  197, 56,
                                     184, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  200, 203, 205, 208};
// Sized by kKeyBindingCount so it can replace DefaultKeyBindings at the same length. Code 17
// appears twice, so two bindings share one key by default.
constexpr int32_t kRegion2GameKeys[kKeyBindingCount] = {30, 17, 16, 19, 45, 32, 31, 18, 17, 57,
                                                        46, 37, 22, 48, 47, 23, 36, 34, 50, 1};

} // namespace

int32_t FindKeyIndex(int32_t code)
{
    // Scans all 120 entries. Each code appears once in the table, so the first match is the only
    // match.
    for (int32_t i = 0; i < kKeyTableSize; ++i)
        if (KeyTable[i].code == code)
            return i;
    // Callers must check for -1 before they index KeyTable with the result.
    return -1;
}

const char* KeyLabel(int32_t code)
{
    const int32_t i = FindKeyIndex(code);
    // A code missing from the table, such as 0, gives the empty string literal rather than null.
    return i < 0 ? "" : KeyTable[i].label;
}

bool IsReservedKey(int32_t code)
{
    for (int32_t k : kReservedKeys)
        if (k == code)
            return true;
    return false;
}

const int32_t* DefaultGameKeys(int32_t serviceRegion)
{
    // Every region other than 2, including 0 and negative values, falls back to the shared
    // defaults.
    return serviceRegion == 2 ? kRegion2GameKeys : DefaultKeyBindings;
}
