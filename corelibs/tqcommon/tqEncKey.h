#pragma once

#include <cstdint>

// The program's own data keys: the built-in SEED key that enciphers the game-table files and the
// signature text at the start of every enciphered table file. The values below are only the
// defaults: library start-up reads the settings named here from "tqConfig.cfg" (section
// "tqCommon"), and the program and the tools that write data files read the effective values
// through tqEncUtil (tqEnc.h), never from these constants directly.
namespace tqEncKey
{

// Section and keys of "tqConfig.cfg".
inline constexpr char kSettingsSection[] = "tqcommon";
// 32 hexadecimal digits: the 16 bytes of the built-in SEED key.
inline constexpr char kSeedKeySetting[] = "SeedKey";
// 40 hexadecimal digits: the signature text of enciphered table files.
inline constexpr char kDataSignatureSetting[] = "DataSignature";

// Default built-in SEED key (hexadecimal form of the same 16 bytes).
inline constexpr char kDefaultSeedKeyHex[] = "243274BB8BABC5F291AD2C48E58B0441";

// Default signature of enciphered table files (exactly 40 characters).
inline constexpr char kDefaultDataSignature[] = "C1B97363E6AEE6916D8F74DE9DA59B938AE7BA8A";
static_assert(sizeof(kDefaultDataSignature) == 41);
static_assert(sizeof(kDefaultSeedKeyHex) == 33);

} // namespace tqEncKey
