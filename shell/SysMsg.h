#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

// The system-message table and the message arguments. Every user-visible text that a player did
// not type comes from here: a caller puts names and numbers into the message arguments and then
// asks GetMsg for a message, whose tags ("<p>", "<v>", ...) are filled in from them.

// Message id -> text in the region's code page. Filled by LoadSysMsgTable.
extern std::map<int32_t, std::unique_ptr<char[]>> SysMsgTable;
void ClearSysMsgTable();
// Reads "data/sysmsg-uni.txt" (archive first, then the loose file) into the table, emptied first.
// A missing file shows an error box and asks the game window to close.
void LoadSysMsgTable();
// Stores a text under an id (replacing an earlier one).
void SetSysMsgText(int32_t id, const char* text);

// Message arguments. The text buffers are written with SetMsgArg; the numbers directly.
constexpr size_t kMsgArgSize = 512;
constexpr size_t kMsgArgBSize = 1024;
extern char MsgArgP[kMsgArgSize];
extern char MsgArgT[kMsgArgSize];
extern char MsgArgS[kMsgArgSize];
extern char MsgArgI[kMsgArgSize];
extern char MsgArgR[kMsgArgSize];
extern char MsgArgB[kMsgArgBSize];
extern int32_t MsgArgV;
extern int32_t MsgArgV2;
extern int32_t MsgArgV3;
extern uint8_t MsgArgHp; // 0..2: mode texts 416..418
extern uint8_t MsgArgZz; // 1..15: result texts 419..433

// Copies source into the destination argument when source is given and not empty (an empty or
// missing source leaves it unchanged). The copy is cut to the destination, never inside a
// double-byte character, and terminated.
void SetMsgArg(char* destination, size_t destinationSize, const char* source);
template <size_t N> void SetMsgArg(char (&destination)[N], const char* source)
{
    SetMsgArg(destination, N, source);
}
// A character's name as an argument: an empty name (a character whose look has not come) empties
// the argument, where SetMsgArg would leave the previous message's name in it.
template <size_t N> void SetMsgNameArg(char (&destination)[N], const char* name)
{
    destination[0] = '\0';
    SetMsgArg(destination, N, name);
}

// The text of a message with its tags filled in, in one of five rotating 1024-byte buffers (the
// pointer stays valid for the next four calls). Never null: an unknown id gives
// "GetMsg Error <id>".
const char* GetMsg(int32_t id);

// The name of the pool MsgArgHp names (messages 416..418); empty for any other index.
const char* GetModeText();

// The text of a skill's result kind 1..15 (messages 419..433); null for other kinds.
const char* GetSkillResultText(int32_t kind);

// Writes the text of an item grade (messages 5204..5207 and 5270; with feature 41 a Roman
// numeral follows) into destination, cut to its size.
void FormatGradeText(uint8_t grade, char* destination, size_t destinationSize);

// Korean particles chosen by the last character of the reference text.
const char* SelectTopicParticle(const char* reference);
const char* SelectSubjectParticle(const char* reference);
const char* SelectParticle(const char* reference);
const char* SelectDirectionParticle(const char* reference);
// Final-consonant index ((code - 0xAC00) mod 28, signed) of the reference's last syllable;
// false when the reference does not end in a two-byte character.
bool FinalConsonantIndex(const char* reference, int32_t& index);
bool HasFinalConsonant(const char* reference);
bool EndsInConsonant(uint8_t lastByte);
