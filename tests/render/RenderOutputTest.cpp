// An OUTPUT that is not a regular file is written straight into: a device stays a device, and
// the reader of a FIFO or a socket decodes the same samples as a file render holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

using namespace ondrel::testing;

constexpr int kFloatWav = SF_FORMAT_WAV | SF_FORMAT_FLOAT;

struct DeviceCase {
    const char* what;
    const char* output;  // the null device made in the folder as "null", or a link to it
};

void PrintTo(const DeviceCase& c, std::ostream* os) { *os << c.what; }

class DeviceOutput : public testing::TestWithParam<DeviceCase> {};

// Renamed over, the system's /dev/null became a file every program then wrote into; here a
// null device of the test's own stands for it.
TEST_P(DeviceOutput, StaysTheDeviceItWas) {
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(1, 44100, 4410), kFloatWav);
    const dev_t nullDevice = makedev(1, 3);
    if (mknod((folder / "null").c_str(), S_IFCHR | 0666, nullDevice) != 0) {
        GTEST_SKIP() << "making a device needs root: " << std::strerror(errno);
    }
    std::filesystem::create_symlink("null", folder / "link");
    const auto result = runRender({"--plugin", "lite", "in.wav", GetParam().output}, folder.path());
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    struct stat status {};
    ASSERT_EQ(lstat((folder / "null").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, nullDevice);
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"in.wav", "link", "null"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceOutput,
                         testing::Values(DeviceCase{"Device", "null"},
                                         DeviceCase{"LinkToDevice", "link"}),
                         [](const auto& info) { return std::string(info.param.what); });

// Read as a stream reader reads, from the first byte to the end, never seeking.
Sound readStream(int descriptor) {
    Sound sound;
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE);
    if (!file) return sound;
    sound.channels = info.channels;
    sound.sampleRate = info.samplerate;
    sound.format = info.format;
    std::vector<float> block(std::size_t(1024 * info.channels));
    while (const sf_count_t frames = sf_readf_float(file, block.data(), 1024)) {
        sound.samples.insert(sound.samples.end(), block.begin(),
                             block.begin() + long(frames * info.channels));
    }
    sf_close(file);
    return sound;
}

enum class Stream { Fifo, Socket };

// The reading end of a FIFO or a listening socket at path, read to its end on a thread of its
// own. A second name for it, in another folder, still reaches it when the render never came to
// write, or replaced the name the test gave.
class StreamReader {
  public:
    StreamReader(Stream kind, const std::string& path, const std::string& secondName)
        : kind(kind), path(secondName) {
        if (kind == Stream::Fifo) {
            ready = mkfifo(path.c_str(), 0644) == 0;
        } else {
            listening = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = addressOf(path);
            ready = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    listen(listening, 1) == 0;
        }
        ready = ready && link(path.c_str(), secondName.c_str()) == 0;
        if (ready) reader = std::thread([this] { read(); });
    }
    ~StreamReader() {
        if (reader.joinable()) finish();
        if (listening >= 0) close(listening);
    }
    bool isReady() const { return ready; }
    // Waits for the end of the stream; a writer of our own ends it if none came.
    Sound finish() {
        if (kind == Stream::Fifo) {
            close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
        } else {
            const int unblock = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address = addressOf(path);
            connect(unblock, reinterpret_cast<sockaddr*>(&address), sizeof address);
            close(unblock);
        }
        reader.join();
        return sound;
    }

  private:
    static sockaddr_un addressOf(const std::string& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        return address;
    }
    void read() {
        // The FIFO by its second name: the same one.
        const int descriptor = kind == Stream::Fifo ? open(path.c_str(), O_RDONLY)
                                                    : accept(listening, nullptr, nullptr);
        if (descriptor < 0) return;
        sound = readStream(descriptor);
        close(descriptor);
    }

    Stream kind;
    std::string path;
    int listening = -1;
    bool ready = false;
    Sound sound;
    std::thread reader;
};

struct StreamCase {
    const char* what;
    Stream kind;
    std::vector<std::string> options;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.what; }

class StreamOutput : public testing::TestWithParam<StreamCase> {};

TEST_P(StreamOutput, ReaderDecodesWhatAFileRenderHolds) {
    const auto& c = GetParam();
    TemporaryFolder folder;
    writeSound(folder / "in.wav", impulse(2, 44100, 4410, {0, 1}), kFloatWav);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"in.wav", "file.wav"});
    const auto fileRender = runRender(arguments, folder.path());
    ASSERT_EQ(fileRender.exitStatus, 0) << fileRender.err;
    const Sound expected = readSound(folder / "file.wav");

    TemporaryFolder elsewhere;
    StreamReader reader(c.kind, folder / "stream", elsewhere / "stream");
    ASSERT_TRUE(reader.isReady()) << std::strerror(errno);
    arguments.back() = "stream";
    const auto result = runRender(arguments, folder.path());
    const Sound streamed = reader.finish();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(streamed.channels, expected.channels);
    EXPECT_EQ(streamed.sampleRate, expected.sampleRate);
    EXPECT_EQ(streamed.format & SF_FORMAT_SUBMASK, expected.format & SF_FORMAT_SUBMASK);
    EXPECT_EQ(streamed.samples, expected.samples);
    EXPECT_EQ(filesIn(folder.path()), (std::vector<std::string>{"file.wav", "in.wav", "stream"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamOutput,
    testing::Values(StreamCase{"FifoFloatStereo", Stream::Fifo, {"--plugin", "ondrel"}},
                    StreamCase{"FifoPcm24Mono", Stream::Fifo, {"--plugin", "lite", "--pcm24"}},
                    // The extensible header, past two channels.
                    StreamCase{"FifoFourChannels", Stream::Fifo, {"--plugin", FAKE_ROUTES}},
                    StreamCase{"Socket", Stream::Socket, {"--plugin", "lite"}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
