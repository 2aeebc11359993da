// The release archives as a user gets them: the .deb installed by dpkg into a scratch root and
// the unpacked tarball (see PackageSetup.cmake). Each must hold every plug-in the build made,
// and each plug-in and the renderer must sound exactly as the build's.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EffectsUnderTest.h"
#include "Lv2Instance.h"
#include "Plugin.h"
#include "RenderCommand.h"
#include "SoundFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace ondrel;
namespace support = ondrel::testing;

// Sets the installed .deb and the unpacked tarball against the build tree, in three ways. Folder
// listings from namesIn are compared for both archives. The .deb's plug-ins are loaded in this
// process and fed a click, and their output must equal that of the build's copies run with the
// same rate and block size. The tarball's renderer is run as a separate program and the samples it
// writes are compared with those of the build's renderer.
const std::string kDebRoot = ONDREL_PACKAGE_WORK_DIR "/root";
const std::string kTarball = ONDREL_PACKAGE_WORK_DIR "/tarball";
const std::string kBuild = ONDREL_BUILD_DIR;

constexpr float kRate = 44100.0f;
constexpr int kBlock = 512;
constexpr int kBlocks = 120;  // 1.4 s: the default programs' first echoes and their repeats

// Lists the direct entries of a folder, files and subfolders alike, by name. They are sorted
// because directory_iterator gives no fixed order. With no extension given, each entry is listed.
std::vector<std::string> namesIn(const fs::path& folder, const std::string& extension = "") {
    std::vector<std::string> names;
    // directory_iterator would throw on a missing folder; an empty list lets the caller report it
    // as a difference.
    if (!fs::is_directory(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The extension of a path includes its dot, so callers pass ".vst3" and not "vst3".
        if (extension.empty() || entry.path().extension() == extension) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Each plug-in folder of an install and what the build made for it.
struct FormatFolder {
    const char* folder;  // under lib/
    // File names without their folders, in no promised order: the VST 2 pair stands as written
    // here, so the test sorts before it compares.
    std::vector<std::string> built;
};

// VST3 and CLAP are read from the build folders. A format that was not built gives an empty list,
// and the archive must then hold none of it either.
std::vector<FormatFolder> formatFolders() {
    return {{"vst", {fs::path(ONDREL_PLUGIN).filename(), fs::path(ONDREL_LITE_PLUGIN).filename()}},
            {"lv2", namesIn(ONDREL_LV2_BUNDLES)},
            {"vst3", namesIn(kBuild + "/vst3", ".vst3")},
            {"clap", namesIn(kBuild + "/clap", ".clap")}};
}

struct Archive {
    const char* name;
    std::string prefix;
};

// GoogleTest finds this through Archive's namespace and prints the name in its messages; without
// it a parameter would be shown as raw bytes.
void PrintTo(const Archive& archive, std::ostream* out) { *out << archive.name; }

// The strings are made at start-up from kDebRoot and kTarball, which must therefore stay defined
// above this line. The .deb's files lie under usr, the tarball's directly in its top folder.
const Archive kArchives[] = {{"deb", kDebRoot + "/usr"}, {"tarball", kTarball}};

// Beside the plug-ins, relative to the prefix.
const char* const kOtherFiles[] = {"bin/ondrel-render", "share/doc/ondrel/LICENSE",
                                   "share/doc/ondrel/README.txt",
                                   "share/ondrel/presets/Ondrel/Analog Dub Echo.fxp",
                                   "share/ondrel/presets/OndrelLite/Analog Dub Echo.fxp"};

class ReleaseArchive : public ::testing::TestWithParam<Archive> {};

TEST_P(ReleaseArchive, HoldsEveryPluginTheBuildMadeTheRendererAndTheTexts) {
    const Archive& archive = GetParam();
    for (const FormatFolder& format : formatFolders()) {
        std::vector<std::string> built = format.built;
        std::sort(built.begin(), built.end());
        // Equal lists mean that a plug-in missing from the archive fails the test, and so does one
        // the build did not make.
        EXPECT_EQ(namesIn(archive.prefix + "/lib/" + format.folder), built) << format.folder;
    }
    // The copy into a std::string is what lets the path below be joined with +.
    for (const std::string file : kOtherFiles) {
        EXPECT_TRUE(fs::is_regular_file(archive.prefix + "/" + file)) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Package, ReleaseArchive, ::testing::ValuesIn(kArchives),
                         [](const auto& info) { return std::string(info.param.name); });

// One channel per output, kBlocks blocks long, of a unit click at frame 0.
using Response = std::vector<std::vector<float>>;

// Feeds the click to each input and returns 120 * 512 = 61440 frames for each output. The plug-in
// is resumed before the first block and left suspended after the last.
Response clickResponse(host::Plugin& plugin) {
    Response out(std::size_t(plugin.numOutputs()), std::vector<float>(kBlock * kBlocks));
    // At least one input channel is made, so a plug-in that reports no inputs still gets a valid
    // pointer.
    std::vector<std::vector<float>> in(std::size_t(std::max(plugin.numInputs(), 1)),
                                       std::vector<float>(kBlock, 0.0f));
    plugin.resume();
    for (int block = 0; block < kBlocks; ++block) {
        // The input buffers are reused, so the click has to be cleared after block 0; otherwise it
        // would sound again every 512 frames.
        for (auto& channel : in) channel[0] = block == 0 ? 1.0f : 0.0f;
        std::vector<float*> inputs, outputs;
        for (auto& channel : in) inputs.push_back(channel.data());
        // Each block lands behind the one before it: block 3 starts at frame 1536.
        for (auto& channel : out) outputs.push_back(channel.data() + block * kBlock);
        plugin.process(inputs.data(), outputs.data(), kBlock);
    }
    plugin.suspend();
    return out;
}

// Every plug-in the host loads (VST 2, VST3, CLAP), as dpkg installed it, against the build's.
TEST(DebPackage, EachInstalledPluginLoadsThroughTheHostAndSoundsAsTheBuild) {
    host::HostSettings settings;
    settings.sampleRate = kRate;
    settings.blockSize = kBlock;
    // Names found in the install are looked up in these folders, so both VST 2 builds have to lie
    // in the folder of ONDREL_PLUGIN. LV2 is absent because the next test runs those bundles
    // through Lv2Instance.
    const std::vector<std::pair<const char*, std::string>> builtFolders = {
        {"vst", fs::path(ONDREL_PLUGIN).parent_path()},
        {"vst3", kBuild + "/vst3"},
        {"clap", kBuild + "/clap"}};
    int loaded = 0;
    for (const auto& [folder, builtFolder] : builtFolders) {
        for (const std::string& name : namesIn(kDebRoot + "/usr/lib/" + folder)) {
            SCOPED_TRACE(std::string(folder) + "/" + name);
            auto installed =
                host::loadPlugin(kDebRoot + "/usr/lib/" + folder + "/" + name, settings);
            auto built = host::loadPlugin(builtFolder + "/" + name, settings);
            EXPECT_EQ(installed->identifier(), built->identifier());
            const Response sound = clickResponse(*installed);
            EXPECT_EQ(sound, clickResponse(*built));
            // Two silent plug-ins would also compare equal, so the peak over all channels has to
            // show that something sounded.
            float loudest = 0.0f;
            for (const auto& channel : sound) {
                for (float sample : channel) loudest = std::max(loudest, std::fabs(sample));
            }
            EXPECT_GT(loudest, 0.1f) << "no echo";
            ++loaded;
        }
    }
    // The loops run over what is installed, so empty folders would pass without a single
    // comparison. Two is the number of VST 2 plug-ins expected.
    EXPECT_GE(loaded, 2);
}

TEST(DebPackage, EachInstalledLv2BundleSoundsAsTheBuild) {
    for (const auto& effect : support::effectsUnderTest()) {
        SCOPED_TRACE(effect.name);
        const fs::path binary = effect.binary;
        // The bundle's folder name comes from the build's binary: a binary in Some.lv2 is looked
        // for in usr/lib/lv2/Some.lv2 under the scratch root.
        const fs::path bundle =
            kDebRoot + "/usr/lib/lv2/" + binary.parent_path().filename().string();
        Response sounds[2];
        // Entry 0 is the installed copy and entry 1 the build's, in both arrays, so one loop
        // treats them alike.
        const std::string binaries[2] = {bundle / binary.filename(), effect.binary};
        const std::string bundles[2] = {bundle, effect.bundle()};
        for (int which = 0; which < 2; ++which) {
            support::Lv2Instance instance(binaries[which], bundles[which], effect.uri, kRate, 1,
                                          effect.numOutputs, effect.numControls());
            for (int port = 0; port < effect.numControls(); ++port) {
                instance.control(port) = effect.defaults[std::size_t(port)];
            }
            // The output is written straight into sounds, which outlives the instance destroyed at
            // the end of each pass.
            Response& out = sounds[which];
            out.assign(std::size_t(effect.numOutputs), std::vector<float>(kBlock * kBlocks));
            std::vector<float> in(kBlock, 0.0f);
            instance.activate();
            for (int block = 0; block < kBlocks; ++block) {
                in[0] = block == 0 ? 1.0f : 0.0f;
                float* inputs[] = {in.data()};
                std::vector<float*> outputs;
                for (auto& channel : out) outputs.push_back(channel.data() + block * kBlock);
                instance.run(inputs, outputs.data(), kBlock);
            }
            instance.deactivate();
        }
        EXPECT_EQ(sounds[0], sounds[1]);
    }
}

// The tarball's renderer, which finds the tarball's plug-ins beside it, writes the same file
// as the build's renderer; with no home folder, nothing of the user's can stand in.
class TarballRender : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(TarballRender, WritesTheSameFileAsTheBuild) {
    support::TemporaryFolder folder;
    support::Sound click = support::impulse(1, 44100, 4410);
    support::writeSound(folder / "click.wav", click, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    std::vector<std::string> arguments = GetParam();
    arguments.push_back(folder / "click.wav");
    // The output file must stay the last argument, because the second run replaces
    // arguments.back() and keeps all the rest.
    arguments.push_back(folder / "from-tarball.wav");
    std::vector<std::string> command = {"-u", "HOME", kTarball + "/bin/ondrel-render"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto tarball = support::runCommand("env", command, folder.path());
    ASSERT_EQ(tarball.exitStatus, 0) << tarball.err;
    // Its cairo, too, is there to draw with.
    if (const auto plot = std::find(arguments.begin(), arguments.end(), "--plot");
        plot != arguments.end()) {
        EXPECT_GT(fs::file_size(folder / plot[1]), 10000u) << "no picture";
        fs::remove(folder / plot[1]);
    }

    arguments.back() = folder / "from-build.wav";
    const auto build = support::runRender(arguments, folder.path());
    ASSERT_EQ(build.exitStatus, 0) << build.err;

    const support::Sound fromTarball = support::readSound(folder / "from-tarball.wav");
    // Two files cut short in the same way would match, so the length is checked as well.
    EXPECT_GT(fromTarball.frames(), 44100);
    // Only the decoded samples are compared, not the bytes of the two files.
    EXPECT_EQ(fromTarball.samples, support::readSound(folder / "from-build.wav").samples);
}

// The test name is the second element, the plug-in, with "Analog" added when more options follow:
// "ondrel" and "liteAnalog". A new set must keep that order and yield a name not yet taken, since
// GoogleTest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(
    Package, TarballRender,
    ::testing::Values(std::vector<std::string>{"--plugin", "ondrel"},
                      std::vector<std::string>{"--plugin", "lite", "--set", "Filter=0.7", "--set",
                                               "Feedback=0.6", "--tail", "2"}),
    [](const auto& info) { return info.param[1] + (info.param.size() > 2 ? "Analog" : ""); });

}  // namespace
