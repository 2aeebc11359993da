// Requests a host may send that the effects cannot honour: out-of-range indices and program
// numbers, null text buffers, overlong or unterminated names, opcodes they do not know.
// Each is refused without touching the effect or the host's memory.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "GuardedBytes.h"
#include "PluginsUnderTest.h"

namespace ondrel::test {
namespace {

constexpr std::size_t kHostBufferSize = 256;
constexpr char kUntouched = '\x5a';
using HostBuffer = std::array<char, kHostBufferSize>;

HostBuffer untouchedBuffer() {
    HostBuffer buffer;
    buffer.fill(kUntouched);
    return buffer;
}

std::vector<float> parameterValues(HostedEffect& effect) {
    std::vector<float> values;
    for (int32_t index = 0; index < effect.numParams(); ++index)
        values.push_back(effect.get(index));
    return values;
}

// GoogleTest builds a new fixture for each test and plug-in. Within one test the loop passes share
// the effect, so damage done by one bad request stays visible to later checks.
class BadDispatcherInputTest : public testing::TestWithParam<PluginUnderTest> {
  protected:
    HostedEffect effect{GetParam().entry()};
};

TEST_P(BadDispatcherInputTest, ParameterIndexOutOfRangeStoresAndWritesNothing) {
    const int32_t count = effect.numParams();
    // Valid indices run from 0 to count - 1, so -1 and count are the nearest misses on either
    // side; the two limits catch index arithmetic that overflows.
    const int32_t indices[] = {-1, count, count + 1, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max()};
    const std::vector<float> before = parameterValues(effect);
    for (int32_t index : indices) {
        SCOPED_TRACE(testing::Message() << "index " << index);
        effect.set(index, 0.77f);
        EXPECT_EQ(effect.get(index), 0.0f);
        EXPECT_EQ(parameterValues(effect), before);
        for (int32_t opcode :
             {vst::effGetParamLabel, vst::effGetParamDisplay, vst::effGetParamName}) {
            HostBuffer buffer = untouchedBuffer();
            EXPECT_EQ(effect.dispatch(opcode, index, 0, buffer.data()), 0) << "opcode " << opcode;
            EXPECT_EQ(buffer, untouchedBuffer()) << "opcode " << opcode;
        }
    }
    // So far only the current values were compared. Selecting program 0 again also checks the
    // values kept with the program.
    effect.dispatch(vst::effSetProgram, 0, 0);
    EXPECT_EQ(parameterValues(effect), before) << "the program took a value";
}

TEST_P(BadDispatcherInputTest, NullTextPointerIsIgnored) {
    // Walks the opcodes by number, from the name setter to the last getter. Index 0 matters as
    // much as the bad ones: there the null pointer is the only reason left to refuse.
    for (int32_t opcode = vst::effSetProgramName; opcode <= vst::effGetParamName; ++opcode) {
        for (int32_t index : {0, -1, effect.numParams()}) {
            EXPECT_EQ(effect.dispatch(opcode, index, 0, nullptr), 0)
                << "opcode " << opcode << ", index " << index;
        }
    }
    EXPECT_EQ(effect.text(vst::effGetProgramName, 0), "Default");
}

TEST_P(BadDispatcherInputTest, ProgramNumberOutOfRangeIsIgnored) {
    // Needs a 64-bit intptr_t: where it has 32 bits, this shift is no constant expression and the
    // file does not compile.
    constexpr intptr_t kWideOne = intptr_t(1) << 32;
    // Cut to 32 bits, the wide numbers would turn into plausible programs: -kWideOne + 3 becomes 3
    // and the intptr_t minimum becomes 0. The range check therefore has to come before any
    // narrowing.
    const intptr_t numbers[] = {-1,
                                32,
                                33,
                                std::numeric_limits<int32_t>::max(),
                                std::numeric_limits<int32_t>::min(),
                                kWideOne + 5,  // 5 if cut to 32 bits
                                -kWideOne + 3,
                                std::numeric_limits<intptr_t>::max(),
                                std::numeric_limits<intptr_t>::min()};
    // Narrowing the wide numbers yields 5, 3, -1 and 0, never 2, and 0.125 marks this program, so
    // both a switch and a reload with other values would be noticed.
    effect.dispatch(vst::effSetProgram, 0, 2);
    effect.set(kTempoParameter, 0.125f);
    for (intptr_t number : numbers) {
        SCOPED_TRACE(testing::Message() << "program " << number);
        effect.dispatch(vst::effSetProgram, 0, number);
        EXPECT_EQ(effect.dispatch(vst::effGetProgram), 2);
        EXPECT_EQ(effect.get(kTempoParameter), 0.125f);
    }
}

struct HostName {
    const char* description;
    std::size_t length;  // characters the host means to send
    bool terminated;
    std::size_t kept;
};

// At most 36 bytes are read; 35 characters are kept whole, anything longer as its first 34.
const HostName kHostNames[] = {
    {"empty", 0, true, 0},
    {"34 characters", 34, true, 34},
    {"35 characters", 35, true, 35},
    {"36 characters", 36, true, 34},
    {"200 characters", 200, true, 34},
    {"36 unterminated", 36, false, 34},
};
constexpr std::size_t kNameBytesRead = 36;

TEST_P(BadDispatcherInputTest, ProgramNameIsReadAtMost36BytesAndCut) {
    for (const HostName& name : kHostNames) {
        SCOPED_TRACE(name.description);
        std::string sent;
        for (std::size_t i = 0; i < name.length; ++i) sent += char('A' + i % 26);
        // Only the bytes the effect may read are readable: the next one faults.
        std::string readable = name.terminated ? sent + '\0' : sent;
        // With its terminator, a 35-character name is exactly 36 bytes and stays whole. A
        // 36-character name makes 37, so the terminator is cut off here and the effect sees the
        // same bytes as in the unterminated case.
        readable.resize(std::min(readable.size(), kNameBytesRead));
        GuardedBytes guarded(readable);
        effect.dispatch(vst::effSetProgramName, 0, 0, guarded.data());

        HostBuffer buffer = untouchedBuffer();
        effect.dispatch(vst::effGetProgramName, 0, 0, buffer.data());
        EXPECT_EQ(std::string(buffer.data()), sent.substr(0, name.kept));
        // The terminator belongs at index kept, so the next byte is the first that must stay as
        // filled: index 1 for the empty name, 35 for a cut one. Padding the rest with zeros would
        // fail here.
        EXPECT_EQ(buffer[name.kept + 1], kUntouched);
    }
}

struct OtherOpcode {
    int32_t opcode;
    int32_t index;
    intptr_t answer;
};

// Editor requests, and later-interface requests hosts send today. Only "can be automated" is
// answered, for a parameter in range.
const OtherOpcode kOtherOpcodes[] = {
    {13, 0, 0},
    {14, 0, 0},
    {15, 0, 0},
    {16, 0, 0},
    {17, 0, 0},
    {18, 0, 0},
    {19, 0, 0},
    {20, 0, 0},
    {21, 0, 0},
    {23, 0, 0},
    {24, 0, 0},
    {25, 0, 0},
    {26, 0, 1},
    {26, -1, 0},
    {27, 0, 0},
    {45, 0, 0},
    {47, 0, 0},
    {48, 0, 0},
    {51, 0, 0},
    {52, 0, 0},
    {58, 0, 0},
    {71, 0, 0},
    {72, 0, 0},
    {77, 0, 0},
    {1000, 0, 0},
    {-1, 0, 0},
    {-22, 0, 0},
    {std::numeric_limits<int32_t>::max(), 0, 0},
    {std::numeric_limits<int32_t>::min(), 0, 0},
};

TEST_P(BadDispatcherInputTest, OtherOpcodesAnswerWithoutTouchingThePointer) {
    const std::vector<float> before = parameterValues(effect);
    for (const OtherOpcode& request : kOtherOpcodes) {
        SCOPED_TRACE(testing::Message() << "opcode " << request.opcode);
        HostBuffer buffer = untouchedBuffer();
        // Each request carries a real buffer and nonzero value and float arguments, so an opcode
        // mistaken for one that writes text or takes a number leaves a trace.
        EXPECT_EQ(effect.dispatch(request.opcode, request.index, 7, buffer.data(), 1.5f),
                  request.answer);
        EXPECT_EQ(buffer, untouchedBuffer());
    }
    EXPECT_EQ(effect.dispatch(vst::effCanBeAutomated, effect.numParams() - 1), 1);
    EXPECT_EQ(effect.dispatch(vst::effCanBeAutomated, effect.numParams()), 0);
    EXPECT_EQ(parameterValues(effect), before);
    // The requests in the table passed 7 as their value; had one been taken for a program change,
    // the current program would no longer be 0.
    EXPECT_EQ(effect.dispatch(vst::effGetProgram), 0);
}

ONDREL_FOR_EACH_PLUGIN(BadDispatcherInputTest);

}  // namespace
}  // namespace ondrel::test
