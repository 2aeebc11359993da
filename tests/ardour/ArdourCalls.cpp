/*
 * Replays fixed sequences of host requests against a loaded plug-in and collects in words whatever
 * it answers or writes wrongly. Each checked request goes through request(), which compares the
 * answer with expectedAnswer(); the buffer helpers then look at the memory they lent. Faults are
 * appended to the caller's list and the sequence goes on, so one run shows them all. A session
 * runs load(), then endExport(), then removeFromTrack(), and the plug-in's on and off states carry
 * over from one to the next.
 */
#include "ArdourCalls.h"

#include <algorithm>

namespace ondrel::testing::ardour {
namespace {

// Requests of the later interface versions, by the numbers Ardour sends.
constexpr int32_t kGetEffectName = 45;
constexpr int32_t kGetVendorString = 47;
constexpr int32_t kGetProductString = 48;
constexpr int32_t kGetPlugCategory = 35;
constexpr int32_t kCanDo = 51;
constexpr int32_t kGetParameterProperties = 56;
constexpr int32_t kGetVstVersion = 58;

constexpr std::size_t kNameBufferSize = 65;
constexpr std::size_t kParameterNameBufferSize = 128;
constexpr std::size_t kDisplayBufferSize = 64;
// Larger than the host's parameter-properties record, so a write anywhere in it shows.
constexpr std::size_t kPropertiesRecordSize = 256;
constexpr char kPoison = '\x5A';

std::string describe(int32_t opcode, int32_t index) {
    return "opcode " + std::to_string(opcode) + " index " + std::to_string(index);
}

// With 18 parameters, index 17 expects 1 and index 18 expects 0. Any other opcode expects 0,
// whatever its index, so a request with another right answer needs its own case here.
intptr_t expectedAnswer(const host::HostedPlugin& plugin, int32_t opcode, int32_t index) {
    if (opcode != vst::effCanBeAutomated) return 0;
    return index >= 0 && index < plugin.numParameters() ? 1 : 0;
}

// A request whose buffer the plug-in must leave as it was.
void requestLeavingBufferAlone(const host::HostedPlugin& plugin, Faults& faults, int32_t opcode,
                               int32_t index, std::size_t size) {
    // The fill is not zero, so even a lone terminator, as an empty text would leave, counts as a
    // write.
    std::vector<char> buffer(size, kPoison);
    request(plugin, faults, opcode, index, 0, buffer.data());
    if (std::any_of(buffer.begin(), buffer.end(), [](char c) { return c != kPoison; }))
        faults.push_back(describe(opcode, index) + " wrote into the host's buffer");
}

void askCanDo(const host::HostedPlugin& plugin, Faults& faults, const char* feature) {
    // dispatch() takes a pointer to writable memory, so the feature name goes in as a local copy,
    // not as the literal itself.
    std::string text = feature;
    request(plugin, faults, kCanDo, 0, 0, text.data());
}

}  // namespace

void request(const host::HostedPlugin& plugin, Faults& faults, int32_t opcode, int32_t index,
             intptr_t value, void* ptr, float opt) {
    const intptr_t answer = plugin.dispatch(opcode, index, value, ptr, opt);
    const intptr_t expected = expectedAnswer(plugin, opcode, index);
    if (answer != expected) {
        faults.push_back(describe(opcode, index) + " answered " + std::to_string(answer) +
                         ", not " + std::to_string(expected));
    }
}

void readText(const host::HostedPlugin& plugin, Faults& faults, int32_t opcode, int32_t index,
              std::size_t size) {
    // The plug-in is not told size, as value is 0; the caller must pick a size that holds the
    // longest text the request may give.
    std::vector<char> buffer(size, '\0');
    request(plugin, faults, opcode, index, 0, buffer.data());
    const auto terminator = std::find(buffer.begin(), buffer.end(), '\0');
    // A text that fills the buffer leaves no zero to find and is a fault as well. "120" in 64
    // bytes passes when the 61 bytes after it are all still zero.
    if (terminator == buffer.end() ||
        std::any_of(terminator, buffer.end(), [](char c) { return c != '\0'; })) {
        faults.push_back(describe(opcode, index) + " wrote past its text's terminator");
    }
}

void readDisplayAndLabel(const host::HostedPlugin& plugin, Faults& faults, int32_t index) {
    readText(plugin, faults, vst::effGetParamDisplay, index, kDisplayBufferSize);
    readText(plugin, faults, vst::effGetParamLabel, index, kDisplayBufferSize);
}

Faults scan(const std::string& path) {
    Faults faults;
    auto plugin = host::HostedPlugin::load(path);
    request(*plugin, faults, kGetVstVersion);
    for (const int32_t opcode : {kGetEffectName, kGetProductString, kGetVendorString})
        requestLeavingBufferAlone(*plugin, faults, opcode, 0, kNameBufferSize);
    request(*plugin, faults, kGetPlugCategory);
    for (const char* feature : {"receiveVstEvents", "receiveVstMidiEvent", "receiveVstTimeInfo"})
        askCanDo(*plugin, faults, feature);
    request(*plugin, faults, kGetVstVersion);
    request(*plugin, faults, vst::effMainsChanged, 0, 0);
    return faults;  // opcode 1 follows as the plug-in goes out of scope
}

std::unique_ptr<host::HostedPlugin> load(const std::string& path, intptr_t hostPointer,
                                         Faults& faults) {
    auto plugin = host::HostedPlugin::load(path, hostPointer);
    request(*plugin, faults, kGetVstVersion);
    // The rate travels in opt and the block size in value; both are sent before the effect is
    // switched on at the end.
    request(*plugin, faults, vst::effSetSampleRate, 0, 0, nullptr, kSampleRate);
    request(*plugin, faults, vst::effSetBlockSize, 0, kPeriod);
    // This pass covers all parameters before the next loop asks about the first one, which keeps
    // the recorded order.
    for (int32_t index = 0; index < plugin->numParameters(); ++index)
        request(*plugin, faults, vst::effCanBeAutomated, index);
    for (int32_t index = 0; index < plugin->numParameters(); ++index) {
        requestLeavingBufferAlone(*plugin, faults, kGetParameterProperties, index,
                                  kPropertiesRecordSize);
        readText(*plugin, faults, vst::effGetParamName, index, kParameterNameBufferSize);
        // The value is dropped on purpose: the call only holds its place between the two name
        // requests.
        plugin->parameter(index);
        readText(*plugin, faults, vst::effGetParamName, index, kParameterNameBufferSize);
    }
    askCanDo(*plugin, faults, "bypass");
    request(*plugin, faults, vst::effMainsChanged, 0, 1);
    return plugin;
}

// Leaves the effect on, so the off request in removeFromTrack() is again a real change of state.
void endExport(const host::HostedPlugin& plugin, Faults& faults) {
    request(plugin, faults, vst::effMainsChanged, 0, 0);
    request(plugin, faults, vst::effMainsChanged, 0, 1);
}

// Takes ownership, so the caller's pointer is empty afterwards. No other thread may still be using
// the plug-in.
void removeFromTrack(std::unique_ptr<host::HostedPlugin> plugin, Faults& faults) {
    request(*plugin, faults, vst::effMainsChanged, 0, 0);
    plugin.reset();
}

}  // namespace ondrel::testing::ardour
