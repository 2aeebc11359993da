// What a host calls while audio runs must not allocate: an allocation can take a lock or a
// system call and stall the audio thread. A run that calls all of those operations, with
// values in and out of range, allocates nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "AllocationCounter.h"
#include "ClapPlugin.h"
#include "HostCallback.h"
#include "LinkedEffects.h"
#include "Vst3Plugin.h"

namespace ondrel::test {
namespace {

using Limits = std::numeric_limits<float>;

// Where each allocation lands, so that the compiler cannot leave it out.
void* volatile sink;

// Returns the pointer with its type unchanged, so an allocation can be wrapped in place inside the
// delete or free that releases it. The volatile store is a visible effect, which stops the
// compiler from dropping a new and delete pair as unused.
template <class T>
T* kept(T* p) {
    sink = p;
    return p;
}

// Aligned beyond what plain operator new promises, so new CacheLine picks the overload that takes
// std::align_val_t. An ordinary struct would go through plain new again and leave the aligned form
// untried.
struct alignas(64) CacheLine {
    char bytes[64];
};

TEST(AllocationCounterTest, SeesEveryWayToAllocate) {
    const struct {
        const char* name;
        void (*allocate)();
    } ways[] = {
        {"new", [] { delete kept(new int(1)); }},
        {"new[]", [] { delete[] kept(new char[64]); }},
        {"nothrow new", [] { delete kept(new (std::nothrow) int(1)); }},
        {"aligned new", [] { delete kept(new CacheLine); }},
        {"malloc", [] { std::free(kept(std::malloc(16))); }},
        {"calloc", [] { std::free(kept(std::calloc(4, 4))); }},
        {"realloc", [] { std::free(kept(std::realloc(nullptr, 16))); }},
        {"strdup", [] { std::free(kept(strdup("text"))); }},
        // Beyond what the C library formats on its stack.
        {"long formatted print",
         [] {
             // The full result is "1." and 100000 digits, 100002 characters. snprintf stores 11 of
             // them and a terminator, yet must still work out the whole length. The volatile
             // precision keeps the compiler from working out the call in advance.
             char text[12];
             volatile int precision = 100000;
             std::snprintf(text, sizeof text, "%.*f", precision, 1.0);
         }},
    };
    for (const auto& way : ways) {
        allocations::startCounting();
        way.allocate();
        // Counting stops before the expectations, since a failing one builds messages that may
        // allocate.
        const allocations::Counts counts = allocations::stopCounting();
        // At least one rather than exactly one: how many blocks the C library takes for a single
        // call, such as the long print, is its own affair.
        EXPECT_GE(counts.allocations, 1u) << way.name;
        // Each way releases what it took, so a difference means that one side of the pair goes
        // unseen by the counter.
        EXPECT_EQ(counts.frees, counts.allocations) << way.name;
    }
}

// In range, at the edges and far outside: every branch of the mappings and texts.
const float kValues[] = {0.0f,
                         0.05f,
                         0.124f,
                         0.25f,
                         0.3f,
                         0.49f,
                         0.5f,
                         0.51f,
                         0.7f,
                         0.9f,
                         0.99f,
                         1.0f,
                         -0.0f,
                         -1.0f,
                         2.0f,
                         1e30f,
                         Limits::infinity(),
                         -Limits::infinity(),
                         Limits::quiet_NaN()};

constexpr int32_t kAudioTimeTextOpcodes[] = {vst::effGetProgramName, vst::effGetParamLabel,
                                             vst::effGetParamDisplay, vst::effGetParamName};
constexpr int32_t kBlockFrames[] = {1, 64, 512, 4096, 100000};
// The buffers have this length, so it must be no less than the largest entry of kBlockFrames.
constexpr int32_t kMaxBlockFrames = 100000;

class RealTimeSafetyTest : public testing::TestWithParam<LinkedEffect> {};

// Creation, switching on and the buffers come before the counted stretch and closing comes after
// it, so only the calls between startCounting and stopCounting are judged.
TEST_P(RealTimeSafetyTest, AudioTimeCallsAllocateNothing) {
    AEffect* effect = GetParam().create(host::hostCallback);
    // ASSERT rather than EXPECT, because it leaves the test here and the next line goes through
    // the pointer.
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    auto input = std::make_unique<float[]>(kMaxBlockFrames);
    auto left = std::make_unique<float[]>(kMaxBlockFrames);
    auto right = std::make_unique<float[]>(kMaxBlockFrames);
    // Single-sample impulses at frames 0, 97, 194 and so on, with silence between them.
    for (int32_t i = 0; i < kMaxBlockFrames; ++i) input[i] = i % 97 == 0 ? 1.0f : 0.0f;
    float* inputs[] = {input.get()};
    float* outputs[] = {left.get(), right.get()};
    char text[256];
    // 57 characters in an array on the stack, so passing the name costs no allocation on the
    // test's side.
    const char name[] = "a program name that is longer than thirty-five characters";
    const int32_t params = effect->numParams;

    allocations::startCounting();
    for (int32_t program = 0; program < effect->numPrograms; ++program) {
        effect->dispatcher(effect, vst::effSetProgram, 0, program, nullptr, 0.0f);
        effect->dispatcher(effect, vst::effSetProgramName, 0, 0, const_cast<char*>(name), 0.0f);
        effect->dispatcher(effect, vst::effGetProgram, 0, 0, nullptr, 0.0f);
    }
    // Gathers the answers so that they are used. It may well become infinite or NaN given the
    // values tried, and nothing is expected of it.
    float sum = 0.0f;
    for (float value : kValues) {
        // Runs from one below the first parameter to one past the last. With 3 parameters the
        // indices are -1, 0, 1, 2, 3, so both out-of-range sides are met with each value.
        for (int32_t index = -1; index <= params; ++index) {
            effect->setParameter(effect, index, value);
            sum += effect->getParameter(effect, index);
            for (int32_t opcode : kAudioTimeTextOpcodes)
                effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
            effect->dispatcher(effect, vst::effCanBeAutomated, index, 0, nullptr, 0.0f);
        }
        sum += float(effect->dispatcher(effect, vst::effGetVu, 0, 0, nullptr, 0.0f));
        // Blocks run after all parameters have been given the same value, so the audio code also
        // meets the extreme settings and not just the setters.
        for (int32_t frames : kBlockFrames) {
            effect->process(effect, inputs, outputs, frames);
            effect->processReplacing(effect, inputs, outputs, frames);
        }
    }
    const allocations::Counts counts = allocations::stopCounting();

    EXPECT_EQ(counts.allocations, 0u);
    // Releasing memory can also take a lock, so frees are held to zero as well.
    EXPECT_EQ(counts.frees, 0u);
    // Closing may free what the effect owns, hence after the counts are taken.
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, sum);
}

INSTANTIATE_TEST_SUITE_P(Effects, RealTimeSafetyTest, testing::ValuesIn(kLinkedEffects),
                         LinkedEffectName());

class Vst3RealTimeSafetyTest : public testing::TestWithParam<const char*> {};

// The VST 3 bundles: process with changes at many frames, the bypass switched, flushes, and the
// controller's texts, all through host/, whose queues are made up front too.
TEST_P(Vst3RealTimeSafetyTest, ProcessAndTextsAllocateNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the replaced allocator sees the program's allocations, not a module's";
#endif
    // Block size announced to the plug-in, buffer length and longest block at once. The last
    // change below is at frame 4095, the final frame of such a block; keep them in step.
    constexpr int32_t kMaxBlock = 4096;
    auto plugin = host::Vst3Plugin::load(GetParam());
    plugin->setSampleRate(48000.0f);
    plugin->setBlockSize(kMaxBlock);
    plugin->resume();
    auto input = std::make_unique<float[]>(kMaxBlock);
    auto left = std::make_unique<float[]>(kMaxBlock);
    auto right = std::make_unique<float[]>(kMaxBlock);
    for (int32_t i = 0; i < kMaxBlock; ++i) input[i] = i % 97 == 0 ? 1.0f : 0.0f;
    float* inputs[] = {input.get()};
    float* outputs[] = {left.get(), right.get()};
    vst3::IEditController& controller = plugin->controller();
    vst3::String128 text;
    const int32_t params = plugin->numParameters();

    allocations::startCounting();
    double sum = 0.0;
    for (float value : kValues) {
        for (int32_t index = 0; index < params; ++index) {
            const vst3::ParamID id = plugin->parameterId(index);
            // Four changes per parameter wait before any block runs. The braced list is backed by
            // a plain array, not by the heap.
            for (int32_t frame : {0, 1, 700, 4095}) plugin->setParameterAt(index, frame, value);
            // The text written here is read back by the next call, so both directions of the
            // conversion run on the same string, including for infinities and NaN.
            controller.getParamStringByValue(id, value, text);
            sum += controller.getParamValueByString(id, text, sum);
            sum += controller.normalizedParamToPlain(id, value);
            sum += controller.getParamNormalized(id);
        }
        // The block of 0 frames comes first, so the waiting changes meet a call without audio
        // before any block with sound.
        for (int32_t frames : {0, 1, 64, 512, kMaxBlock}) plugin->process(inputs, outputs, frames);
        sum += plugin->processor().getTailSamples();
    }
    const allocations::Counts counts = allocations::stopCounting();

    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
    volatile double kept = sum;
    (void)kept;

    // The counter sees the bundle's own allocations: reading a state takes a buffer there (the
    // host's stream is made before counting).
    host::MemoryStream state(plugin->saveState());
    // A second counted stretch around setState alone. If the counter could not see into the
    // bundle, the zeros above would pass without proving anything; this one would then fail.
    allocations::startCounting();
    plugin->component().setState(&state);
    EXPECT_GT(allocations::stopCounting().allocations, 0u);
}

class ClapRealTimeSafetyTest : public testing::TestWithParam<const char*> {};

// The CLAP files: process with changes at many frames and a transport whose tempo moves (Host
// Tempo on and off among the values) and flushes, all through host/, whose queues are made up
// front too.
TEST_P(ClapRealTimeSafetyTest, ProcessAndTransportAllocateNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "the replaced allocator sees the program's allocations, not a module's";
#endif
    constexpr int32_t kMaxBlock = 4096;
    host::HostSettings settings;
    settings.sampleRate = 48000.0f;
    settings.blockSize = kMaxBlock;
    // The tempo rises to 400 and falls to 20, and the settings are complete before load receives
    // them.
    settings.transport.changes = {{0.05, 97.5}, {0.1, 400.0}, {0.2, 20.0}};
    auto plugin = host::ClapPlugin::load(GetParam(), settings);
    plugin->resume();
    auto input = std::make_unique<float[]>(kMaxBlock);
    auto left = std::make_unique<float[]>(kMaxBlock);
    auto right = std::make_unique<float[]>(kMaxBlock);
    for (int32_t i = 0; i < kMaxBlock; ++i) input[i] = i % 97 == 0 ? 1.0f : 0.0f;
    float* inputs[] = {input.get()};
    float* outputs[] = {left.get(), right.get()};
    const int32_t params = plugin->numParameters();

    allocations::startCounting();
    double sum = 0.0;
    for (float value : kValues) {
        for (int32_t index = 0; index < params; ++index) {
            // Bound by reference, so the test makes no copy of the record while counting.
            const clap::ParamInfo& info = plugin->info(index);
            // Stretches the value over the parameter's own range without clamping. For a range of
            // 20 to 220, 0.25 gives 70 and 2.0 gives 420, past the maximum; NaN stays NaN.
            const double plain = info.minValue + double(value) * (info.maxValue - info.minValue);
            for (uint32_t frame : {0u, 1u, 700u, 4095u}) plugin->setPlainValue(index, plain, frame);
            sum += plugin->plainValue(index);
        }
        for (int32_t frames : {0, 1, 64, 512, kMaxBlock}) plugin->process(inputs, outputs, frames);
    }
    const allocations::Counts counts = allocations::stopCounting();

    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
    volatile double kept = sum;
    (void)kept;
}

INSTANTIATE_TEST_SUITE_P(Files, ClapRealTimeSafetyTest,
                         testing::Values(ONDREL_CLAP, ONDREL_LITE_CLAP), [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so a file
                             // path will not do. The name goes by position and relies on the order
                             // in Values above.
                             return std::string(info.index == 0 ? "Ondrel" : "OndrelLite");
                         });

INSTANTIATE_TEST_SUITE_P(Bundles, Vst3RealTimeSafetyTest,
                         testing::Values(ONDREL_VST3_PLUGIN, ONDREL_LITE_VST3_PLUGIN),
                         [](const auto& info) {
                             // Index 0 is the first bundle listed above; swapping the two would
                             // swap the names in the test report.
                             return std::string(info.index == 0 ? "Ondrel" : "OndrelLite");
                         });

}  // namespace
}  // namespace ondrel::test
