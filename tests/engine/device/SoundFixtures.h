#pragma once

// WAV fixtures for the sound tests. Well-formed files come from Python's wave module (an outside
// writer); malformed ones are put together byte by byte.

#include "tests/kit/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest
{

// Writes a WAV with Python: name, rate, channels, sample width in bytes, seconds, kind
// ("sine" 440 Hz at 0.5 of full scale, "ramp" a counting pattern, "silence").
struct WavFixture
{
    std::string name;
    int rate;
    int channels;
    int width;
    double seconds;
    std::string kind;
};

inline void WriteWavs(const testkit::TempDir& dir, const std::vector<WavFixture>& fixtures)
{
    std::string script = R"PY(
import math, struct, sys, wave, os
def write(path, rate, channels, width, seconds, kind):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    n = int(rate * seconds)
    frames = bytearray()
    for i in range(n):
        if kind == 'sine':
            v = 0.5 * math.sin(2 * math.pi * 440 * i / rate)
        elif kind == 'ramp':
            v = None
        else:
            v = 0.0
        for c in range(channels):
            if width == 1:
                frames.append((i + c) % 256 if v is None else int(128 + 127 * v))
            else:
                frames += struct.pack('<h', ((i * 2 + c) % 65536) - 32768 if v is None else int(32767 * v))
    w = wave.open(path, 'wb')
    w.setnchannels(channels)
    w.setsampwidth(width)
    w.setframerate(rate)
    w.writeframes(bytes(frames))
    w.close()
)PY";
    for (const WavFixture& s : fixtures)
        script += "write(" + std::string("r'") + dir.File(s.name) + "', " + std::to_string(s.rate) + ", " +
                  std::to_string(s.channels) + ", " + std::to_string(s.width) + ", " +
                  std::to_string(s.seconds) + ", '" + s.kind + "')\n";
    dir.Write("make_wavs.py", script);
    std::string cmd = "/usr/bin/python3 '" + dir.File("make_wavs.py") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// RIFF chunks put together by hand.
inline std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

inline std::string Le16(uint16_t v)
{
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string Chunk(const std::string& id, const std::string& body, uint32_t declared = 0xFFFFFFFFu)
{
    std::string c = id + Le32(declared == 0xFFFFFFFFu ? static_cast<uint32_t>(body.size()) : declared) + body;
    if (body.size() % 2 && declared == 0xFFFFFFFFu)
        c += '\0';
    return c;
}

inline std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits)
{
    uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    return Chunk("fmt ",
                 Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits));
}

inline std::string Riff(const std::string& chunks)
{
    return "RIFF" + Le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace soundtest
