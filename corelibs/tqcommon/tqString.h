#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqPointer.h"

#if defined(__GNUC__)
#define TQ_PRINTF(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))
#else
#define TQ_PRINTF(fmtIndex, argIndex)
#endif

// Text and memory helpers of the core library. Texts are byte strings in the program's code page.

// Zero-terminated texts and memory. The bounded copies never write past dstSize and always
// terminate when dstSize > 0.
size_t tqStrlen(const char* text);
char* tqStrncpy(char* dst, size_t dstSize, const char* src, size_t count);
char* tqStrcpy(char* dst, size_t dstSize, const char* src);
char* tqStrcat(char* dst, size_t dstSize, const char* src);
char* tqStrtok(char* text, const char* separators);
int tqStrnicmp(const char* a, const char* b, size_t n);
int tqStrPrefixICmp(const char* a, const char* b);
bool tqStartsWithNoCase(const char* a, const char* b);
bool tqZeroMemory(void* block, size_t size);
bool tqMemcpy(void* dst, size_t dstSize, const void* src, size_t count);
bool tqMemcpy(void* dst, const void* src, size_t count);

// Strings.
bool tqFileExists(const std::string& path);
// The working folder in folder form: "/" separators and one final "/".
std::string tqGetCurrentDirectory();
std::string& tqTrim(std::string& text);
std::vector<std::string> tqSplit(const std::string& text, const std::string& separators);
std::vector<std::string> tqWrapText(const std::string& text, int width);
std::string tqJoin(const std::vector<std::string>& items, const std::string& separator);
bool tqStartsWith(const std::string& text, const std::string& part);
bool tqEndsWith(const std::string& text, const std::string& part);
bool tqStrEqual(const std::string& a, const std::string& b);
bool tqWildcardMatch(const std::string& text, const std::string& pattern, bool caseSensitive);
void tqToLower(std::string& text);
void tqToUpper(std::string& text);
std::string tqFormatString(const char* format, ...) TQ_PRINTF(1, 2);
std::string tqFormatStringV(const char* format, va_list args);

// Character classes.
int tqLeadByteSize(uint8_t byte);
bool tqHasSymbolChar(const std::string& text, bool withKanaAndHanja);
bool tqHasSpecialChar(const std::string& text);
bool tqHasUnsafeChar(const std::string& text);

// Numbers and addresses.
std::string tqNumberWithCommas(int32_t value);
std::string tqNumberWithCommas64(int64_t value);
int32_t tqParseNumberWithCommas(const std::string& text);
int64_t tqParseNumberWithCommas64(const std::string& text);
std::string tqToRoman(uint32_t value);
char tqHexDigit(uint32_t value);
int32_t tqHexToInt(const std::string& text);
std::string tqIpToString(uint32_t ip);
uint32_t tqStringToIp(const std::string& text);
