#pragma once

// The sounds and music of the sample data: short generated tones under every name the sample run
// asks for, so that a run of the sample installation finds every file it opens.

#include <string>
#include <vector>

#include "tools/mkdata/DataFolder.h"

namespace mkdata
{

// A RIFF WAVE file of 16-bit mono PCM at 22,050 Hz: a sine tone of the frequency (Hz) and length
// (seconds), faded in and out over its first and last 5 ms so that it starts and ends silent.
std::string EncodeToneWav(double frequency, double seconds);
// The same with the notes played one after another over the length, and a share (0..1) of a
// fading noise mixed in.
std::string EncodeSoundWav(const std::vector<double>& frequencies, double seconds, double noise);

// The members written by WriteSounds: the effects of data/sound, the music of data/sound/music,
// then the combat sounds of data/sound, as archive paths.
std::vector<std::string> SampleSoundPaths();

// Every sound and piece of music of SampleSoundPaths (archive): effects of 0.15 s, music of 1 s,
// combat sounds of 0.11 s, each on a pitch of its own.
void WriteSounds(DataFolder& folder);

} // namespace mkdata
