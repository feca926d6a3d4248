// RIFF WAVE files: the input is written as a loose file and read through SWaveFile in both modes,
// whole and in pieces, with a rewind in between.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/SWaveFile.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    const std::string path = fuzzkit::Scratch().File("sound.wav");
    fuzzkit::WriteFile(path, data, size);
    for (bool keepOpen : {false, true})
    {
        SWaveFile wave;
        if (!wave.Open(path.c_str(), keepOpen))
            continue;
        int32_t rate, bits, channels;
        wave.GetFormat(&rate, &bits, &channels);
        if (wave.GetDataSize() <= 0)
            fuzzkit::Fail("an open wave has no data");
        uint8_t piece[333];
        uint32_t total = 0;
        for (int i = 0; i < 4096; ++i)
        {
            const uint32_t got = wave.Read(piece, sizeof piece);
            if (got > sizeof piece)
                fuzzkit::Fail("read more than asked");
            if (got == 0)
                break;
            total += got;
        }
        if (total > static_cast<uint32_t>(wave.GetDataSize()))
            fuzzkit::Fail("read past the data chunk");
        wave.ResetFile();
        wave.Read(piece, sizeof piece);
        wave.Close();
    }
    return 0;
}
