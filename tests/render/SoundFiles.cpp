/*
 * Builds impulse sounds in memory and moves whole sounds to and from disk as interleaved floats,
 * throwing when a file can't be opened or a write falls short.
 */
#include "SoundFiles.h"

#include <sndfile.h>

#include <stdexcept>

namespace ondrel::testing {

Sound impulse(int channels, int sampleRate, long frames, std::vector<int> impulseChannels) {
    Sound sound;
    sound.channels = channels;
    sound.sampleRate = sampleRate;
    sound.samples.assign(std::size_t(channels * frames), 0.0f);
    // Interleaving puts frame 0 first, so a channel's number is also its index here. Each must be
    // below channels, and frames at least 1.
    for (int channel : impulseChannels) sound.samples[channel] = 1.0f;
    return sound;
}

void writeSound(const std::string& path, const Sound& sound, int format) {
    SF_INFO info{};
    info.channels = sound.channels;
    info.samplerate = sound.sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // Without clipping, a sample beyond full scale can wrap to the opposite sign in an integer
    // format.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t written = sf_writef_float(file, sound.samples.data(), sound.frames());
    sf_close(file);
    // Compared after the close, so a short write still releases the handle.
    if (written != sound.frames()) throw std::runtime_error("short write to " + path);
}

Sound readSound(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    Sound sound;
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    sound.format = info.format;
    sound.samples.resize(std::size_t(info.frames * info.channels));
    sf_readf_float(file, sound.samples.data(), info.frames);
    sf_close(file);
    return sound;
}

}  // namespace ondrel::testing
