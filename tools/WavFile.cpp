#include "WavFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ondrel::render {
namespace {

constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr uint32_t kExtensibleSize = 40;
constexpr uint16_t kChannelsOfThePlainHeader = 2;
// libsndfile puts every chunk before the samples within this much.
constexpr std::size_t kHeaderBytes = 512;

uint32_t readLittle(const unsigned char* at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | at[i];
    return value;
}

void writeLittle(unsigned char* at, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) at[i] = uint8_t(value >> (8 * i));
}

void writeChunkHeader(unsigned char* at, const char* id, uint32_t size) {
    std::memcpy(at, id, 4);
    writeLittle(at + 4, size, 4);
}

// libsndfile writes RF64's header even when the file stays small: an extensible format chunk
// and room for the 64-bit sizes. Up to two channels that becomes the plain format chunk, the
// size of the same bytes kept by a padding chunk; float gets the two-byte extension readers
// such as sox expect. More channels keep the extensible one, with no speaker assigned: which
// speaker a plug-in's output feeds is not known. The peak chunk becomes padding too, as some
// readers warn about chunks they do not know.
void makePlain(unsigned char* chunk, bool riff) {
    const uint16_t channels = uint16_t(readLittle(chunk + 10, 2));
    if (channels > kChannelsOfThePlainHeader) {
        writeLittle(chunk + 8 + 20, 0, 4);
        return;
    }
    if (!riff) return;
    const uint16_t tag = uint16_t(readLittle(chunk + 8 + 24, 2));
    const uint32_t plainSize = tag == kTagFloat ? 18 : 16;
    writeChunkHeader(chunk, "fmt ", plainSize);
    writeLittle(chunk + 8, tag, 2);
    if (tag == kTagFloat) writeLittle(chunk + 8 + 16, 0, 2);
    unsigned char* padding = chunk + 8 + plainSize;
    const uint32_t paddingSize = kExtensibleSize - plainSize - 8;
    writeChunkHeader(padding, "JUNK", paddingSize);
    std::memset(padding + 8, 0, paddingSize);
}

// Answers false when the header is not as libsndfile writes it; it is then left alone.
bool rewriteHeader(std::vector<unsigned char>& header) {
    if (header.size() < 12 || std::memcmp(&header[8], "WAVE", 4) != 0) return false;
    const bool riff = std::memcmp(&header[0], "RIFF", 4) == 0;
    for (std::size_t at = 12; at + 8 <= header.size();) {
        unsigned char* chunk = &header[at];
        const uint32_t size = readLittle(chunk + 4, 4);
        if (std::memcmp(chunk, "data", 4) == 0) return true;
        if (at + 8 + size > header.size()) return false;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size == kExtensibleSize &&
            readLittle(chunk + 8, 2) == kTagExtensible) {
            makePlain(chunk, riff);
        }
        if (std::memcmp(chunk, "PEAK", 4) == 0) std::memcpy(chunk, "JUNK", 4);
        at += 8 + size + (size & 1);
    }
    return false;
}

std::string errorText() { return std::strerror(errno); }

}  // namespace

SNDFILE* openWav(int descriptor, int channels, int sampleRate, SampleFormat format) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format =
        SF_FORMAT_RF64 | (format == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (!file) return nullptr;
    sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    if (format == SampleFormat::Pcm24) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return file;
}

std::string closeWav(SNDFILE* file, int descriptor) {
    std::string reason;
    if (const int error = sf_error(file)) reason = sf_error_number(error);
    if (const int error = sf_close(file); error && reason.empty()) reason = sf_error_number(error);
    std::vector<unsigned char> header(kHeaderBytes);
    const ssize_t length = pread(descriptor, header.data(), header.size(), 0);
    if (length < 0 && reason.empty()) reason = errorText();
    header.resize(std::size_t(std::max<ssize_t>(length, 0)));
    if (reason.empty() && rewriteHeader(header) &&
        pwrite(descriptor, header.data(), header.size(), 0) != ssize_t(header.size())) {
        reason = errorText();
    }
    if (close(descriptor) != 0 && reason.empty()) reason = errorText();
    return reason;
}

}  // namespace ondrel::render
