// The saved state: our record round trips, VST 2 programs and banks of the same effect read as
// their values, and anything else is refused with the state left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "StateRecord.h"

namespace ondrel {
namespace {

constexpr int32_t kId = 0x515A5234;  // "QZR4"
constexpr int32_t kCount = 3;

// Hands out at most chunk bytes per read, as a stream may.
class ChunkedSource final : public ByteSource {
  public:
    // Only a reference to the vector is kept, so it must outlive the source.
    ChunkedSource(const std::vector<uint8_t>& bytes, int64_t chunk) : bytes(bytes), chunk(chunk) {}
    int64_t read(void* buffer, int64_t size) override {
        // Ten bytes in chunks of 7 come out as 7, then 3, then 0: a read at the end returns 0 and
        // leaves the offset where it is.
        const int64_t n = std::min({size, chunk, int64_t(bytes.size() - offset)});
        std::memcpy(buffer, bytes.data() + offset, std::size_t(n));
        offset += std::size_t(n);
        return n;
    }

  private:
    const std::vector<uint8_t>& bytes;
    int64_t chunk;
    std::size_t offset = 0;
};

// The highest byte goes first whatever the machine's own order: kId becomes 51 5A 52 34.
void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// count goes into the header as given and isn't derived from values, so a test that changes the
// number of values sets both.
struct ProgramFields {
    int32_t id = kId;
    int32_t count = kCount;
    std::vector<float> values = {0.25f, 0.5f, 1.0f};
    const char* magic = "FxCk";
};

std::vector<uint8_t> fxp(const ProgramFields& f) {
    std::vector<uint8_t> out;
    putTag(out, "CcnK");
    // The size leaves out the tag and the size field itself. Three values give 60 in a program of
    // 68 bytes.
    putBigEndian(out, uint32_t(48 + 4 * f.values.size()));
    putTag(out, f.magic);
    putBigEndian(out, 1);
    putBigEndian(out, uint32_t(f.id));
    putBigEndian(out, 1);
    putBigEndian(out, uint32_t(f.count));
    std::string name = "Program";
    // The name field has a fixed width of 28 bytes, which makes the values start at byte 56.
    name.resize(28, '\0');
    out.insert(out.end(), name.begin(), name.end());
    for (float v : f.values) putBigEndian(out, bitsOf(v));
    return out;
}

// A bank of the given programs; version 2 names the current one.
std::vector<uint8_t> fxb(const std::vector<ProgramFields>& programs, uint32_t version,
                         uint32_t current, int32_t id = kId) {
    std::vector<uint8_t> body;
    for (const auto& p : programs) {
        const auto bytes = fxp(p);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> out;
    putTag(out, "CcnK");
    // The 156 bytes ahead of the programs, less the 8 of tag and size, give 148.
    putBigEndian(out, uint32_t(148 + body.size()));
    putTag(out, "FxBk");
    putBigEndian(out, version);
    putBigEndian(out, uint32_t(id));
    putBigEndian(out, 1);
    putBigEndian(out, uint32_t(programs.size()));
    putBigEndian(out, version >= 2 ? current : 0);
    // Zeros fill the rest of the bank's header, from byte 32 to 156, where the first program
    // starts.
    out.resize(out.size() + 124, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

const EffectState kSaved{{0.125f, 0.75f, 0.0f}, true};
// Values that no test stores, so a read that changes even one of them before refusing shows up.
const EffectState kUntouched{{9.0f, 9.0f, 9.0f}, false};

bool read(const std::vector<uint8_t>& bytes, EffectState& state, int64_t chunk = 1 << 20) {
    ChunkedSource source(bytes, chunk);
    return readState(source, kId, kCount, state);
}

void expectUntouched(const EffectState& state) {
    EXPECT_EQ(state.values, kUntouched.values);
    EXPECT_FALSE(state.bypass);
}

TEST(StateRecord, RoundTripsValuesAndBypassThroughShortReads) {
    const auto bytes = writeState(kId, kSaved);
    // Chunks of 1 and 3 bytes split every four-byte field over several reads, so a reader that
    // takes one short read for the end fails here. The last size is larger than the record.
    for (int64_t chunk : {1, 3, 7, 1 << 20}) {
        EffectState state = kUntouched;
        ASSERT_TRUE(read(bytes, state, chunk)) << "chunk " << chunk;
        EXPECT_EQ(state.values, kSaved.values);
        EXPECT_TRUE(state.bypass);
    }
}

TEST(StateRecord, KeepsValuesOutsideTheRangeAsStored) {
    const EffectState saved{{-0.5f, 2.0f, -0.0f}, false};
    EffectState state = kUntouched;
    ASSERT_TRUE(read(writeState(kId, saved), state));
    EXPECT_EQ(state.values, saved.values);
    // -0.0 compares equal to 0.0, so the comparison above would miss a lost sign.
    EXPECT_TRUE(std::signbit(state.values[2]));
}

TEST(StateRecord, ReadsAVst2ProgramOfTheSameEffect) {
    // Starts from a state with bypass on: a program stores no bypass, and reading one has to turn
    // it off.
    EffectState state = kSaved;
    ASSERT_TRUE(read(fxp({}), state, 5));
    EXPECT_EQ(state.values, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    EXPECT_FALSE(state.bypass);
}

TEST(StateRecord, ReadsTheCurrentProgramOfAVst2Bank) {
    ProgramFields first, second;
    second.values = {0.0f, 0.125f, 0.875f};
    struct Case {
        uint32_t version, current;
        std::vector<float> expected;
    };
    // A version 1 bank yields its first program. So does a version 2 bank whose current index,
    // here 7, lies past its two programs.
    for (const Case& c : {Case{1, 0, first.values}, Case{2, 1, second.values},
                          Case{2, 0, first.values}, Case{2, 7, first.values}}) {
        EffectState state = kUntouched;
        ASSERT_TRUE(read(fxb({first, second}, c.version, c.current), state, 11))
            << "version " << c.version << " current " << c.current;
        EXPECT_EQ(state.values, c.expected);
    }
}

TEST(StateRecord, RefusesEveryTruncationAndChangesNothing) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> whole = {
        {"record", writeState(kId, kSaved)},
        {"program", fxp({})},
        {"bank", fxb({ProgramFields{}, ProgramFields{}}, 2, 1)},
    };
    for (const auto& [what, bytes] : whole) {
        // Starts at the empty input and stops one byte short of the whole, so even the loss of the
        // last byte must be refused. The bank's current program is its last, which puts its values
        // at the very end.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(length));
            EffectState state = kUntouched;
            EXPECT_FALSE(read(cut, state)) << what << " cut to " << length << " bytes";
            expectUntouched(state);
        }
    }
}

// Overwrites bytes in place and keeps the record's length, so offset plus the patch's size must
// stay within it. The offsets used below fit a record of kCount values: the magic at 0, the
// version at 4 with its lowest byte first, the bypass flag at 28.
std::vector<uint8_t> recordWith(std::size_t offset, std::vector<uint8_t> patch) {
    auto bytes = writeState(kId, kSaved);
    std::copy(patch.begin(), patch.end(), bytes.begin() + long(offset));
    return bytes;
}

TEST(StateRecord, RefusesWhatIsNotOurs) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ProgramFields otherProgram, shortProgram, nanProgram, chunkProgram;
    otherProgram.id = 0x515A5235;
    // Count and values shrink together, so the program agrees with itself and differs only from
    // the kCount the reader asks for.
    shortProgram.count = 2;
    shortProgram.values = {0.0f, 0.0f};
    nanProgram.values = {0.0f, nan, 0.0f};
    // Only the tag differs from a program that is accepted; the bytes after it are laid out the
    // same.
    chunkProgram.magic = "FPCh";
    // Each entry departs from an accepted input in as little as possible, so that one check is
    // what refuses it. The two banks with a foreign id separate the bank's own id from those of
    // its programs. In the NaN bank the current program is the good one, which shows that the
    // programs not selected are checked too.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
        {"empty", {}},
        {"other magic", recordWith(0, {'O', 'n', 'd', 'X'})},
        {"newer version", recordWith(4, {2, 0, 0, 0})},
        {"version 0", recordWith(4, {0, 0, 0, 0})},
        {"another effect's id", writeState(0x515A5235, kSaved)},
        {"fewer values", writeState(kId, EffectState{{0.0f, 0.0f}, false})},
        {"more values", writeState(kId, EffectState{{0.0f, 0.0f, 0.0f, 0.0f}, false})},
        {"NaN value", writeState(kId, EffectState{{0.0f, nan, 0.0f}, false})},
        {"infinite value", writeState(kId, EffectState{{0.0f, 0.0f, -inf}, false})},
        {"bypass not 0 or 1", recordWith(28, {2})},
        {"program of another effect", fxp(otherProgram)},
        {"program with other count", fxp(shortProgram)},
        {"program with NaN", fxp(nanProgram)},
        {"opaque program chunk", fxp(chunkProgram)},
        {"bank of another effect", fxb({ProgramFields{}}, 1, 0, 0x515A5235)},
        {"bank holding another effect's program", fxb({ProgramFields{}, otherProgram}, 1, 0)},
        {"bank with NaN in any program", fxb({ProgramFields{}, nanProgram}, 2, 0)},
        {"bank of no programs", fxb({}, 2, 0)},
        {"zeros", std::vector<uint8_t>(64, 0)},
    };
    for (const auto& [what, bytes] : cases) {
        EffectState state = kUntouched;
        EXPECT_FALSE(read(bytes, state)) << what;
        expectUntouched(state);
    }
}

// The reader must find the record's end from its contents, not from the end of the stream.
TEST(StateRecord, IgnoresBytesAfterTheRecord) {
    auto bytes = writeState(kId, kSaved);
    bytes.insert(bytes.end(), {1, 2, 3});
    EffectState state = kUntouched;
    EXPECT_TRUE(read(bytes, state));
    EXPECT_EQ(state.values, kSaved.values);
}

}  // namespace
}  // namespace ondrel
