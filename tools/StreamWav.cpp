/*
 * Builds a complete WAV header in memory and sends it ahead of the samples, for outputs that can't
 * be rewound to fill in sizes later. openStreamWav writes the bytes from streamWavHeader, then
 * opens libsndfile in raw mode on the same descriptor, so that only samples follow. Both take the
 * same channels, rate and format, and the header describes the samples correctly only while they
 * agree.
 */
#include "StreamWav.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace ondrel::render {
namespace {

// What sox writes for a length it cannot know.
constexpr uint32_t kUnknownDataSize = 0x7ffff000;
constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr int kChannelsOfThePlainHeader = 2;
// The sub-format's identifier after its first two bytes, the tag.
constexpr unsigned char kSubFormatTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

class Bytes {
  public:
    void text(const char* id) { bytes.insert(bytes.end(), id, id + 4); }
    // Appends the low size bytes, lowest first: 0xFFFE in two bytes becomes FE FF.
    void little(uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    }
    void raw(const unsigned char* data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
    }
    std::vector<unsigned char> bytes;
};

}  // namespace

std::vector<unsigned char> streamWavHeader(int channels, int sampleRate, SampleFormat format) {
    const bool isFloat = format == SampleFormat::Float32;
    const uint16_t tag = isFloat ? kTagFloat : kTagPcm;
    const uint32_t bits = isFloat ? 32 : 24;
    const uint32_t frameBytes = uint32_t(channels) * bits / 8;
    // Rounded down to whole frames: 24-bit stereo has 6-byte frames, so 2147479552 becomes
    // 2147479548.
    const uint32_t dataSize = kUnknownDataSize / frameBytes * frameBytes;
    const bool extensible = channels > kChannelsOfThePlainHeader;

    Bytes chunk;
    chunk.text("fmt ");
    // Counts the bytes after this field: 16 for the basic fields, 2 more for an empty extension,
    // or 24 more for the extensible one.
    chunk.little(extensible ? 40 : isFloat ? 18 : 16, 4);
    chunk.little(extensible ? kTagExtensible : tag, 2);
    chunk.little(uint32_t(channels), 2);
    chunk.little(uint32_t(sampleRate), 4);
    chunk.little(uint32_t(sampleRate) * frameBytes, 4);
    chunk.little(frameBytes, 2);
    chunk.little(bits, 2);
    if (extensible) {
        chunk.little(22, 2);
        chunk.little(bits, 2);
        chunk.little(0, 4);  // no speaker assigned, as in a file
        chunk.little(tag, 2);
        chunk.raw(kSubFormatTail, sizeof kSubFormatTail);
    } else if (isFloat) {
        chunk.little(0, 2);
    }
    if (isFloat) {
        chunk.text("fact");
        chunk.little(4, 4);
        chunk.little(dataSize / frameBytes, 4);
    }

    Bytes header;
    header.text("RIFF");
    // Everything after this field: "WAVE", the chunks, the data chunk's 8-byte header and the
    // samples. For 24-bit stereo that is 4 + 24 + 8 + 2147479548.
    header.little(uint32_t(4 + chunk.bytes.size() + 8) + dataSize, 4);
    header.text("WAVE");
    header.raw(chunk.bytes.data(), chunk.bytes.size());
    header.text("data");
    header.little(dataSize, 4);
    return header.bytes;
}

SNDFILE* openStreamWav(int descriptor, int channels, int sampleRate, SampleFormat format) {
    const std::vector<unsigned char> header = streamWavHeader(channels, sampleRate, format);
    if (write(descriptor, header.data(), header.size()) != ssize_t(header.size())) {
        return nullptr;
    }
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = SF_FORMAT_RAW | SF_ENDIAN_LITTLE |
                  (format == SampleFormat::Pcm24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT);
    SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (file && format == SampleFormat::Pcm24) {
        // Without clipping, samples beyond full scale would wrap around in the conversion to
        // integers.
        sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    return file;
}

}  // namespace ondrel::render
