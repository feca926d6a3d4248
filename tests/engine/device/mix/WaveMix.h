#pragma once

// Reading what OpenAL Soft's "wave" back end wrote: the mixed output as 16-bit stereo samples,
// its loudness over time, and the bursts of sound in it. The file's header is parsed here, not by
// the program's reader.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace soundtest
{

// The output of the mixer: interleaved 16-bit stereo at 44.1 kHz, read from the WAV file the
// wave back end writes (its own header is parsed here, not by the program's reader).
struct Mix
{
    std::vector<int16_t> samples;
    // Root mean square of one channel (0 left, 1 right) over a window, full scale 1.0.
    double Rms(size_t firstFrame, size_t frames, int channel) const
    {
        double sum = 0;
        size_t n = 0;
        for (size_t f = firstFrame; f < firstFrame + frames && 2 * f + 1 < samples.size(); ++f, ++n)
        {
            double v = samples[2 * f + static_cast<size_t>(channel)] / 32768.0;
            sum += v * v;
        }
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    }
    size_t Frames() const { return samples.size() / 2; }
    // Window levels (louder channel) of 20 ms.
    std::vector<double> Envelope(size_t window = 882) const
    {
        std::vector<double> e;
        for (size_t f = 0; f + window <= Frames(); f += window)
            e.push_back(std::max(Rms(f, window, 0), Rms(f, window, 1)));
        return e;
    }
};

inline Mix ReadMix(const std::string& bytes)
{
    Mix mix;
    size_t pos = 12;
    while (pos + 8 <= bytes.size())
    {
        uint32_t size;
        std::memcpy(&size, bytes.data() + pos + 4, 4);
        if (bytes.compare(pos, 4, "data") == 0)
        {
            size_t n = (bytes.size() - pos - 8) / 2; // the header's size may not be final
            mix.samples.resize(n);
            std::memcpy(mix.samples.data(), bytes.data() + pos + 8, n * 2);
            break;
        }
        pos += 8 + size + (size & 1);
    }
    return mix;
}

// Runs of windows above a threshold, as (first, last) window indices.
inline std::vector<std::pair<size_t, size_t>> Bursts(const std::vector<double>& env, double threshold)
{
    std::vector<std::pair<size_t, size_t>> runs;
    for (size_t i = 0; i < env.size(); ++i)
    {
        if (env[i] <= threshold)
            continue;
        if (!runs.empty() && runs.back().second + 1 == i)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace soundtest
