#include "SoundFileWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "InterruptCleanup.h"
#include "RenderErrors.h"

namespace ondrel::render {
namespace {

std::string temporaryPathBeside(const std::string& path) {
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

// mkstemp creates the file for its owner alone; a finished WAV gets the usual permissions.
void allowWhatUmaskAllows(int descriptor) {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
}

// The speakers in the order of the extensible header's channel mask bits, as libsndfile names
// them (its front speakers are LEFT, RIGHT and CENTER).
constexpr int kSpeakerOrder[] = {
    SF_CHANNEL_MAP_LEFT,
    SF_CHANNEL_MAP_RIGHT,
    SF_CHANNEL_MAP_CENTER,
    SF_CHANNEL_MAP_LFE,
    SF_CHANNEL_MAP_REAR_LEFT,
    SF_CHANNEL_MAP_REAR_RIGHT,
    SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
    SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER,
    SF_CHANNEL_MAP_REAR_CENTER,
    SF_CHANNEL_MAP_SIDE_LEFT,
    SF_CHANNEL_MAP_SIDE_RIGHT,
    SF_CHANNEL_MAP_TOP_CENTER,
    SF_CHANNEL_MAP_TOP_FRONT_LEFT,
    SF_CHANNEL_MAP_TOP_FRONT_CENTER,
    SF_CHANNEL_MAP_TOP_FRONT_RIGHT,
    SF_CHANNEL_MAP_TOP_REAR_LEFT,
    SF_CHANNEL_MAP_TOP_REAR_CENTER,
    SF_CHANNEL_MAP_TOP_REAR_RIGHT,
};
constexpr int kChannelsOfThePlainHeader = 2;

// More than two channels need the extensible header, which says which speaker each one feeds.
int sndfileFormat(SampleFormat format, int channels) {
    const int major = channels > kChannelsOfThePlainHeader ? SF_FORMAT_WAVEX : SF_FORMAT_WAV;
    return major | (format == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
}

// Channels beyond the mask's eighteen speakers stay unassigned.
void assignSpeakers(SNDFILE* file, int channels) {
    const int speakers = int(std::size(kSpeakerOrder));
    if (channels <= kChannelsOfThePlainHeader || channels > speakers) return;
    std::vector<int> map(kSpeakerOrder, kSpeakerOrder + channels);
    sf_command(file, SFC_SET_CHANNEL_MAP_INFO, map.data(), int(map.size() * sizeof(int)));
}

}  // namespace

SoundFileWriter::SoundFileWriter(const std::string& path, int channels, int sampleRate,
                                 SampleFormat format)
    : path(path), temporaryPath(temporaryPathBeside(path)) {
    std::vector<char> pattern(temporaryPath.begin(), temporaryPath.end());
    pattern.push_back('\0');
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        throw FileError("cannot write output " + path + ": " + std::strerror(errno));
    }
    temporaryPath = pattern.data();
    removeOnInterrupt(temporaryPath);
    allowWhatUmaskAllows(descriptor);
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = sndfileFormat(format, channels);
    file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!file) {
        const std::string reason = sf_strerror(nullptr);
        close(descriptor);
        keepOnInterrupt();
        std::remove(temporaryPath.c_str());
        throw FileError("cannot write output " + path + ": " + reason);
    }
    if (format == SampleFormat::Pcm24) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    assignSpeakers(file, channels);
}

SoundFileWriter::~SoundFileWriter() {
    if (file) {
        sf_close(file);
        keepOnInterrupt();
        std::remove(temporaryPath.c_str());
    }
}

void SoundFileWriter::write(const float* interleaved, int64_t frames) {
    if (sf_writef_float(file, interleaved, frames) != frames) {
        throw FileError("cannot write output " + path + ": " + sf_strerror(file));
    }
}

void SoundFileWriter::commit() {
    const int closed = sf_close(file);
    file = nullptr;
    const bool renamed = closed == 0 && std::rename(temporaryPath.c_str(), path.c_str()) == 0;
    const std::string reason = closed != 0 ? sf_error_number(closed) : std::strerror(errno);
    keepOnInterrupt();
    if (!renamed) {
        std::remove(temporaryPath.c_str());
        throw FileError("cannot write output " + path + ": " + reason);
    }
}

}  // namespace ondrel::render
