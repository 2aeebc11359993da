// What hosts read of the modules before any sound: the factory and its class, the class id by
// the VST 2 rule, the parameters as the VST 2 build has them, the buses, the tail, and what a
// second initialisation does.
#include <cmath>
#include <cstdio>

#include "EchoTail.h"
#include "FormatTexts.h"
#include "SharedLibrary.h"
#include "Utf16Text.h"
#include "Vst3Session.h"

namespace ondrel::testing {
namespace {

using namespace ondrel::vst3;

// Loads the VST 3 build of an effect, through the host's wrapper or by calling the module's
// factory directly, and checks its answers against the effect's table entry, the VST 2 build or
// fixed values. The suite is instantiated at the end over effectsUnderTest(), so each case runs
// once per effect and opens its own plug-ins. The expected class id is rebuilt from the unique id
// and name, apart from the code under test. The last two cases also render audio, one to look for
// sound after the reported tail, the other to compare the two builds bit by bit.
constexpr float kRate = 44100.0f;

class Vst3Module : public ::testing::TestWithParam<EffectUnderTest> {};

// "VST", the unique id, the first 9 bytes of the lower-case name, zero-padded; in hex.
std::string classIdByTheRule(int32_t uniqueId, const std::string& name) {
    // The result is 3 + 4 + 9 = 16 bytes, so 32 hex digits. "OndrelLite" is cut to "ondrellit",
    // while "Ondrel" is followed by three zero bytes.
    std::string bytes = "VST";
    // The id goes in with its most significant byte first: 0x515A5234 adds 51, 5A, 52, 34.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char(uint32_t(uniqueId) >> shift);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (std::size_t i = 0; i < 9; ++i)
        bytes += i < name.size() ? char(std::tolower(static_cast<unsigned char>(name[i]))) : '\0';
    std::string hex;
    // Two hex digits and the terminating zero.
    char digits[3];
    // Read as unsigned, because a negative char would widen to a negative int and no longer print
    // as its own two digits.
    for (unsigned char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        hex += digits;
    }
    return hex;
}

TEST_P(Vst3Module, ClassIdFollowsTheVst2Rule) {
    const EffectUnderTest& e = GetParam();
    auto plugin = host::Vst3Plugin::load(e.vst3);
    EXPECT_EQ(plugin->identifier(), classIdByTheRule(e.uniqueId, e.name));
    // The literal pins the id itself. The rule alone would follow a change of unique id or name in
    // the table, and hosts would then no longer find the plug-in in saved sessions.
    const char* fixed =
        e.outputs == 2 ? "565354515A52346F6E6472656C000000" : "565354515A52356F6E6472656C6C6974";
    EXPECT_EQ(plugin->identifier(), fixed);
    EXPECT_TRUE(plugin->combined());
}

// The binary inside the bundle folder. On Windows it has the same .vst3 ending as the bundle, so
// the two differ there only by their place in the path.
std::string modulePath(const EffectUnderTest& e) {
#ifdef _WIN32
    constexpr const char* kSuffix = ".vst3";
#else
    constexpr const char* kSuffix = ".so";
#endif
    return std::string(e.vst3) + "/Contents/" + ONDREL_VST3_ARCH_FOLDER + "/" + e.name + kSuffix;
}

// The module file alone, as older hosts and a user's path may give it.
TEST_P(Vst3Module, LoneModuleLoadsAsTheBundleDoes) {
    const EffectUnderTest& e = GetParam();
    // host::loadPlugin opens both formats, so the test checks which one it settled on as well as
    // the id.
    auto plugin = host::loadPlugin(modulePath(e), {});
    EXPECT_EQ(plugin->format(), host::PluginFormat::kVst3);
    EXPECT_EQ(plugin->identifier(), classIdByTheRule(e.uniqueId, e.name));
}

TEST_P(Vst3Module, FactoryDescribesOneAudioEffectClass) {
    const EffectUnderTest& e = GetParam();
    host::SharedLibrary module(modulePath(e));
    // The exported symbol comes untyped and has to be cast to the factory function's signature
    // before the call.
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(module.symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    IPluginFactory* base = getFactory();
    void* obj = nullptr;
    ASSERT_EQ(base->queryInterface(IPluginFactory3::kIid.bytes, &obj), kResultOk);
    auto* factory = static_cast<IPluginFactory3*>(obj);

    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Ondrel");
    EXPECT_EQ(factory->countClasses(), 1);
    PClassInfo2 classInfo{};
    ASSERT_EQ(factory->getClassInfo2(0, &classInfo), kResultOk);
    EXPECT_STREQ(classInfo.category, "Audio Module Class");
    EXPECT_STREQ(classInfo.name, e.name);
    EXPECT_STREQ(classInfo.subCategories, "Fx|Delay");
    EXPECT_STREQ(classInfo.vendor, "Ondrel");
    EXPECT_STREQ(classInfo.version, ONDREL_VERSION);
    // rfind with position 0 can match only at the start, so this is a prefix test that leaves the
    // minor version open.
    EXPECT_EQ(std::string(classInfo.sdkVersion).rfind("VST 3.", 0), 0u);
    // The class info holds the id as raw bytes, so the hex text is converted before comparing.
    EXPECT_EQ(Uid::fromHex(classIdByTheRule(e.uniqueId, e.name)).matches(classInfo.cid), true);
    PClassInfoW wide{};
    ASSERT_EQ(factory->getClassInfoUnicode(0, &wide), kResultOk);
    // The expected name is widened char by char, which is right only while the names are ASCII.
    EXPECT_EQ(std::u16string(wide.name), std::u16string(e.name, e.name + std::strlen(e.name)));
    // Index 1 is one past the single class and must be refused. The larger PClassInfo2 merely
    // serves as memory for the PClassInfo.
    EXPECT_NE(factory->getClassInfo(1, reinterpret_cast<PClassInfo*>(&classInfo)), kResultOk);

    // An unknown class id must fail and also leave the pointer null, so that a caller looking only
    // at the pointer is not misled.
    void* instance = nullptr;
    const Uid wrong = Uid::of(1, 2, 3, 4);
    EXPECT_NE(factory->createInstance(wrong.bytes, IComponent::kIid.bytes, &instance), kResultOk);
    EXPECT_EQ(instance, nullptr);
    // queryInterface added a reference beside the one that GetPluginFactory handed out, so both
    // pointers are released, while the module is still in scope.
    factory->release();
    base->release();
}

// The name as hosts of every format but VST 2 show it: without the padding.
std::string displayedName(std::string name) {
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// Each parameter as the VST 2 build shows it: the index as id, the name without its padding as
// title, the label as units where it is the same for every value, the label after the value in
// its text, program 0's setting on VST 3's grid as default, and the steps of its description.
TEST_P(Vst3Module, ParametersMirrorTheVst2Build) {
    const EffectUnderTest& e = GetParam();
    auto vst2 = openPlugin(e.vst2, kRate, 512);
    auto vst3 = host::Vst3Plugin::load(e.vst3);
    for (int32_t i = 0; i < e.numVst2Params; ++i) {
        SCOPED_TRACE(vst2->parameterName(i));
        const ParameterDescription& p = e.parameters[i];
        const ParameterInfo& info = vst3->parameterInfo(i);
        EXPECT_EQ(info.id, ParamID(i));
        EXPECT_EQ(vst3->parameterName(i), displayedName(vst2->parameterName(i)));
        const std::string units = vst3->parameterLabel(i);
        EXPECT_TRUE(units == labelText(p, p.defaultValue) || (units.empty() && labelVaries(p)));
        EXPECT_EQ(vst3->parameterDisplay(i),
                  displayText(p, p.defaultValue) + " " + labelText(p, p.defaultValue));
        EXPECT_EQ(info.defaultNormalizedValue, vst3::hostValue(p, vst2->parameter(i)));
        EXPECT_EQ(info.stepCount, p.isStepped() ? p.stepCount - 1 : 0);
        EXPECT_EQ((info.flags & kIsList) != 0, p.kind == ParameterKind::kChoice);
        EXPECT_NE(info.flags & kCanAutomate, 0);
        EXPECT_EQ(info.unitId, 0);
    }
}

std::u16string wide(const std::string& text) { return {text.begin(), text.end()}; }

std::string textOf(IEditController& controller, ParamID id, double value) {
    // Zero-filled, so that a failed call gives an empty string instead of stray memory. The
    // failure is recorded with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    String128 text{};
    EXPECT_EQ(controller.getParamStringByValue(id, value, text), kResultOk);
    std::string out;
    for (int i = 0; text[i]; ++i) out += char(text[i]);
    return out;
}

// Every step's text reads back as that step; a number's text as a value showing it.
TEST_P(Vst3Module, TextsAndStepsReadBack) {
    const EffectUnderTest& e = GetParam();
    auto vst3 = host::Vst3Plugin::load(e.vst3);
    IEditController& controller = vst3->controller();
    for (int32_t i = 0; i < e.numParams; ++i) {
        const ParameterDescription& p = e.parameters[i];
        SCOPED_TRACE(p.name);
        std::vector<double> values;
        if (p.isStepped())
            for (int32_t s = 0; s < p.stepCount; ++s)
                values.push_back(double(s) / (p.stepCount - 1));
        else
            values.assign(p.marks, p.marks + p.numMarks);
        for (double value : values) {
            const std::string text = textOf(controller, ParamID(i), value);
            std::u16string typed = wide(text);
            double read = -1.0;
            ASSERT_EQ(controller.getParamValueByString(ParamID(i), typed.data(), read), kResultOk)
                << text;
            EXPECT_EQ(textOf(controller, ParamID(i), read), text);
            if (!p.isStepped()) continue;
            const double step = controller.normalizedParamToPlain(ParamID(i), value);
            EXPECT_EQ(step, std::round(value * (p.stepCount - 1)));
            EXPECT_EQ(controller.normalizedParamToPlain(
                          ParamID(i), controller.plainParamToNormalized(ParamID(i), step)),
                      step);
        }
        std::u16string nonsense = u"no such text";
        double untouched = 0.25;
        EXPECT_NE(controller.getParamValueByString(ParamID(i), nonsense.data(), untouched),
                  kResultOk);
    }
}

TEST_P(Vst3Module, TakesOnlyItsOwnBusesAndSampleSize) {
    const EffectUnderTest& e = GetParam();
    auto vst3 = host::Vst3Plugin::load(e.vst3);
    IAudioProcessor& processor = vst3->processor();
    IComponent& component = vst3->component();
    const SpeakerArrangement own = e.outputs == 2 ? kSpeakerArrStereo : kSpeakerArrMono;
    SpeakerArrangement in = kSpeakerArrMono, out = own;
    EXPECT_EQ(processor.setBusArrangements(&in, 1, &out, 1), kResultTrue);
    for (auto [otherIn, otherOut] :
         {std::pair{kSpeakerArrStereo, kSpeakerArrStereo},
          std::pair{kSpeakerArrMono,
                    own == kSpeakerArrMono ? kSpeakerArrStereo : kSpeakerArrMono}}) {
        in = otherIn;
        out = otherOut;
        EXPECT_EQ(processor.setBusArrangements(&in, 1, &out, 1), kResultFalse);
        SpeakerArrangement answered = 0;
        EXPECT_EQ(processor.getBusArrangement(kOutput, 0, answered), kResultTrue);
        EXPECT_EQ(answered, own);
        EXPECT_EQ(processor.getBusArrangement(kInput, 0, answered), kResultTrue);
        EXPECT_EQ(answered, kSpeakerArrMono);
    }
    EXPECT_EQ(vst3->numInputs(), 1);
    EXPECT_EQ(vst3->numOutputs(), e.outputs);
    EXPECT_EQ(processor.canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor.canProcessSampleSize(kSample64), kResultFalse);
    ProcessSetup doubles{kRealtime, kSample64, 512, 44100.0};
    EXPECT_NE(processor.setupProcessing(doubles), kResultOk);
    BusInfo bus{};
    EXPECT_NE(component.getBusInfo(kAudio, kOutput, 1, bus), kResultOk);
    EXPECT_NE(component.activateBus(kAudio, kInput, 1, 1), kResultOk);
    EXPECT_EQ(component.getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(processor.getLatencySamples(), 0u);
    // A view only of the editor (tests/editor opens that one).
    EXPECT_EQ(vst3->controller().createView("other"), nullptr);
    EXPECT_EQ(vst3->controller().createView(nullptr), nullptr);
}

// After the tail, every output stays below -90 dBFS; a feedback of 1 has no end.
TEST_P(Vst3Module, TailEndsWhereTheEchoesFallBelowMinus90Db) {
    const EffectUnderTest& e = GetParam();
    for (const auto& settings : e.settings) {
        auto vst3 = openVst3(e, kRate, 4096, settings);
        vst3->process(nullptr, nullptr, 0);  // the processor answers from what it was given
        const uint32_t tail = vst3->processor().getTailSamples();
        ASSERT_GT(tail, 0u);
        ASSERT_LT(tail, 2000000u);
        const std::vector<float> input = impulse(std::size_t(tail) + 50000);
        const Channels out = render(*vst3, input, {4096});
        for (const auto& channel : out)
            for (std::size_t i = tail + 1; i < channel.size(); ++i)
                ASSERT_LT(std::fabs(channel[i]), kTailQuietLevel) << "frame " << i;
    }
    auto endless = openVst3(e, kRate, 512, {{e.feedback, 1.0f}});
    endless->process(nullptr, nullptr, 0);
    EXPECT_EQ(endless->processor().getTailSamples(), kInfiniteTail);
}

// Ardour initialises a combined component and controller twice, and terminates it twice.
TEST_P(Vst3Module, ASecondInitialiseChangesNothing) {
    const EffectUnderTest& e = GetParam();
    const std::vector<float> input = testInput(20000);
    auto vst3 = openVst3(e, kRate, 512, e.settings[1]);
    host::HostApplication application;
    ASSERT_EQ(vst3->controller().initialize(&application), kResultOk);
    ASSERT_EQ(vst3->controller().terminate(), kResultOk);
    ASSERT_EQ(vst3->controller().initialize(&application), kResultOk);
    auto vst2 = openPlugin(e.vst2, kRate, 512, e.settings[1]);
    EXPECT_EQ(firstDifference(render(*vst3, input, {512}), render(*vst2, input, {512})), -1);
}

// A host's context that counts the references it is given.
class CountedContext final : public FUnknown {
  public:
    tresult queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32_t addRef() override { return uint32_t(++references); }
    uint32_t release() override { return uint32_t(--references); }
    int references = 0;
};

// The context is held from the first initialise to the last terminate, or to the last release
// without one: an editor may find the host's run loop there.
TEST_P(Vst3Module, HoldsTheHostContextUntilTheLastTerminate) {
    host::SharedLibrary module(modulePath(GetParam()));
    auto getFactory = reinterpret_cast<IPluginFactory* (*)()>(module.symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    IPluginFactory* factory = getFactory();
    PClassInfo info{};
    ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
    void* obj = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, IComponent::kIid.bytes, &obj), kResultOk);
    auto* effect = static_cast<IComponent*>(obj);

    CountedContext context;
    struct Step {
        tresult (*call)(IComponent*, FUnknown*);
        int held;
    };
    const auto initialise = [](IComponent* e, FUnknown* c) { return e->initialize(c); };
    const auto terminate = [](IComponent* e, FUnknown*) { return e->terminate(); };
    const Step steps[] = {{initialise, 1}, {initialise, 1}, {terminate, 1},
                          {terminate, 0},  {terminate, 0},  {initialise, 1}};
    for (const Step& step : steps) {
        ASSERT_EQ(step.call(effect, &context), kResultOk);
        EXPECT_EQ(context.references, step.held);
    }
    effect->release();
    EXPECT_EQ(context.references, 0);
    factory->release();
}

// The controller answers only values a VST 3 host can hold: one outside 0..1 is clamped, one
// that is not finite is dropped.
TEST_P(Vst3Module, ControllerValuesStayInsideTheRange) {
    const EffectUnderTest& e = GetParam();
    auto vst3 = host::Vst3Plugin::load(e.vst3);
    IEditController& controller = vst3->controller();
    const ParamID id = ParamID(e.feedback);
    struct Case {
        double sent;
        double answered;
    };
    for (const Case c : {Case{0.25, 0.25}, Case{5.0, 1.0}, Case{-3.0, 0.0}, Case{0.5, 0.5},
                         Case{std::nan(""), 0.5}, Case{INFINITY, 0.5}, Case{-INFINITY, 0.5}}) {
        controller.setParamNormalized(id, c.sent);
        EXPECT_EQ(controller.getParamNormalized(id), c.answered) << c.sent;
    }
}

// A block whose outputs are all zero says so in each output's silence flags; one with a
// sound does not.
TEST_P(Vst3Module, MarksSilentOutputs) {
    const EffectUnderTest& e = GetParam();
    auto vst3 = openVst3(e, kRate, 1024);
    IAudioProcessor& processor = vst3->processor();
    std::vector<float> input(1024), left(1024), right(1024);
    float* in[] = {input.data()};
    float* out[] = {left.data(), right.data()};
    AudioBusBuffers inBus{1, 0, {in}};
    AudioBusBuffers outBus{e.outputs, 0, {out}};
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 1024;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;
    const uint64_t all = (uint64_t(1) << e.outputs) - 1;
    ASSERT_EQ(processor.process(data), kResultOk);
    EXPECT_EQ(outBus.silenceFlags, all);
    // An impulse whose first echo lands inside the next block, as the defaults delay it.
    input[0] = 1.0f;
    for (int block = 0; block < 20 && outBus.silenceFlags == all; ++block) {
        ASSERT_EQ(processor.process(data), kResultOk);
        input[0] = 0.0f;
    }
    EXPECT_NE(outBus.silenceFlags, all);
}

// effectName supplies the suffix, so test names end in the effect's name instead of an index.
INSTANTIATE_TEST_SUITE_P(Effects, Vst3Module, ::testing::ValuesIn(effectsUnderTest()), effectName);

}  // namespace
}  // namespace ondrel::testing
