// The WAV header the renderer writes, read byte by byte as other tools read it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFileWriter.h"

namespace {

using ondrel::render::SampleFormat;
using ondrel::render::SoundFileWriter;
using ondrel::testing::TemporaryFolder;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct FormatChunk {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint16_t bits = 0;
    uint32_t channelMask = 0;  // extensible headers only
    uint16_t subTag = 0;       // extensible headers: the first two bytes of the sub-format
};

uint32_t little(const std::vector<unsigned char>& bytes, std::size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + i];
    return value;
}

FormatChunk formatOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    FormatChunk format;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = little(bytes, at + 4, 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            format.tag = uint16_t(little(bytes, at + 8, 2));
            format.channels = uint16_t(little(bytes, at + 10, 2));
            format.bits = uint16_t(little(bytes, at + 22, 2));
            if (format.tag == kFormatExtensible) {
                format.channelMask = little(bytes, at + 28, 4);
                format.subTag = uint16_t(little(bytes, at + 32, 2));
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return format;
}

struct HeaderCase {
    const char* what;
    int channels;
    SampleFormat format;
    uint16_t tag;
    uint32_t channelMask;
    uint16_t subTag;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

class WavHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeader, IsExtensibleWithASpeakerMaskBeyondTwoChannels) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    {
        SoundFileWriter writer(folder / "out.wav", c.channels, 48000, c.format);
        const std::vector<float> frames(std::size_t(c.channels) * 16, 0.25f);
        writer.write(frames.data(), 16);
        writer.commit();
    }
    const FormatChunk format = formatOf(folder / "out.wav");
    EXPECT_EQ(format.tag, c.tag);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.bits, c.format == SampleFormat::Pcm24 ? 24 : 32);
    EXPECT_EQ(format.channelMask, c.channelMask);
    EXPECT_EQ(format.subTag, c.subTag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WavHeader,
    testing::Values(
        HeaderCase{"FloatMono", 1, SampleFormat::Float32, kFormatFloat, 0, 0},
        HeaderCase{"FloatStereo", 2, SampleFormat::Float32, kFormatFloat, 0, 0},
        HeaderCase{"FloatFour", 4, SampleFormat::Float32, kFormatExtensible, 0xF, kFormatFloat},
        HeaderCase{"FloatSix", 6, SampleFormat::Float32, kFormatExtensible, 0x3F, kFormatFloat},
        HeaderCase{"Pcm24Eight", 8, SampleFormat::Pcm24, kFormatExtensible, 0xFF, kFormatPcm},
        HeaderCase{"FloatThree", 3, SampleFormat::Float32, kFormatExtensible, 0x7, kFormatFloat},
        HeaderCase{"FloatAllSpeakers", 18, SampleFormat::Float32, kFormatExtensible, 0x3FFFF,
                   kFormatFloat},
        HeaderCase{"FloatBeyondTheSpeakers", 20, SampleFormat::Float32, kFormatExtensible, 0,
                   kFormatFloat}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
