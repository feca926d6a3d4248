#pragma once
// The character-name field of the creation screen and of the rename box: 20 bytes and a
// terminator, filled from the text input while the player types.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace loginui
{

constexpr size_t kNameFieldSize = 21;
// Primary input-language ids whose composition shows in a name field.
constexpr int32_t kJapaneseLanguage = 17;
constexpr int32_t kKoreanLanguage = 18;

// At most 20 bytes of `text`, never half a double-byte character of the region's code page; the
// rest of the field is zeroed.
void CopyNameField(char (&field)[kNameFieldSize], std::string_view text);

// Draws the field at (x, y). While `typing`, the text input's edit line is drawn (region 3 takes
// wider names) and its committed text, plus the composition when the input language is one of
// `composingLanguages`, goes into the field; otherwise the field's own text is drawn.
void DrawNameField(char (&field)[kNameFieldSize], int32_t x, int32_t y, bool typing,
                   std::initializer_list<int32_t> composingLanguages);

} // namespace loginui
