// How the host refuses files that Windows's loader will not take, each with its reason, and
// that it takes UTF-8 paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostedPlugin.h"
#include "LoadError.h"

namespace {

namespace fs = std::filesystem;
using ondrel::host::HostedPlugin;

constexpr uint16_t kMachineX86 = 0x014C;
constexpr uint16_t kMachineArm64 = 0xAA64;

void put16(std::vector<char>& image, std::size_t at, uint16_t value) {
    image[at] = char(value & 0xFF);
    image[at + 1] = char(value >> 8);
}

void put32(std::vector<char>& image, std::size_t at, uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) image[at + std::size_t(byte)] = char(value >> (8 * byte));
}

// The headers of a DLL without sections for the given processor, as a linker writes them:
// DOS stub, PE signature, file header and the 32-bit optional header.
std::vector<char> dllHeaders(uint16_t machine) {
    constexpr std::size_t kPeOffset = 0x40;
    constexpr std::size_t kOptionalHeader = kPeOffset + 24;
    constexpr uint16_t kOptionalHeaderSize = 0xE0;
    constexpr uint16_t kExecutableImage = 0x0002, kThirtyTwoBitMachine = 0x0100, kDll = 0x2000;
    std::vector<char> image(0x200, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    put32(image, 0x3C, kPeOffset);
    image[kPeOffset] = 'P';
    image[kPeOffset + 1] = 'E';
    put16(image, kPeOffset + 4, machine);
    put16(image, kPeOffset + 20, kOptionalHeaderSize);
    put16(image, kPeOffset + 22, kExecutableImage | kThirtyTwoBitMachine | kDll);
    put16(image, kOptionalHeader, 0x010B);           // PE32
    put32(image, kOptionalHeader + 28, 0x10000000);  // image base
    put32(image, kOptionalHeader + 32, 0x1000);      // section alignment
    put32(image, kOptionalHeader + 36, 0x200);       // file alignment
    put16(image, kOptionalHeader + 48, 4);           // subsystem version
    put32(image, kOptionalHeader + 56, 0x1000);      // image size
    put32(image, kOptionalHeader + 60, 0x200);       // header size
    put16(image, kOptionalHeader + 68, 2);           // GUI subsystem
    put32(image, kOptionalHeader + 92, 16);          // data directories
    return image;
}

// A file in a folder of its own, removed with it.
class FileInFolder {
  public:
    FileInFolder(const std::string& folderName, const std::string& fileName,
                 const std::vector<char>& bytes)
        : folder(fs::temp_directory_path() / fs::u8path(folderName)) {
        fs::create_directories(folder);
        file = folder / fs::u8path(fileName);
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    }
    ~FileInFolder() { fs::remove_all(folder); }
    std::string path() const { return file.u8string(); }

  private:
    fs::path folder;
    fs::path file;
};

struct RefusedImageCase {
    const char* what;
    std::vector<char> bytes;
    const char* reason;
};

void PrintTo(const RefusedImageCase& c, std::ostream* os) { *os << c.what; }

class RefusedImage : public testing::TestWithParam<RefusedImageCase> {};

TEST_P(RefusedImage, FailsWithTheFileAndTheReason) {
    // A folder per case: CTest runs the cases at once, and each removes its folder.
    const FileInFolder dll(std::string("ondrel-refused-") + GetParam().what, "Refused.dll",
                           GetParam().bytes);
    const std::string message = loadError(dll.path());
    EXPECT_EQ(message, "cannot load " + dll.path() + ": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedImage,
    testing::Values(RefusedImageCase{"ThirtyTwoBitDll", dllHeaders(kMachineX86),
                                     "a 32-bit DLL; this host and the plug-in must be 64-bit"},
                    RefusedImageCase{"DllForAnotherProcessor", dllHeaders(kMachineArm64),
                                     "a DLL for another processor"},
                    RefusedImageCase{
                        "TextFile", {'n', 'o', ' ', 'D', 'L', 'L', '\n'}, "not a Windows DLL"},
                    RefusedImageCase{"EmptyFile", {}, "not a Windows DLL"}),
    [](const auto& info) { return std::string(info.param.what); });

// A folder name outside ASCII, as in many users' names, reaches the loader intact.
TEST(Utf8Path, LoadsAPluginFromAFolderWithAccents) {
    std::ifstream original(FAKE_REPLACING_ONLY, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(original),
                                  std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    const FileInFolder dll("ondrel-Ch\xC3\xA9rie \xE6\x97\xA5", "Plug-in \xC3\xBC.dll", bytes);
    auto plugin = HostedPlugin::load(dll.path());
    EXPECT_TRUE(plugin->replaces());
}

}  // namespace
