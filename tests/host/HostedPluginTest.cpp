// How the host loads, drives and refuses plug-ins, shown with stand-ins built for each case.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "HostCallback.h"
#include "HostContext.h"
#include "HostedPlugin.h"
#include "LoadError.h"
#include "SharedLibrary.h"

// The next allocation of this many bytes fails; 0 for none.
std::atomic<std::size_t> failingAllocationSize{0};

void* operator new(std::size_t size) {
    std::size_t failing = size;
    if (size != 0 && failingAllocationSize.compare_exchange_strong(failing, 0)) {
        throw std::bad_alloc();
    }
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}

// Every single-object form is replaced, so that whatever deletes takes what any of them made.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return std::malloc(size ? size : 1);
}

// GCC takes the replaced pair for the built-in one and warns that malloc's memory goes to free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using ondrel::host::HostedPlugin;

struct RefusalCase {
    const char* what;
    std::string path;
    std::vector<std::string> messageParts;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.what; }

class RefusedPlugin : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedPlugin, FailsWithAMessageSayingWhy) {
    const std::string message = loadError(GetParam().path);
    ASSERT_FALSE(message.empty()) << "the plug-in loaded";
    for (const std::string& part : GetParam().messageParts) {
        EXPECT_NE(message.find(part), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedPlugin,
    testing::Values(RefusalCase{"MissingFile",
                                "/nonexistent/Nothing.so",
                                {"cannot load", "Nothing.so", "No such file"}},
                    RefusalCase{"NotAnElfFile", __FILE__, {"cannot load", "HostedPluginTest.cpp"}},
                    RefusalCase{"NoEntryPoint", FAKE_NO_ENTRY, {"no VSTPluginMain or main"}},
                    RefusalCase{"NullAnswer", FAKE_NULL_ANSWER, {"created no effect"}},
                    RefusalCase{"BadMagic", FAKE_BAD_MAGIC, {"bad magic"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(HostCallback, AnswersTheVersionRequestAndNothingElse) {
    auto plugin = HostedPlugin::load(FAKE_PROCESS_ONLY);
    EXPECT_EQ(plugin->parameter(0), float(ondrel::host::kHostVersion));
    EXPECT_EQ(plugin->parameter(1), 0.0f);
}

struct ProcessCase {
    const char* what;
    const char* path;
    bool replaces;
};

void PrintTo(const ProcessCase& c, std::ostream* os) { *os << c.what; }

class ProcessMode : public testing::TestWithParam<ProcessCase> {};

// The host overwrites its outputs either way: an accumulating plug-in gets them zeroed first.
TEST_P(ProcessMode, OutputHoldsOnlyWhatThePluginMade) {
    auto plugin = HostedPlugin::load(GetParam().path);
    EXPECT_EQ(plugin->replaces(), GetParam().replaces);
    std::vector<float> input = {1.0f, -2.0f, 4.0f, 0.5f};
    std::vector<float> output(input.size(), 7.0f);
    float* inputs[] = {input.data()};
    float* outputs[] = {output.data()};
    plugin->resume();
    plugin->process(inputs, outputs, int32_t(input.size()));
    EXPECT_EQ(output, (std::vector<float>{0.5f, -1.0f, 2.0f, 0.25f}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcessMode,
                         testing::Values(ProcessCase{"ProcessOnly", FAKE_PROCESS_ONLY, false},
                                         ProcessCase{"ReplacingOnly", FAKE_REPLACING_ONLY, true}),
                         [](const auto& info) { return std::string(info.param.what); });

// Keeps the stand-in loaded after the host has let go, so its record of requests can be read.
class RequestLog {
  public:
    explicit RequestLog(const char* path = FAKE_PROCESS_ONLY) : library(path) {}
    std::vector<int32_t> opcodes() const {
        auto count = reinterpret_cast<int (*)()>(library.symbol("fakeOpcodeCount"));
        auto log = reinterpret_cast<const int32_t* (*)()>(library.symbol("fakeOpcodes"));
        return std::vector<int32_t>(log(), log() + count());
    }
    intptr_t hostWordAtOpen() const {
        return reinterpret_cast<intptr_t (*)()>(library.symbol("fakeHostWordAtOpen"))();
    }
    const ondrel::vst::AEffect* record() const {
        return reinterpret_cast<const ondrel::vst::AEffect* (*)()>(library.symbol("fakeRecord"))();
    }

  private:
    ondrel::host::SharedLibrary library;
};

TEST(Lifecycle, OpensFirstAndSuspendsBeforeClosing) {
    RequestLog log;
    {
        auto plugin = HostedPlugin::load(FAKE_PROCESS_ONLY);
        plugin->setSampleRate(48000.0f);
        plugin->setBlockSize(256);
        plugin->resume();
    }
    using namespace ondrel::vst;
    EXPECT_EQ(log.opcodes(), (std::vector<int32_t>{effOpen, effSetSampleRate, effSetBlockSize,
                                                   effMainsChanged, effMainsChanged, effClose}));
}

TEST(Lifecycle, ClosesWithoutSuspendWhenNeverResumed) {
    RequestLog log;
    HostedPlugin::load(FAKE_PROCESS_ONLY);
    using namespace ondrel::vst;
    EXPECT_EQ(log.opcodes(), (std::vector<int32_t>{effOpen, effClose}));
}

TEST(Lifecycle, HostWordIsInTheRecordBeforeTheEffectOpens) {
    RequestLog log;
    constexpr intptr_t kHostWord = 0x5eed1234;
    auto plugin = HostedPlugin::load(FAKE_PROCESS_ONLY, kHostWord);
    EXPECT_EQ(log.hostWordAtOpen(), kHostWord);
    EXPECT_EQ(plugin->record().resvd1, kHostWord);
}

// The effect is open once its entry point has answered: if the host's own object for it cannot
// be made, the effect is still closed, and no lookup finds a context for its record.
TEST(Lifecycle, ClosesAndLetsGoWhenTheHostCannotTakeTheEffect) {
    RequestLog log;
    // Long enough that no string made from it on the way has the size of the host's object,
    // wherever the build folder lies.
    std::string path = FAKE_PROCESS_ONLY;
    while (path.size() < 4 * sizeof(HostedPlugin)) path = "/." + path;
    failingAllocationSize = sizeof(HostedPlugin);
    EXPECT_THROW(HostedPlugin::load(path), std::bad_alloc);
    failingAllocationSize = 0;
    EXPECT_EQ(log.opcodes(), std::vector<int32_t>{ondrel::vst::effClose});
    EXPECT_EQ(ondrel::host::contextOf(log.record()), nullptr);
}

// A plug-in that names its programs by index is asked so, without switching programs.
TEST(Programs, NamesAreAskedByIndexWhereThePluginAnswers) {
    RequestLog log(FAKE_DESCRIBED);
    auto plugin = HostedPlugin::load(FAKE_DESCRIBED);
    plugin->setProgram(2);
    EXPECT_EQ(plugin->programNames(), (std::vector<std::string>{"Warm", "Bright", "Dark"}));
    EXPECT_EQ(plugin->program(), 2);
    const auto opcodes = log.opcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), ondrel::vst::effSetProgram), 1);
}

}  // namespace
