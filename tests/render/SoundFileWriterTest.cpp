// The WAV header the renderer writes, read byte by byte as other tools read it, and a file that
// outgrows what a WAV header can say.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RenderCommand.h"
#include "SoundFileWriter.h"
#include "StreamWav.h"
#include "WavFile.h"

namespace {

using ondrel::render::OutputFile;
using ondrel::render::SampleFormat;
using ondrel::render::SoundFileWriter;
using ondrel::testing::TemporaryFolder;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct FormatChunk {
    uint32_t size = 0;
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

std::vector<unsigned char> bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The chunks' names up to the samples.
std::vector<std::string> chunksOf(const std::vector<unsigned char>& bytes) {
    std::vector<std::string> names;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        names.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
        if (names.back() == "data") break;
        const uint32_t size = little(bytes, at + 4, 4);
        at += 8 + size + (size & 1);
    }
    return names;
}

FormatChunk formatOf(const std::vector<unsigned char>& bytes) {
    FormatChunk format;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = little(bytes, at + 4, 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            format.size = size;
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
    uint32_t formatSize;
    uint16_t subTag;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.what; }

const auto kHeaderCases = testing::Values(
    HeaderCase{"FloatMono", 1, SampleFormat::Float32, kFormatFloat, 18, 0},
    HeaderCase{"FloatStereo", 2, SampleFormat::Float32, kFormatFloat, 18, 0},
    HeaderCase{"Pcm24Stereo", 2, SampleFormat::Pcm24, kFormatPcm, 16, 0},
    HeaderCase{"FloatThree", 3, SampleFormat::Float32, kFormatExtensible, 40, kFormatFloat},
    HeaderCase{"FloatSix", 6, SampleFormat::Float32, kFormatExtensible, 40, kFormatFloat},
    HeaderCase{"Pcm24Eight", 8, SampleFormat::Pcm24, kFormatExtensible, 40, kFormatPcm},
    HeaderCase{"FloatTwenty", 20, SampleFormat::Float32, kFormatExtensible, 40, kFormatFloat});

class WavHeader : public testing::TestWithParam<HeaderCase> {};

// Up to two channels the plain header, float with its two-byte extension; beyond, the
// extensible one with no speakers assigned. A padding chunk keeps room for RF64's sizes, and no
// chunk is one a reader might not know.
TEST_P(WavHeader, IsThePlainestThatSaysWhatTheSamplesAre) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    {
        OutputFile output(folder / "out.wav");
        SoundFileWriter writer(output, c.channels, 48000, c.format);
        const std::vector<float> frames(std::size_t(c.channels) * 16, 0.25f);
        writer.write(frames.data(), 16);
        writer.finish();
        output.commit();
    }
    const std::vector<unsigned char> bytes = bytesOf(folder / "out.wav");
    ASSERT_GT(bytes.size(), 12u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    const FormatChunk format = formatOf(bytes);
    EXPECT_EQ(format.tag, c.tag);
    EXPECT_EQ(format.size, c.formatSize);
    EXPECT_EQ(format.channels, c.channels);
    EXPECT_EQ(format.bits, c.format == SampleFormat::Pcm24 ? 24 : 32);
    EXPECT_EQ(format.channelMask, 0u);
    EXPECT_EQ(format.subTag, c.subTag);
    const std::vector<std::string> chunks = chunksOf(bytes);
    EXPECT_EQ(chunks.front(), "JUNK");
    for (const std::string& chunk : chunks) {
        EXPECT_TRUE(chunk == "JUNK" || chunk == "fmt " || chunk == "fact" || chunk == "data")
            << chunk;
    }

    // sox warns about every extensible float header, whatever it holds.
    const bool soxTakesIt = c.tag != kFormatExtensible || c.subTag != kFormatFloat;
    if (soxTakesIt && access("/usr/bin/soxi", X_OK) == 0) {
        const auto sox = ondrel::testing::runCommand("soxi", {"out.wav"}, folder.path());
        EXPECT_EQ(sox.exitStatus, 0);
        EXPECT_EQ(sox.err, "");
    }
    SF_INFO info{};
    SNDFILE* file = sf_open((folder / "out.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, 16);
    EXPECT_EQ(info.channels, c.channels);
    sf_close(file);
}

INSTANTIATE_TEST_SUITE_P(Cases, WavHeader, kHeaderCases,
                         [](const auto& info) { return std::string(info.param.what); });

// The fmt chunk's bytes, size included.
std::vector<unsigned char> formatChunkOf(const std::vector<unsigned char>& bytes) {
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = little(bytes, at + 4, 4);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0) {
            return {bytes.begin() + long(at), bytes.begin() + long(at + 8 + size)};
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

class StreamWavHeader : public testing::TestWithParam<HeaderCase> {};

// Where the output cannot seek, the header comes first and says what a finished file says, with
// sizes as large as sox writes for a length not known: whole frames, below 2 GB.
TEST_P(StreamWavHeader, SaysWhatTheFileSaysWithTheSizesUnknown) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    {
        OutputFile output(folder / "out.wav");
        SoundFileWriter writer(output, c.channels, 48000, c.format);
        writer.finish();
        output.commit();
    }
    const std::vector<unsigned char> header =
        ondrel::render::streamWavHeader(c.channels, 48000, c.format);
    EXPECT_EQ(formatChunkOf(header), formatChunkOf(bytesOf(folder / "out.wav")));
    ASSERT_EQ(chunksOf(header).back(), "data");
    const uint32_t dataSize = little(header, header.size() - 4, 4);
    const uint32_t frameBytes = uint32_t(c.channels) * (c.format == SampleFormat::Pcm24 ? 3 : 4);
    EXPECT_EQ(dataSize % frameBytes, 0u);
    EXPECT_GT(dataSize, 0x7ffff000u - frameBytes);
    EXPECT_LE(dataSize, 0x7ffff000u);
    EXPECT_EQ(little(header, 4, 4), dataSize + header.size() - 8);
}

INSTANTIATE_TEST_SUITE_P(Cases, StreamWavHeader, kHeaderCases,
                         [](const auto& info) { return std::string(info.param.what); });

// A file past 4 GB, made in a moment: one frame, a seek far on and one more. The sizes must not
// wrap (a WAV's 32-bit fields would say 655,360 frames here); the file becomes RF64.
TEST(LargeWav, KeepsItsLengthPastFourGigabytes) {
    constexpr sf_count_t kLastFrame = 537526271;  // 4.3 GB of stereo float
    TemporaryFolder folder;
    const std::string path = folder / "large.wav";
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    SNDFILE* file = ondrel::render::openWav(descriptor, 2, 48000, SampleFormat::Float32);
    ASSERT_NE(file, nullptr);
    const float frame[2] = {0.5f, -0.5f};
    ASSERT_EQ(sf_writef_float(file, frame, 1), 1);
    ASSERT_EQ(sf_seek(file, kLastFrame, SEEK_SET), kLastFrame);
    ASSERT_EQ(sf_writef_float(file, frame, 1), 1);
    EXPECT_EQ(ondrel::render::closeWav(file, descriptor), "");

    SF_INFO info{};
    file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.frames, kLastFrame + 1);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_RF64);
    sf_close(file);
}

// Closing the file is checked as every write is: a descriptor that has gone fails the commit.
TEST(LargeWav, FailedCloseIsAnError) {
    TemporaryFolder folder;
    const int descriptor = open((folder / "out.wav").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    SNDFILE* file = ondrel::render::openWav(descriptor, 1, 48000, SampleFormat::Float32);
    ASSERT_NE(file, nullptr);
    close(descriptor);
    EXPECT_NE(ondrel::render::closeWav(file, descriptor), "");
}

}  // namespace
