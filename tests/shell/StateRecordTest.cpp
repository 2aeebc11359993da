// The saved state: our record round trips, VST 2 programs and banks of the same effect read as
// their values, and anything else is refused with the state left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "StateRecord.h"
#include "Vst2Presets.h"

namespace ondrel {
namespace {

using testing::fxb;
using testing::fxp;
using testing::Vst2Program;

constexpr int32_t kId = 0x515A5234;  // "QZR4"
// Differs from kId only in its last byte, '5' for '4', so a reader that compared less than the
// whole id would take one effect's data for the other's.
constexpr int32_t kOtherId = 0x515A5235;

// Three parameters of the first version, which VST 2 hosts know, and one added later.
constexpr ParameterDescription parameterWithDefault(uint32_t id, float defaultValue) {
    return withId(id, continuous("P", "p", defaultValue, 0, {nullptr, nullptr, nullptr}, {}));
}
// The ids jump from 2 to 4, so the last parameter sits at index 3 under id 4: position and id are
// not interchangeable. The four defaults differ, which lets a test tell from a value which
// parameter was filled in.
constexpr ParameterDescription kParameters[] = {
    parameterWithDefault(0, 0.1f), parameterWithDefault(1, 0.2f), parameterWithDefault(2, 0.3f),
    parameterWithDefault(4, 0.4f)};
constexpr EffectDescription kEffect{"Test", kId, kParameters, 4, 3, 3, 4, 1, 1, nullptr};
// Shares kId and the parameter array with kEffect but stops after three parameters, so its records
// pass as older ones of the same effect.
constexpr EffectDescription kFirstVersion{"Test", kId, kParameters, 3, 3, 3, 4, 1, 1, nullptr};

Vst2Program program(std::vector<float> values = {0.25f, 0.5f, 1.0f}) { return {kId, values}; }

// Hands out at most chunk bytes per read, as a stream may.
class ChunkedSource final : public ByteSource {
  public:
    ChunkedSource(const std::vector<uint8_t>& bytes, int64_t chunk) : bytes(bytes), chunk(chunk) {}
    int64_t read(void* buffer, int64_t size) override {
        // The smallest of three limits wins: with 10 bytes left, a request for 4 and a chunk of 3,
        // the read returns 3. At the end of the data n is 0, which is how the reader learns that
        // nothing follows.
        const int64_t n = std::min({size, chunk, int64_t(bytes.size() - offset)});
        // An empty record has no data to copy from, not even a null pointer's worth.
        if (n > 0) std::memcpy(buffer, bytes.data() + offset, std::size_t(n));
        offset += std::size_t(n);
        return n;
    }

  private:
    // Held by reference, so the vector must outlive the source. Temporaries passed to read() below
    // do, as they last until the full expression ends.
    const std::vector<uint8_t>& bytes;
    int64_t chunk;
    std::size_t offset = 0;
};

const EffectState kSaved{{0.125f, 0.75f, 0.0f, 0.5f}, true};
// No test stores 9, so a value left over from before the read stands out.
const EffectState kUntouched{{9.0f, 9.0f, 9.0f, 9.0f}, false};

bool read(const std::vector<uint8_t>& bytes, EffectState& state, int64_t chunk = 1 << 20) {
    ChunkedSource source(bytes, chunk);
    return readState(source, kEffect, state);
}

// Used after a refused read: readState may not leave a half-filled state behind, even when the
// fault comes after values that were already parsed.
void expectUntouched(const EffectState& state) {
    EXPECT_EQ(state.values, kUntouched.values);
    EXPECT_FALSE(state.bypass);
}

TEST(StateRecord, RoundTripsValuesAndBypassThroughShortReads) {
    const auto bytes = writeState(kEffect, kSaved);
    // Chunks of 1 and 3 split the four-byte fields: with 3, a field needs at least two reads. The
    // last size delivers whatever is asked for at once.
    for (int64_t chunk : {1, 3, 7, 1 << 20}) {
        EffectState state = kUntouched;
        ASSERT_TRUE(read(bytes, state, chunk)) << "chunk " << chunk;
        EXPECT_EQ(state.values, kSaved.values);
        EXPECT_TRUE(state.bypass);
    }
}

TEST(StateRecord, KeepsValuesOutsideTheRangeAsStored) {
    const EffectState saved{{-0.5f, 2.0f, -0.0f, 0.0f}, false};
    EffectState state = kUntouched;
    ASSERT_TRUE(read(writeState(kEffect, saved), state));
    EXPECT_EQ(state.values, saved.values);
    // -0.0f == 0.0f holds, so the comparison above would miss a lost sign.
    EXPECT_TRUE(std::signbit(state.values[2]));
}

TEST(StateRecord, ReadsAVst2ProgramOfTheSameEffect) {
    // Starts with the bypass on, so the check below shows that loading a program switches it off,
    // not merely that it was off before.
    EffectState state = kSaved;
    ASSERT_TRUE(read(fxp(program()), state, 5));
    // The parameter VST 2 hosts do not know takes its default.
    EXPECT_EQ(state.values, (std::vector<float>{0.25f, 0.5f, 1.0f, 0.4f}));
    EXPECT_FALSE(state.bypass);
}

TEST(StateRecord, ReadsTheCurrentProgramOfAVst2Bank) {
    const Vst2Program first = program(), second = program({0.0f, 0.125f, 0.875f});
    struct Case {
        uint32_t version, current;
        std::vector<float> expected;
    };
    // Index 7 lies outside a bank of two programs; the first program is expected then, not a
    // refusal.
    for (const Case& c : {Case{1, 0, first.values}, Case{2, 1, second.values},
                          Case{2, 0, first.values}, Case{2, 7, first.values}}) {
        EffectState state = kUntouched;
        ASSERT_TRUE(read(fxb(kId, {first, second}, c.version, c.current), state, 11))
            << "version " << c.version << " current " << c.current;
        std::vector<float> expected = c.expected;
        // The programs carry three values; the fourth parameter comes out at its default.
        expected.push_back(0.4f);
        EXPECT_EQ(state.values, expected);
    }
}

TEST(StateRecord, RefusesEveryTruncationAndChangesNothing) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> whole = {
        {"record", writeState(kEffect, kSaved)},
        {"program", fxp(program())},
        {"bank", fxb(kId, {program(), program()}, 2, 1)},
    };
    for (const auto& [what, bytes] : whole) {
        // Stops one short of the full length, as the whole data is valid. Length 0 is the empty
        // stream, and the longest cut lacks a single byte.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(length));
            EffectState state = kUntouched;
            EXPECT_FALSE(read(cut, state)) << what << " cut to " << length << " bytes";
            expectUntouched(state);
        }
    }
}

// Overwrites bytes in place, keeping the record's length, so offset plus patch must fit inside it.
// The offsets used here follow the little-endian layout: magic at 0, major version at 4, minor at
// 6, value count at 12, values from 16. Four floats take 16 bytes, which puts the bypass at 32.
std::vector<uint8_t> recordWith(std::size_t offset, std::vector<uint8_t> patch) {
    auto bytes = writeState(kEffect, kSaved);
    std::copy(patch.begin(), patch.end(), bytes.begin() + long(offset));
    return bytes;
}

TEST(StateRecord, RefusesWhatIsNotOurs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Vst2Program otherProgram{kOtherId, {0.25f, 0.5f, 1.0f}};
    const Vst2Program shortProgram = program({0.0f, 0.0f});
    const Vst2Program nanProgram = program({0.0f, nan, 0.0f});
    const Vst2Program chunkProgram{kId, {0.25f, 0.5f, 1.0f}, "FPCh"};
    // Each case spoils one thing where it can. A count of 5 makes the reader take the bypass
    // position for a fifth value and run out of data. The fifth value that is NaN and the bank
    // whose second program holds NaN while the first is current show that data which would not be
    // used is checked too.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"other magic", recordWith(0, {'O', 'n', 'd', 'X'})},
        {"next major version", recordWith(4, {2, 0, 1, 0})},
        {"major version 0", recordWith(4, {0, 0, 1, 0})},
        {"another effect's id",
         writeState(EffectDescription{"Other", kOtherId, kParameters, 4, 3, 3, 4, 1, 1, nullptr},
                    kSaved)},
        {"count past the end", recordWith(12, {5, 0, 0, 0})},
        {"NaN value", writeState(kEffect, EffectState{{0.0f, nan, 0.0f, 0.0f}, false})},
        {"infinite value", writeState(kEffect, EffectState{{0.0f, 0.0f, -inf, 0.0f}, false})},
        {"NaN in a value the reader skips",
         writeState(kEffect, EffectState{{0.0f, 0.0f, 0.0f, 0.0f, nan}, false})},
        {"bypass not 0 or 1", recordWith(32, {2})},
        {"program of another effect", fxp(otherProgram)},
        {"program with other count", fxp(shortProgram)},
        {"program with NaN", fxp(nanProgram)},
        {"opaque program chunk", fxp(chunkProgram)},
        {"bank of another effect", fxb(kOtherId, {otherProgram}, 1, 0)},
        {"bank holding another effect's program", fxb(kId, {program(), otherProgram}, 1, 0)},
        {"bank with NaN in any program", fxb(kId, {program(), nanProgram}, 2, 0)},
        {"bank of no programs", fxb(kId, {}, 2, 0)},
        {"zeros", std::vector<uint8_t>(64, 0)},
    };
    for (const auto& [what, bytes] : cases) {
        EffectState state = kUntouched;
        // EXPECT rather than ASSERT, so one wrongly accepted case does not hide the rest.
        EXPECT_FALSE(read(bytes, state)) << what;
        expectUntouched(state);
    }
}

// A later minor version appends what it needs after the bypass.
TEST(StateRecord, SkipsFieldsALaterMinorVersionAppends) {
    // Minor version 7 with three unknown bytes at the end: only a different major version makes a
    // record unreadable.
    auto bytes = recordWith(6, {7, 0});
    bytes.insert(bytes.end(), {1, 2, 3});
    EffectState state = kUntouched;
    EXPECT_TRUE(read(bytes, state));
    EXPECT_EQ(state.values, kSaved.values);
    EXPECT_TRUE(state.bypass);
}

// What a record of an earlier version lacks takes its default; what a later one holds beyond
// the effect's parameters is skipped.
TEST(StateRecord, ReadsRecordsOfEveryCountOfValues) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<float> expected;
    };
    std::vector<uint8_t> firstVersion = writeState(kFirstVersion, {{0.5f, 0.25f, 0.75f}, true});
    // Little-endian, the uint32 1 is the bytes 1, 0, 0, 0, which also reads as major 1, minor 0.
    // That is why the old and the new version fields can share these four bytes.
    firstVersion[4] = 1;  // as 1.0 wrote it: the version as the uint32 1
    firstVersion[6] = 0;
    // writeState stores as many values as the state holds, not as many as the effect has
    // parameters, which is how these counts are made. One stored value gives 0.5 followed by the
    // defaults 0.2, 0.3 and 0.4; of five stored, the last is dropped.
    const Case cases[] = {
        {"version 1.0", firstVersion, {0.5f, 0.25f, 0.75f, 0.4f}},
        {"one value", writeState(kEffect, {{0.5f}, false}), {0.5f, 0.2f, 0.3f, 0.4f}},
        {"no values", writeState(kEffect, {{}, false}), {0.1f, 0.2f, 0.3f, 0.4f}},
        {"a value more",
         writeState(kEffect, {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, false}),
         {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        EffectState state = kUntouched;
        ASSERT_TRUE(read(c.bytes, state)) << c.what;
        // Compares the length as well, so the state must end up with four values whatever the
        // record held.
        EXPECT_EQ(state.values, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace ondrel
