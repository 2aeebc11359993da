// Writes the seed corpora of the VST 3 and CLAP fuzz targets into <corpus folder>/<target>/ from
// the built plug-ins: sequences of host calls that bring each part of a binding into play,
// states the VST 3 and CLAP plug-ins saved themselves at one of their effect's programs, and a
// VST 2 program and bank of the VST 2 build's programs. Usage: ondrel_fuzz_seeds <corpus folder>
//
// Each seed spells its calls in the order Vst3HostCalls and ClapHostCalls read them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ClapHostCalls.h"
#include "ClapPlugin.h"
#include "FuzzValues.h"
#include "HostedPlugin.h"
#include "Vst2Presets.h"
#include "Vst3HostCalls.h"
#include "Vst3Plugin.h"

namespace ondrel::fuzz {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The program the saved states and the VST 2 program hold, and the bank's current one.
constexpr int32_t kSavedProgram = 3;
constexpr uint32_t kBankCurrentProgram = 2;
constexpr int32_t kUsualBlock = 512;
// What the targets take at most: queues and points per block (VST 3), events (CLAP).
constexpr std::size_t kMostQueues = 8;
constexpr std::size_t kMostPoints = 4;
constexpr std::size_t kMostEvents = 12;

// The bytes of one seed, written as the targets read them; Self is the format's seed, whose
// calls chain with these.
template <class Self>
class Seed {
  public:
    // Appends the object's own bytes in the machine's byte order, as FuzzInput::take copies them
    // back. The type of the argument sets the width, so callers cast: put(uint16_t(5)) writes two
    // bytes where put(5) would write the four of an int, and everything after it would be misread.
    template <class T>
    Self& put(T value) {
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
        return self();
    }
    // Keeps the low eight bits, so -1 is written as 0xFF.
    Self& byte(int value) { return put(uint8_t(value)); }

    // takeValue: any 64 bits.
    Self& value(double v) { return byte(3).put(v); }
    // takeId: the index-th of the plug-in's ids, or beside them (kNextId, kNoId, kHighBitId).
    Self& id(int index) { return byte(index); }
    // takeFrames: any length up to the longest.
    Self& frames(uint32_t n) { return byte(0).put(n); }
    // takeMaxFrames: a small count (none or less included), or up to the largest.
    Self& maxFrames(int32_t n) {
        // Mode 0 is read back as int8_t, which holds -128 to 127. Larger counts take mode 3, whose
        // remainder by kLargestAnnouncedBlock + 1 leaves anything up to that block as it is: 4097
        // comes back as 4097.
        if (n < 128) return byte(0).put(int8_t(n));
        return byte(3).put(uint32_t(n));
    }
    // fillInput: noise of the amplitude, and samples at frames replaced (0: NaN, 2: infinity).
    Self& input(double amplitude, std::vector<std::pair<uint32_t, int>> replaced = {}) {
        // The noise starts from the same number in each seed. fillInput takes the count modulo 4,
        // so a seed may replace at most three samples; with four it would read a count of 0 and
        // take the replacements for the next arguments.
        value(amplitude).put(uint32_t(12345)).byte(int(replaced.size()));
        for (const auto& [at, kind] : replaced) put(at).byte(kind);
        return self();
    }
    // takeText: any bytes.
    Self& text(const std::string& t) {
        // Mode 2 uses no listed text. takeText takes the length modulo 65, so t may have up to 64
        // characters.
        byte(2).byte(int(t.size()));
        bytes.insert(bytes.end(), t.begin(), t.end());
        return self();
    }
    // takeState: these bytes.
    Self& state(const std::vector<uint8_t>& state) {
        // The length travels as 16 bits, so a state may have at most 65535 bytes.
        byte(kFuzzedState).put(uint16_t(state.size()));
        bytes.insert(bytes.end(), state.begin(), state.end());
        return self();
    }
    // This and truncatedSave need a save earlier in the sequence. Without one takeState reads the
    // two bytes after the source as the length of a fuzzed state, so the seeds place them after a
    // save call.
    Self& alteredSave(uint16_t at, uint8_t flip) { return byte(kAlteredSave).put(at).byte(flip); }
    Self& truncatedSave(uint16_t length) { return byte(kTruncatedSave).put(length); }

    // The folder must exist already, as a file stream creates none. One check at the end also
    // covers a file that could not be opened, since the stream stays failed.
    void write(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw std::runtime_error("cannot write " + file.string());
    }

  private:
    // Valid because each format's seed derives from Seed of itself. Returning that type lets a
    // chain go from a shared call such as byte back to one of the format's own.
    Self& self() { return static_cast<Self&>(*this); }

    std::vector<uint8_t> bytes;
};

// takeId's picks beside the plug-in's ids.
constexpr int kNextId = 0xF0;
// takeId takes these modulo 4: 0xF1 leaves 1, the largest 32-bit id, and 0xF2 leaves 2, which is
// 0x80000000.
constexpr int kNoId = 0xF1;
constexpr int kHighBitId = 0xF2;

// A parameter change at a frame of the block. id is the byte takeId reads, an index into the
// plug-in's ids or one of the picks above, not the plug-in's own id. The VST 3 seeds give values
// in 0..1 where they mean valid ones, the CLAP seeds plain values.
struct Point {
    int id;
    uint16_t offset;
    double value;
};

// The VST 3 calls.
struct Vst3Seed : Seed<Vst3Seed> {
    Vst3Seed& call(Vst3Call c) {
        byte(c);
        return *this;
    }
    Vst3Seed& setup(int mode, bool samples64, int32_t maxFrames, double rate) {
        call(kVst3SetupProcessing).byte(mode).byte(samples64 ? 0 : 1).maxFrames(maxFrames);
        value(rate);
        return *this;
    }
    // A queue per id, in the order of the ids' first points; each queue's points as given.
    Vst3Seed& changes(const std::vector<Point>& points) {
        // Points of one id may stand apart in the list, so the distinct ids are collected first
        // and each then gathers its own points. The ramp 0@0, 0@256, 1@0, 1@256 becomes two queues
        // of two points.
        std::vector<int> queues;
        for (const Point& p : points)
            if (std::find(queues.begin(), queues.end(), p.id) == queues.end())
                queues.push_back(p.id);
        // Limits broken by a seed's author end the run: main catches the exception and prints it.
        if (queues.size() > kMostQueues) throw std::logic_error("too many queues in a seed");
        byte(int(queues.size()));
        for (const int queue : queues) {
            std::vector<Point> own;
            for (const Point& p : points)
                if (p.id == queue) own.push_back(p);
            if (own.size() > kMostPoints) throw std::logic_error("too many points in a seed");
            // A queue has at least one point, as its id came from one, so the count is written
            // less one: 1 to 4 points as 0 to 3.
            id(queue).byte(int(own.size()) - 1);
            for (const Point& p : own) put(p.offset).value(p.value);
        }
        return *this;
    }
    Vst3Seed& noContext() {
        byte(1);
        return *this;
    }
    Vst3Seed& context(double tempo) {
        // Closes a call's parameter changes, as noContext does. One of the two has to follow each
        // list of changes; process and flush add noContext themselves, so a block with a context
        // has to be spelled call by call.
        byte(0).put(uint32_t(0x402)).value(44100.0).put(int64_t(0)).value(0.0).value(0.0);
        value(tempo).put(int8_t(4)).put(int8_t(4));
        return *this;
    }
    // takeFrames takes n modulo the longest block plus one, so n arrives unchanged only up to that
    // block: with a longest of 512, 5000 would become 383.
    Vst3Seed& process(uint32_t n, bool inPlace, double amplitude, const std::vector<Point>& points,
                      std::vector<std::pair<uint32_t, int>> replaced = {}) {
        call(kVst3Process).frames(n).byte(inPlace ? 0 : 1).input(amplitude, replaced);
        changes(points).noContext();
        return *this;
    }
    Vst3Seed& flush(const std::vector<Point>& points) {
        call(kVst3Flush).changes(points).noContext();
        return *this;
    }
    // Streams in pieces of 1 to 7 bytes.
    Vst3Seed& saveAndRestore() {
        call(kVst3SaveAndRestore);
        for (int stream = 0; stream < 6; ++stream) byte(7);
        return *this;
    }
    Vst3Seed& load(const std::vector<uint8_t>& state) {
        call(kVst3LoadBytes).state(state);
        // A piece size of 0 lets a stream pass everything at once, unlike the 7 in saveAndRestore.
        for (int stream = 0; stream < 5; ++stream) byte(0);
        return *this;
    }
    Vst3Seed& textFor(int index, double v) {
        call(kVst3TextForValue).id(index).value(v);
        return *this;
    }
    Vst3Seed& valueFor(int index, const std::string& t) {
        // After the byte 1 the text follows as takeText reads it. The texts seed writes 0 there
        // instead and spells the UTF-16 units itself.
        call(kVst3ValueForText).id(index).byte(1).text(t);
        return *this;
    }
};

// The CLAP calls.
struct ClapSeed : Seed<ClapSeed> {
    ClapSeed& call(ClapCall c) {
        byte(c);
        return *this;
    }
    // kClapActivate toggles, and these arguments belong to switching on. Use this only while the
    // plug-in is inactive; to switch off, the seeds write the bare call, since arguments after it
    // would be read as further calls.
    ClapSeed& activate(double rate, int32_t maxFrames, int least) {
        call(kClapActivate).value(rate).maxFrames(maxFrames).byte(least);
        return *this;
    }
    // Parameter values at their times; kind 5 a modulation, 6 a gesture, 7 a note of space 1.
    ClapSeed& events(const std::vector<Point>& points, int kind = 0) {
        if (points.size() > kMostEvents) throw std::logic_error("too many events in a seed");
        byte(int(points.size()));
        // All times stand together ahead of the events. Each event is then its kind, an extra
        // argument for kinds 6 and 7 alone, the id and the value.
        for (const Point& p : points) put(p.offset);
        for (const Point& p : points) {
            byte(kind);
            if (kind == 6) byte(0);
            if (kind == 7) put(uint16_t(1));
            id(p.id).value(p.value);
        }
        return *this;
    }
    ClapSeed& process(uint32_t n, double amplitude, const std::vector<Point>& points,
                      std::vector<std::pair<uint32_t, int>> replaced = {}, int kind = 0) {
        call(kClapProcess).frames(n).input(amplitude, replaced).byte(1).events(points, kind);
        byte(1);
        return *this;
    }
    ClapSeed& flush(const std::vector<Point>& points) {
        call(kClapFlush).events(points);
        return *this;
    }
    ClapSeed& saveAndLoad() {
        call(kClapSaveAndLoad).byte(5).byte(7).byte(0).byte(3).put(uint16_t(9));
        return *this;
    }
    ClapSeed& load(const std::vector<uint8_t>& state) {
        call(kClapLoadBytes).state(state).byte(0).byte(1);
        return *this;
    }
    // Capacity: an index into the harness's list (8 is a whole name, 3 three bytes, 0 none).
    ClapSeed& textFor(int index, double v, int capacity = 8) {
        call(kClapValueToText).id(index).value(v).byte(capacity);
        return *this;
    }
    ClapSeed& valueFor(int index, const std::string& t) {
        call(kClapTextToValue).id(index).text(t);
        return *this;
    }
};

// One effect in its three builds, with the corpus folders of its two targets. The VST 2 build
// supplies the programs that the other two are set to before they save.
struct Effect {
    const char* vst2;
    const char* vst3;
    const char* clap;
    const char* vst3Target;
    const char* clapTarget;
};

// The first character ends up in the highest byte: "ABCD" gives 0x41424344. The cast to uint8_t
// keeps a character above 0x7F from spreading its sign over the bytes already placed.
int32_t uniqueIdOf(const std::string& fourCharacters) {
    uint32_t id = 0;
    for (const char c : fourCharacters) id = id << 8 | uint8_t(c);
    return int32_t(id);
}

// The VST 2 build's program, and the bank of all its programs.
struct Vst2Presets {
    std::vector<uint8_t> program;
    std::vector<uint8_t> bank;
    // The values of kSavedProgram, the same ones the program file holds, so that the VST 3 and
    // CLAP states are saved at that program too.
    std::vector<float> savedProgramValues;
};

// Steps through every program and reads all its parameters, so the plug-in is left at its last
// program.
Vst2Presets vst2Presets(const char* path) {
    const auto plugin = host::HostedPlugin::load(path);
    const int32_t uniqueId = uniqueIdOf(plugin->identifier());
    std::vector<testing::Vst2Program> programs;
    for (int32_t p = 0; p < plugin->numPrograms(); ++p) {
        // Comes before the reads, which return the values of the program now current.
        plugin->setProgram(p);
        testing::Vst2Program program{uniqueId, {}};
        for (int32_t i = 0; i < plugin->numParameters(); ++i)
            program.values.push_back(plugin->parameter(i));
        programs.push_back(program);
    }
    // With fewer than four programs at throws, and main reports it.
    const testing::Vst2Program& saved = programs.at(kSavedProgram);
    return {testing::fxp(saved), testing::fxb(uniqueId, programs, 2, kBankCurrentProgram),
            saved.values};
}

// Every value reaches the plug-in in one block before it saves.
template <class Format>
std::vector<uint8_t> savedAt(Format& plugin, const std::vector<float>& values) {
    plugin.resume();
    // Values go to the parameters of the same index. Parameters beyond the VST 2 build's list are
    // not set here.
    for (std::size_t i = 0; i < values.size(); ++i) plugin.setParameter(int32_t(i), values[i]);
    std::vector<float> input(kUsualBlock);
    // One silent input channel and two output channels; both outputs share a buffer, the second
    // starting at frame 512.
    std::vector<float> output(kUsualBlock * 2);
    float* inputs[] = {input.data()};
    float* outputs[] = {output.data(), output.data() + kUsualBlock};
    plugin.process(inputs, outputs, kUsualBlock);
    plugin.suspend();
    // The wrapping lets Format's saveState return either the bytes or an optional of them. An
    // empty optional throws here instead of giving an empty seed.
    return std::optional<std::vector<uint8_t>>(plugin.saveState()).value();
}

// Covers the indices first to first + count - 1. A count of zero or less gives no points, which
// the callers rely on for effects with few parameters.
std::vector<Point> onePointEach(int first, int count, uint16_t offset, double value) {
    std::vector<Point> points;
    for (int i = first; i < first + count; ++i) points.push_back({i, offset, value});
    return points;
}

// Each block of code below fills one seed and writes one file. The seeds share nothing but the
// saved bytes and presets, so one can change without the others, but within a seed each call
// relies on the state that the calls before it left.
void writeVst3Seeds(const Effect& effect, const Vst2Presets& presets,
                    const std::filesystem::path& folder) {
    const auto plugin = host::Vst3Plugin::load(effect.vst3);
    const int n = plugin->numParameters();
    // The bypass is taken to be the last parameter, after the effect's own.
    const int bypass = n - 1;
    const std::vector<uint8_t> saved = savedAt(*plugin, presets.savedProgramValues);
    std::filesystem::create_directories(folder);

    Vst3Seed blocks;
    // Spelled out instead of using process, because this block ends with a context at 120 bpm.
    blocks.call(kVst3Process).frames(512).byte(1).input(0.5);
    std::vector<Point> ramp;
    // Eight parameters at most, as many as a block has queues, each with a step halfway through
    // its 512 frames.
    for (int i = 0; i < std::min(n, 8); ++i) {
        ramp.push_back({i, 0, 0.25});
        ramp.push_back({i, 256, 0.75});
    }
    blocks.changes(ramp).context(120.0);
    // Goes on from index 8 and stops short of the bypass: with 12 parameters min(8, 3) gives 8, 9
    // and 10, and the bypass is 11.
    blocks.process(511, true, 1.0, onePointEach(8, std::min(8, n - 9), 300, 0.5),
                   {{5, 0}, {100, 2}});
    blocks.flush({{bypass, 0, 1.0}}).process(64, false, 0.5, {}).flush({{bypass, 0, 0.0}});
    // Frame 511 is the last of this block and 512 lies one past it.
    blocks.process(512, false, 0.5, {{0, 0, 0.1}, {0, 511, 0.9}, {0, 512, 0.3}});
    blocks.call(kVst3TailAndLatency).call(kVst3SetProcessing).call(kVst3TailAndLatency);
    blocks.write(folder / "blocks_and_changes");

    Vst3Seed state;
    state.load(saved).process(512, false, 0.5, {}).saveAndRestore();
    // From here on the loads build on the state that saveAndRestore made the target save.
    state.call(kVst3LoadBytes).alteredSave(20, 0x40);
    for (int stream = 0; stream < 5; ++stream) state.byte(3);
    // takeState takes the length modulo the size of the target's own save, so size - 1 drops just
    // the last byte if that save is as long as this one.
    state.call(kVst3LoadBytes).truncatedSave(uint16_t(saved.size() - 1));
    for (int stream = 0; stream < 5; ++stream) state.byte(0);
    for (int i = 0; i < n; ++i) state.call(kVst3GetParamNormalized).id(i);
    state.write(folder / "saved_state");

    Vst3Seed program;
    program.load(presets.program).process(512, false, 0.5, {}).saveAndRestore();
    program.write(folder / "vst2_program");

    Vst3Seed bank;
    bank.load(presets.bank).process(512, false, 0.5, {}).saveAndRestore();
    for (int i = 0; i < n; ++i) bank.call(kVst3GetParamNormalized).id(i);
    bank.write(folder / "vst2_bank");

    // What a host's automation may send; the state saved after it must load.
    Vst3Seed nonFinite;
    // Eight ids, the most that kMostQueues allows in one block. 1e300 overflows a float though it
    // is finite as a double.
    nonFinite.process(256, false, 0.5,
                      {{0, 0, kNaN},
                       {1, 10, kInfinity},
                       {2, 20, -kInfinity},
                       {3, 30, 1e300},
                       {4, 40, -1e300},
                       {5, 50, 5.0},
                       {6, 60, -3.0},
                       {bypass, 70, kNaN}});
    nonFinite.saveAndRestore();
    for (const double v : {kNaN, kInfinity, 5.0, -3.0}) {
        nonFinite.call(kVst3SetParamNormalized).id(1).value(v);
        nonFinite.call(kVst3GetParamNormalized).id(1);
        nonFinite.call(kVst3PlainConversions).id(0).value(v);
    }
    nonFinite.process(512, false, 1.0, {});
    nonFinite.write(folder / "non_finite_values");

    Vst3Seed texts;
    for (int i = 0; i < n; ++i) {
        texts.call(kVst3ParameterInfo).put(int8_t(i));
        // 1/3 has no finite decimal form, so any text for it must round.
        for (const double v : {0.0, 0.5, 1.0, 1.0 / 3.0}) texts.textFor(i, v);
        texts.valueFor(i, "120").valueFor(i, "4.00 kHz").valueFor(i, " 0.5 ").valueFor(i, "On");
    }
    texts.call(kVst3ParameterInfo).put(int8_t(-1));
    texts.call(kVst3ParameterInfo).put(int8_t(n));
    // The lowest int8_t is followed by a whole 32-bit index, here the largest; -1 and n above lie
    // just outside the valid range.
    texts.call(kVst3ParameterInfo).put(std::numeric_limits<int8_t>::min()).put(INT32_MAX);
    texts.textFor(kNextId, 0.5).textFor(kNoId, 0.5).textFor(kHighBitId, 0.5);
    texts.valueFor(kNextId, "1").call(kVst3ValueForText).id(0).byte(0).byte(3);
    // An accented letter, a high surrogate without its partner, which is not valid UTF-16, and a
    // digit.
    texts.put(char16_t(0x00e9)).put(char16_t(0xd800)).put(char16_t('1'));
    texts.write(folder / "texts_and_information");

    Vst3Seed setups;
    setups.setup(0, false, 3, 48000.0).call(kVst3SetActive).call(kVst3SetProcessing);
    setups.process(3, false, 0.5, {{0, 1, 0.7}}).process(1, false, 0.5, {{0, 0, 0.2}});
    setups.call(kVst3SetActive);
    setups.call(kVst3SetBusArrangements).byte(1).byte(1).byte(0).byte(0).byte(1).byte(0);
    setups.call(kVst3SetBusArrangements).byte(1).byte(1).byte(0).byte(0).byte(0).byte(0);
    setups.call(kVst3SetBusArrangements).byte(2).byte(2).byte(3).byte(4).byte(2).byte(3);
    // Runs through all 18 combinations, valid and not: direction 2, index 1 and -1, which byte
    // writes as 0xFF.
    for (const int type : {0, 1})
        for (const int dir : {0, 1, 2})
            for (const int index : {0, 1, -1})
                setups.call(kVst3BusQueries)
                    .byte(type)
                    .byte(dir)
                    .byte(index)
                    .byte(1)
                    .byte(1)
                    .byte(0);
    // Announces no frames, then fewer than none, with a block after each; the last setup also has
    // a sample rate of 0.
    setups.setup(2, true, 0, 192000.0).setup(0, false, 0, 22050.0);
    setups.process(5000, false, 0.5, {}).call(kVst3SetActive).call(kVst3Reinitialize);
    setups.setup(1, false, -1, 0.0).process(100, false, 0.5, {});
    // Choice 8 comes last because the sixteen bytes written after the loop are its argument, a
    // whole VST 3 interface id that is spelled out.
    for (int iid = 0; iid < 9; ++iid)
        setups.call(kVst3QueryInterface).byte(iid).byte(iid == 8 ? 0 : 1);
    for (int b = 0; b < 16; ++b) setups.byte(0x5a);
    setups.call(kVst3TailAndLatency);
    setups.write(folder / "setups_buses_and_restarts");
}

void writeClapSeeds(const Effect& effect, const Vst2Presets& presets,
                    const std::filesystem::path& folder) {
    const auto plugin = host::ClapPlugin::load(effect.clap, {});
    const int n = plugin->numParameters();
    const std::vector<uint8_t> saved = savedAt(*plugin, presets.savedProgramValues);
    std::filesystem::create_directories(folder);
    // A plain value at fraction f of each parameter's range.
    const auto plain = [&plugin](int index, double f) {
        // A range of 30 to 250, for instance, gives 140 at 0.5.
        const clap::ParamInfo& info = plugin->info(index);
        return info.minValue + f * (info.maxValue - info.minValue);
    };
    std::vector<Point> firstParameters;
    std::vector<Point> otherParameters;
    // A block holds 12 events, so the first 12 parameters go into one block and the rest into the
    // next; events throws if more than 12 remain. Times step by 20 frames, so even index 23, at
    // frame 460, falls inside the 512.
    for (int i = 0; i < n; ++i)
        (std::size_t(i) < kMostEvents ? firstParameters : otherParameters)
            .push_back({i, uint16_t(20 * i), plain(i, 0.7)});

    ClapSeed blocks;
    blocks.process(512, 0.5, firstParameters).process(512, 0.5, otherParameters);
    blocks.process(511, 1.0, {}, {{5, 0}, {100, 2}});
    blocks.process(64, 0.5, {{0, 0, plain(0, 0.2)}}, {}, 5).process(64, 0.5, {{1, 3, 0.0}}, {}, 6);
    blocks.process(64, 0.5, {{2, 9, 1.0}}, {}, 7).call(kClapReset).process(512, 0.5, {});
    blocks.call(kClapLatencyAndTail);
    blocks.write(folder / "blocks_and_events");

    ClapSeed state;
    state.load(saved).process(512, 0.5, {}).saveAndLoad();
    // Follows saveAndLoad for the same reason as in the VST 3 seed: the altered and the truncated
    // state are made from the target's last save.
    state.call(kClapLoadBytes).alteredSave(20, 0x40).byte(3).byte(1);
    state.call(kClapLoadBytes).truncatedSave(uint16_t(saved.size() - 1)).byte(0).byte(1);
    state.call(kClapLoadBytes).state(saved).byte(2).byte(0).put(uint16_t(10));
    for (int i = 0; i < n; ++i) state.call(kClapGetValue).id(i);
    state.write(folder / "saved_state");

    ClapSeed program;
    program.load(presets.program).process(512, 0.5, {}).saveAndLoad();
    program.write(folder / "vst2_program");

    ClapSeed bank;
    bank.load(presets.bank).process(512, 0.5, {}).saveAndLoad();
    for (int i = 0; i < n; ++i) bank.call(kClapGetValue).id(i);
    bank.write(folder / "vst2_bank");

    ClapSeed nonFinite;
    nonFinite.process(256, 0.5,
                      {{0, 0, kNaN},
                       {1, 10, kInfinity},
                       {2, 20, -kInfinity},
                       {3, 30, 1e300},
                       {4, 40, -1e300},
                       {5, 50, 1e9},
                       {6, 60, -1e9},
                       {n - 1, 70, kNaN}});
    // The block before has started processing, so this toggle stops it; a flush is only legal
    // while not processing.
    nonFinite.call(kClapStartProcessing).flush({{0, 0, kInfinity}, {n - 1, 0, 5.0}});
    for (int i = 0; i < n; ++i) nonFinite.call(kClapGetValue).id(i);
    nonFinite.saveAndLoad().process(512, 1.0, {});
    nonFinite.write(folder / "non_finite_values");

    ClapSeed texts;
    for (int i = 0; i < n; ++i) {
        texts.call(kClapParamInfo).byte(i);
        for (const double f : {0.0, 0.5, 1.0, 1.0 / 3.0}) texts.textFor(i, plain(i, f));
        // Capacities of three bytes and of none, then a NaN with room for a whole name.
        texts.textFor(i, plain(i, 0.5), 3).textFor(i, plain(i, 0.5), 0).textFor(i, kNaN);
        texts.valueFor(i, "120").valueFor(i, "4.00 kHz").valueFor(i, " 0.5 ").valueFor(i, "On");
    }
    // n is the first index past the end. 0xFF is followed by a whole 32-bit index, here the
    // largest.
    texts.call(kClapParamInfo).byte(n).call(kClapParamInfo).byte(0xFF).put(UINT32_MAX);
    texts.textFor(kNextId, 0.5).textFor(kNoId, 0.5).valueFor(kHighBitId, "1");
    for (const int input : {0, 1})
        for (const int index : {0, 1}) texts.call(kClapAudioPorts).byte(input).byte(index);
    for (int extension = 0; extension < 9; ++extension)
        texts.call(kClapGetExtension).byte(extension).byte(1);
    // The id of the state extension with one character more, which a comparison of the first ten
    // characters alone would accept.
    texts.call(kClapGetExtension).byte(0).byte(0).text("clap.state\x01");
    texts.write(folder / "texts_and_information");

    ClapSeed activation;
    activation.activate(48000.0, 1, 1).process(7, 0.5, {{0, 6, plain(0, 0.3)}});
    activation.call(kClapStartProcessing).flush({{1, 0, plain(1, 0.9)}}).call(kClapReset);
    // Switches the plug-in off, so this flush reaches it inactive, while the one before came
    // between activation and processing. The next line can then activate again with other
    // arguments.
    activation.call(kClapActivate).flush({{2, 0, plain(2, 0.1)}});
    activation.activate(192000.0, 4097, 0).process(4097, 0.5, {}).process(3, 0.5, {});
    activation.call(kClapActivate).activate(22050.0, 3, 3).process(3, 0.5, {});
    // Each bare kClapActivate switches off first, so that the next activate is read with its
    // arguments: a rate of NaN, then one of -1.
    activation.call(kClapLatencyAndTail).call(kClapActivate).activate(kNaN, 64, 0);
    activation.process(64, 0.5, {}).call(kClapActivate).activate(-1.0, 64, 0);
    activation.process(64, 0.5, {});
    activation.write(folder / "activation_and_odd_blocks");

    // No frames announced: the blocks still run.
    ClapSeed zero;
    zero.activate(44100.0, 0, 0).process(64, 0.5, {{0, 10, plain(0, 0.5)}}).process(1, 0.5, {});
    zero.write(folder / "zero_max_frames");
}

}  // namespace
}  // namespace ondrel::fuzz

// Returns 2 for wrong usage, 1 when a plug-in or a seed fails, 0 once all are written. Seeds
// written before a failure stay on disk, so a folder may be incomplete after a 1.
int main(int argc, char** argv) {
    using namespace ondrel::fuzz;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path corpus = argv[1];
    // The plug-in names are macros that the build has to define as string paths. The target names
    // become the corpus folders.
    const Effect effects[] = {{ONDREL_PLUGIN, ONDREL_VST3_PLUGIN, ONDREL_CLAP_PLUGIN,
                               "ondrel_vst3_fuzzer", "ondrel_clap_fuzzer"},
                              {ONDREL_LITE_PLUGIN, ONDREL_LITE_VST3_PLUGIN, ONDREL_LITE_CLAP_PLUGIN,
                               "ondrel_lite_vst3_fuzzer", "ondrel_lite_clap_fuzzer"}};
    try {
        for (const Effect& effect : effects) {
            // Read once per effect and used for both formats, so their program and bank seeds hold
            // the same bytes.
            const Vst2Presets presets = vst2Presets(effect.vst2);
            writeVst3Seeds(effect, presets, corpus / effect.vst3Target);
            writeClapSeeds(effect, presets, corpus / effect.clapTarget);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
