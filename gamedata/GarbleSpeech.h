#pragma once

// Speech of a player of the other faction as the own character understands it: by the own
// language skill (CPlayerData::LanguageSkill) each character is kept or garbled, single-byte ones
// into "~", double-byte ones into the garble syllables of messages 5092..5095 in turn. Used for
// chat lines, balloons and the name plates of the other faction.

#include <cstddef>

constexpr size_t kGarbleBufferSize = 260;

// Writes the garbled copy of source into destination (kGarbleBufferSize bytes, cleared first and
// always terminated). A null source leaves it empty; a null destination does nothing.
void GarbleSpeech(const char* source, char* destination);
