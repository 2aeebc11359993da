/*
 * Loads a sound file into one buffer, sized from the length the file reports.
 */
#include "Recording.h"

#include "SoundFileReader.h"

namespace ondrel::render {

Recording readRecording(const std::string& path) {
    SoundFileReader file(path);
    Recording sound;
    sound.channels = file.channels();
    sound.sampleRate = file.sampleRate();
    sound.samples.resize(std::size_t(file.frames() * file.channels()));
    const int64_t frames = file.read(sound.samples.data(), file.frames());
    // Cuts the buffer to the frames really read, so a short read leaves no trailing zeros.
    sound.samples.resize(std::size_t(frames * file.channels()));
    return sound;
}

}  // namespace ondrel::render
