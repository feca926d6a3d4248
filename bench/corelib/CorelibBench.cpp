// SEED deciphering and CRC-32 of the core library beside their references (OpenSSL's SEED-ECB
// from the legacy provider, zlib's crc32), in one binary so that the ratios come from one run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "corelibs/tqcommon/tqCrc32.h"
#include "corelibs/tqcommon/tqEnc.h"

namespace
{

// One MiB (1,048,576 bytes), a whole number of 16-byte SEED blocks, so the OpenSSL pass needs no
// padding.
constexpr uint32_t kSize = 1u << 20;

// Fills kSize bytes from a fixed-seed linear congruential generator, so every benchmark and every
// run gets the same input; each byte is bits 16 to 23 of the state.
std::vector<uint8_t> Data()
{
    std::vector<uint8_t> v(kSize);
    uint32_t x = 12345;
    for (auto& b : v)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return v;
}

void BM_SeedDecrypt(benchmark::State& state)
{
    std::vector<uint8_t> buf = Data();
    for (auto _ : state)
    {
        // The length goes in by pointer, so it is set back to kSize before every call.
        uint32_t len = kSize;
        tqEncUtil::TQDecrypt(buf.data(), &len, nullptr, kSize);
        benchmark::DoNotOptimize(buf.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_SeedDecrypt);

void BM_OpenSslSeedDecrypt(benchmark::State& state)
{
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "SEED-ECB", "provider=legacy");
    // Without the legacy provider SEED-ECB cannot be fetched, so the benchmark is skipped instead
    // of failing.
    if (!legacy || !cipher)
    {
        state.SkipWithError("SEED-ECB is not available");
        return;
    }
    const uint8_t key[16] = {0x24, 0x32, 0x74, 0xBB, 0x8B, 0xAB, 0xC5, 0xF2,
                             0x91, 0xAD, 0x2C, 0x48, 0xE5, 0x8B, 0x04, 0x41};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, cipher, nullptr, key, nullptr);
    // With padding off, the update hands back every whole block instead of holding the last one
    // for a final call, so each pass deciphers the full 1 MiB.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::vector<uint8_t> in = Data();
    // EVP_DecryptUpdate may write up to one block past the input length, hence the 16 spare bytes.
    std::vector<uint8_t> out(kSize + 16);
    for (auto _ : state)
    {
        int n = 0;
        EVP_DecryptUpdate(ctx, out.data(), &n, in.data(), int(kSize));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
    EVP_CIPHER_CTX_free(ctx);
    EVP_CIPHER_free(cipher);
    OSSL_PROVIDER_unload(legacy);
    OSSL_PROVIDER_unload(deflt);
}
BENCHMARK(BM_OpenSslSeedDecrypt);

void BM_Crc32(benchmark::State& state)
{
    std::vector<uint8_t> buf = Data();
    for (auto _ : state)
        benchmark::DoNotOptimize(tqCrc32::BufferCrc32(buf.data(), kSize));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_Crc32);

void BM_ZlibCrc32(benchmark::State& state)
{
    std::vector<uint8_t> buf = Data();
    // A starting value of 0 makes zlib begin a fresh CRC on each pass.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0L, buf.data(), kSize));
    state.SetBytesProcessed(int64_t(state.iterations()) * kSize);
}
BENCHMARK(BM_ZlibCrc32);

} // namespace

BENCHMARK_MAIN();
