/*
 * Tests the SEED block cipher behind tqEnc against the standard's known answer and OpenSSL's
 * SEED-ECB. It covers the key schedule, single blocks, and the in-place TQEncrypt and TQDecrypt
 * with their length rounding and capacity checks. It also covers hex key parsing, the tqEnc buffer
 * and file forms, and the built-in key and data signature. A null schedule argument selects the
 * built-in schedule, which ApplySettings can replace and ResetBuiltinKeys restores. OpenSslSeed is
 * the reference, with padding off, so its input must be whole 16-byte blocks.
 */
#include "corelibs/tqcommon/tqEnc.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileUtil.h"
#include "tests/kit/TempDir.h"

namespace
{

// OpenSSL's SEED-ECB from its legacy provider, without padding.
std::vector<uint8_t> OpenSslSeed(bool encrypt, const uint8_t key[16], const std::vector<uint8_t>& in)
{
    // The providers are loaded once per process as function statics. SEED lives in the legacy
    // provider, and default is loaded next to it because an explicit provider load stops OpenSSL
    // from loading default implicitly.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
    (void)deflt;
    EXPECT_NE(legacy, nullptr);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "SEED-ECB", "provider=legacy");
    EXPECT_NE(cipher, nullptr);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // Sixteen bytes of slack for what EVP may write; the vector is cut to the real output length
    // afterwards.
    std::vector<uint8_t> out(in.size() + 16);
    int n1 = 0, n2 = 0;
    EVP_CipherInit_ex(ctx, cipher, nullptr, key, nullptr, encrypt ? 1 : 0);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_CipherUpdate(ctx, out.data(), &n1, in.data(), static_cast<int>(in.size()));
    EVP_CipherFinal_ex(ctx, out.data() + n1, &n2);
    out.resize(static_cast<size_t>(n1 + n2));
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    return out;
}

TEST(tqEncTest, KnownAnswerOfTheStandard)
{
    uint8_t key[16] = {};
    uint8_t block[16];
    for (int i = 0; i < 16; ++i)
        block[i] = static_cast<uint8_t>(i);
    uint32_t ks[32];
    SeedKeySchedule(ks, key);
    SeedEncryptBlock(block, ks);
    const uint8_t expected[16] = {0x5E, 0xBA, 0xC6, 0xE0, 0x05, 0x4E, 0x16, 0x68,
                                  0x19, 0xAF, 0xF1, 0xCC, 0x6D, 0x34, 0x6C, 0xDB};
    EXPECT_EQ(0, std::memcmp(block, expected, 16));
    // Decrypting with the same schedule must restore 0..15.
    SeedDecryptBlock(block, ks);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(block[i], i);
}

TEST(tqEncTest, MatchesOpenSslOnRandomKeysAndBlocks)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 20; ++round)
    {
        uint8_t key[16];
        for (auto& b : key)
            b = static_cast<uint8_t>(rng());
        // Between one and eight whole blocks, since ECB with padding off accepts only multiples of
        // 16.
        std::vector<uint8_t> plain(16 * (1 + rng() % 8));
        for (auto& b : plain)
            b = static_cast<uint8_t>(rng());
        uint32_t ks[32];
        SeedKeySchedule(ks, key);

        std::vector<uint8_t> ours = plain;
        uint32_t len = static_cast<uint32_t>(ours.size());
        // The length is already a multiple of 16 and equals the capacity, so nothing is padded and
        // the output stays plain.size() bytes.
        ASSERT_TRUE(tqEncUtil::TQEncrypt(ours.data(), &len, ks, len));
        EXPECT_EQ(ours, OpenSslSeed(true, key, plain));
        ASSERT_TRUE(tqEncUtil::TQDecrypt(ours.data(), &len, ks, len));
        EXPECT_EQ(ours, plain);
    }
}

TEST(tqEncTest, LengthsRoundUpWithinTheCapacity)
{
    struct Case
    {
        uint32_t length, capacity;
        bool ok;
        uint32_t after;
    };
    // Each row gives length, capacity, result and the length afterwards. The length rounds up to
    // the next multiple of 16 only when that fits the capacity: 20 in 32 becomes 32, while 20 in
    // 20 and 17 in 31 fail and keep their length. A zero length succeeds without doing anything.
    const Case cases[] = {
        {20, 32, true, 32}, {32, 32, true, 32}, {0, 0, true, 0}, {20, 20, false, 20}, {17, 31, false, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        // Exactly capacity bytes on the heap, so a touch past them shows under the sanitizer.
        std::vector<uint8_t> buf(c.capacity ? c.capacity : 1, 0xAB);
        std::vector<uint8_t> before = buf;
        uint32_t len = c.length;
        EXPECT_EQ(tqEncUtil::TQDecrypt(buf.data(), &len, nullptr, c.capacity), c.ok);
        EXPECT_EQ(len, c.after);
        // A failed call must not change a single byte.
        if (!c.ok)
        {
            EXPECT_EQ(buf, before);
        }
    }
}

TEST(tqEncTest, EqualBlocksEncipherEqually)
{
    std::vector<uint8_t> buf(32, 0x42);
    uint32_t len = 32;
    ASSERT_TRUE(tqEncUtil::TQEncrypt(buf.data(), &len, nullptr, 32));
    // ECB has no chaining, so two equal 16-byte plaintext blocks give equal ciphertext blocks.
    EXPECT_EQ(0, std::memcmp(buf.data(), buf.data() + 16, 16));
    EXPECT_NE(buf[0], 0x42);
}

TEST(tqEncTest, HexKeys)
{
    tqEnc enc;
    // Lowercase digits are accepted. A key needs exactly 32 hex digits.
    EXPECT_TRUE(enc.SetUserKey(std::string("00112233445566778899aabbccddeeff")));
    EXPECT_FALSE(enc.SetUserKey(std::string("00112233445566778899AABBCCDDEEF")));  // 31 digits
    EXPECT_FALSE(enc.SetUserKey(std::string("00112233445566778899AABBCCDDEEFG"))); // a G
    // The last failure records an invalid-parameter code, and the earlier good key stays, so
    // HasKey is still true.
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_INVALID_PARAMETER);
    EXPECT_TRUE(enc.HasKey());
}

TEST(tqEncTest, InPlaceAndNewBufferForms)
{
    tqEnc enc(std::string("000102030405060708090A0B0C0D0E0F"));
    uint8_t buf[32] = {};
    std::memset(buf, 7, 17);
    // Seventeen bytes pad up to 32, which is more than capacity 24, so the call returns 0 and
    // records an underflow.
    EXPECT_EQ(enc.Encrypt(buf, 17, 24), 0);
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_UNDERFLOW);
    // Capacity 0 means the buffer is exactly the given length, leaving no room to round 17 up.
    EXPECT_EQ(enc.Encrypt(buf, 17, 0), 0); // capacity 0: the buffer is exactly 17 bytes
    // With room, the return value is the padded length.
    EXPECT_EQ(enc.Encrypt(buf, 17, 32), 32);

    uint8_t data[17];
    std::memset(data, 7, sizeof(data));
    uint8_t* out = nullptr;
    int outLength = 0;
    // The allocating form returns a new array rounded up to 32 bytes, which the caller frees with
    // delete[].
    ASSERT_TRUE(enc.Encrypt(&out, &outLength, data, 17));
    ASSERT_EQ(outLength, 32);
    uint32_t len = 32;
    uint32_t ks[32];
    uint8_t key[16];
    ASSERT_TRUE(tqEncUtil::ParseHexKey("000102030405060708090A0B0C0D0E0F", key));
    SeedKeySchedule(ks, key);
    ASSERT_TRUE(tqEncUtil::TQDecrypt(out, &len, ks, 32));
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(out[i], 7);
    // The padding bytes are zero, as the deciphered tail shows.
    for (int i = 17; i < 32; ++i)
        EXPECT_EQ(out[i], 0);
    delete[] out;
}

// A file enciphered with the built-in key round-trips through tqEnc and matches OpenSSL.
TEST(tqEncTest, GeneratedFileRoundTripsAndMatchesOpenSsl)
{
    testkit::TempDir dir;
    std::string plain;
    for (int i = 0; i < 1000; ++i)
        plain.push_back(static_cast<char>(i * 7));
    dir.Write("plain.bin", plain);

    tqEnc enc; // the built-in key
    ASSERT_TRUE(enc.Encrypt(dir.File("enc.bin"), dir.File("plain.bin")));
    std::string enciphered = dir.Read("enc.bin");
    // 1000 bytes round up to 63 blocks, 1008 bytes, and the file holds only the ciphertext.
    ASSERT_EQ(enciphered.size(), 1008u);

    uint8_t key[16];
    ASSERT_TRUE(tqEncUtil::ParseHexKey(tqEncKey::kDefaultSeedKeyHex, key));
    std::vector<uint8_t> padded(plain.begin(), plain.end());
    // Zero padding to 1008 makes OpenSSL's output comparable byte for byte.
    padded.resize(1008, 0);
    EXPECT_EQ(OpenSslSeed(true, key, padded), std::vector<uint8_t>(enciphered.begin(), enciphered.end()));

    // The table loaders decipher with the built-in schedule.
    std::vector<uint8_t> body(enciphered.begin(), enciphered.end());
    uint32_t len = static_cast<uint32_t>(body.size());
    // The same body deciphers with the null, built-in schedule.
    ASSERT_TRUE(tqEncUtil::TQDecrypt(body.data(), &len, nullptr, len));
    EXPECT_EQ(0, std::memcmp(body.data(), plain.data(), plain.size()));

    ASSERT_TRUE(enc.Decrypt(dir.File("back.bin"), dir.File("enc.bin")));
    // Decrypt writes the padded length, so only the first 1000 bytes are compared.
    EXPECT_EQ(dir.Read("back.bin").substr(0, plain.size()), plain);
}

TEST(tqEncTest, BuiltinKeyAndSignatureComeFromSettings)
{
    tqCommand settings;
    std::string text = "[tqCommon]\nSeedKey=000102030405060708090a0b0c0d0e0f\n"
                       "DataSignature=0123456789012345678901234567890123456789\n";
    settings.Load(text.data(), static_cast<int>(text.size()), false);
    // SeedKey and DataSignature in section tqCommon replace the built-in schedule and signature.
    ASSERT_TRUE(tqEncUtil::ApplySettings(settings));
    EXPECT_EQ(tqEncUtil::DataSignature(), "0123456789012345678901234567890123456789");
    uint8_t key[16];
    ASSERT_TRUE(tqEncUtil::ParseHexKey("000102030405060708090a0b0c0d0e0f", key));
    uint32_t ks[32];
    SeedKeySchedule(ks, key);
    EXPECT_EQ(0, std::memcmp(ks, tqEncUtil::BuiltinSchedule(), sizeof(ks)));
    // A default tqEnc takes the same key as the buffer functions.
    std::vector<uint8_t> viaBuffer(32, 0x5C);
    uint32_t len = 32;
    ASSERT_TRUE(tqEncUtil::TQEncrypt(viaBuffer.data(), &len, nullptr, len));
    std::vector<uint8_t> viaObject(32, 0x5C);
    // A default-constructed tqEnc takes the key set by ApplySettings.
    EXPECT_EQ(tqEnc().Encrypt(viaObject.data(), 32, 32), 32);
    EXPECT_EQ(viaObject, viaBuffer);
    EXPECT_EQ(viaObject, OpenSslSeed(true, key, std::vector<uint8_t>(32, 0x5C)));

    tqCommand bad;
    std::string badText = "[tqcommon]\nseedkey=xyz\n";
    bad.Load(badText.data(), static_cast<int>(badText.size()), false);
    // Names match regardless of case, but the key does not parse, so ApplySettings fails and the
    // schedule set before stays in force.
    EXPECT_FALSE(tqEncUtil::ApplySettings(bad));
    EXPECT_EQ(0, std::memcmp(ks, tqEncUtil::BuiltinSchedule(), sizeof(ks))); // unchanged

    // Restores the compiled-in key and signature for later tests.
    tqEncUtil::ResetBuiltinKeys();
    EXPECT_EQ(tqEncUtil::DataSignature(), tqEncKey::kDefaultDataSignature);
}

} // namespace
