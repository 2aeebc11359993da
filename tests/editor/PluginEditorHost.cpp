/*
 * Drives the editor of a VST3 bundle or a CLAP file through one interface, so that the same tests
 * can run on both. Each host loads the module, opens the editor in a given X11 window and stands
 * in for the host's event loop: idle calls the registered timers and descriptor handlers directly,
 * without waiting for time to pass or input to arrive. What the plug-in reports while edited is
 * appended to edits. The VST3 host carries those values over to the processor before it plays,
 * while the CLAP host sends none back and just plays.
 */
#include "PluginEditorHost.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

#include "ClapAbi.h"
#include "ClapHostSide.h"
#include "ClapGrid.h"
#include "SharedLibrary.h"
#include "Vst3Abi.h"
#include "Vst3Grid.h"
#include "Vst3Plugin.h"

namespace ondrel::testing {
namespace {

// One second at the 44100 Hz both hosts set.
constexpr int32_t kFrames = 44100;
// The block size both plug-ins are told to expect; the CLAP host also cuts its click into blocks
// of it.
constexpr int32_t kBlock = 512;

// A single full-scale sample and then silence, so that what sounds later in the output is the
// plug-in's own response.
std::vector<float> silenceWithAClick() {
    std::vector<float> in(kFrames, 0.0f);
    in[0] = 1.0f;
    return in;
}

// The buffers of processBlock, made up front.
struct Block {
    // The first sample is 1 and the rest are zero. Nothing here clears it between calls, so each
    // processBlock feeds another click.
    float in[kBlock] = {1.0f};
    float left[kBlock] = {};
    float right[kBlock] = {};
};

// The host's frame of the view and its run loop, which it answers itself when it offers it;
// the loop records the view's timers and descriptor handlers, keeping a reference to each as
// hosts do.
class Vst3Frame final : public vst3::IPlugFrame, public vst3::IRunLoop {
  public:
    explicit Vst3Frame(bool offersRunLoop) : offersRunLoop(offersRunLoop) {}

    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
        *obj = nullptr;
        // The class has two interface bases, each with its own FUnknown part, so each cast must
        // pick the base asked for: the void pointer handed out is read back as exactly that
        // interface. A plain FUnknown is answered through IPlugFrame.
        if (vst3::IPlugFrame::kIid.matches(iid) || vst3::FUnknown::kIid.matches(iid))
            *obj = static_cast<vst3::IPlugFrame*>(this);
        else if (offersRunLoop && vst3::IRunLoop::kIid.matches(iid))
            *obj = static_cast<vst3::IRunLoop*>(this);
        else
            return vst3::kNoInterface;
        return vst3::kResultOk;
    }
    // The frame is a member of its host and lives as long as that does, so references are not
    // counted and release destroys nothing.
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }

    // Grants whatever size the view asks for, calling back into its onSize before resizeView
    // returns.
    vst3::tresult resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override {
        return view->onSize(size);
    }

    vst3::tresult registerEventHandler(vst3::IEventHandler* handler, int fd) override {
        // A descriptor takes one handler. Overwriting the entry would lose the earlier handler's
        // reference, so a second registration for it is refused.
        if (!handler || handlers.count(fd)) return vst3::kInvalidArgument;
        handler->addRef();
        handlers[fd] = handler;
        return vst3::kResultOk;
    }
    vst3::tresult unregisterEventHandler(vst3::IEventHandler* handler) override {
        // The caller names no descriptor, so the map is searched by handler. One entry goes per
        // call: a handler registered on two descriptors has to be unregistered twice. Returning
        // right after the erase keeps the loop off the invalidated iterator.
        for (auto it = handlers.begin(); it != handlers.end(); ++it)
            if (it->second == handler) {
                handler->release();
                handlers.erase(it);
                return vst3::kResultOk;
            }
        return vst3::kResultFalse;
    }
    // The interval is checked but not kept: run fires each timer once per pass, whatever its
    // period.
    vst3::tresult registerTimer(vst3::ITimerHandler* handler, uint64_t milliseconds) override {
        if (!handler || milliseconds == 0) return vst3::kInvalidArgument;
        handler->addRef();
        timers.push_back(handler);
        return vst3::kResultOk;
    }
    vst3::tresult unregisterTimer(vst3::ITimerHandler* handler) override {
        const auto it = std::find(timers.begin(), timers.end(), handler);
        if (it == timers.end()) return vst3::kResultFalse;
        handler->release();
        timers.erase(it);
        return vst3::kResultOk;
    }

    // Loops over copies, because a callback may register or unregister and so invalidate iterators
    // into the members. A timer added during the pass is first called in the next one. Handlers
    // are called whether or not their descriptor has input.
    void run() {
        for (vst3::ITimerHandler* timer : std::vector(timers)) timer->onTimer();
        for (const auto& [fd, handler] : std::map(handlers)) handler->onFDIsSet(fd);
    }
    bool empty() const { return timers.empty() && handlers.empty(); }

  private:
    const bool offersRunLoop;
    std::vector<vst3::ITimerHandler*> timers;
    std::map<int, vst3::IEventHandler*> handlers;
};

// Answers a run loop and nothing else, as the extension of a host's context.
class RunLoopOffer final : public vst3::FUnknown {
  public:
    explicit RunLoopOffer(vst3::IRunLoop& loop) : loop(loop) {}
    // The loop is already held as an IRunLoop, so its address is the right interface pointer
    // without a cast.
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
        *obj = vst3::IRunLoop::kIid.matches(iid) ? &loop : nullptr;
        return *obj ? vst3::kResultOk : vst3::kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }

  private:
    vst3::IRunLoop& loop;
};

// The run loop can be offered from three places: the frame, the host context or this component
// handler. In each case the loop handed out is the same frame object, so idle and the leftover
// check in close work alike wherever the view found it.
class Vst3EditorHost final : public PluginEditorHost, public vst3::IComponentHandler {
  public:
    Vst3EditorHost(const std::string& bundle, const ParameterDescription* parameters,
                   Vst3RunLoopAt runLoopAt)
        : PluginEditorHost(parameters),
          plugin(host::Vst3Plugin::load(bundle)),
          runLoopAt(runLoopAt),
          frame(runLoopAt == Vst3RunLoopAt::kFrame) {
        // Done before any view is created, so that a view looking for the run loop in the context
        // can find it there.
        if (runLoopAt == Vst3RunLoopAt::kContext) plugin->extendContext(&contextOffer);
        plugin->controller().setComponentHandler(this);
        plugin->setSampleRate(44100.0f);
        plugin->setBlockSize(kBlock);
    }
    ~Vst3EditorHost() override {
        // The view goes first, while the handler it may report to is still set.
        close();
        // The controller holds a pointer to this object, which is about to end.
        plugin->controller().setComponentHandler(nullptr);
    }

    // Makes a view and drops it again without attaching it, so no parent window is needed to ask.
    bool offersEditor() override {
        vst3::IPlugView* const made = plugin->controller().createView(vst3::kEditorViewType);
        if (made) made->release();
        return made != nullptr;
    }
    bool open(unsigned long parent) override {
        view = plugin->controller().createView(vst3::kEditorViewType);
        if (!view) return false;
        // The order matters: the frame is set before the view is attached, so that a view
        // attaching can already ask it for the run loop. The first step that fails skips the later
        // ones.
        if (view->isPlatformTypeSupported(vst3::kPlatformTypeX11EmbedWindowID) !=
                vst3::kResultTrue ||
            view->setFrame(&frame) != vst3::kResultOk ||
            view->attached(reinterpret_cast<void*>(parent), vst3::kPlatformTypeX11EmbedWindowID) !=
                vst3::kResultTrue) {
            // Runs whichever step failed. removed is not called, as the view did not attach, and
            // the null view makes a later close do nothing.
            view->setFrame(nullptr);
            view->release();
            view = nullptr;
            return false;
        }
        return true;
    }
    void close() override {
        if (!view) return;
        // The frame is taken away before removed is called, so the view cannot ask it for the run
        // loop at that point. To leave nothing behind it must use a loop it kept, or unregister as
        // soon as the frame goes.
        view->setFrame(nullptr);
        view->removed();
        view->release();
        view = nullptr;
        // The view is already null here, so the throw leaves the host closed and a second close
        // returns at once.
        if (!frame.empty()) throw std::runtime_error("the view left a timer or handler");
    }
    void idle() override { frame.run(); }
    void size(int& width, int& height) override {
        vst3::ViewRect rect{};
        view->getSize(&rect);
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
    }
    void resize(int width, int height) override {
        vst3::ViewRect rect{0, 0, width, height};
        // The view may alter the rectangle in place to a size it can take, and onSize then gets
        // that size instead of the one asked for.
        view->checkSizeConstraint(&rect);
        view->onSize(&rect);
    }
    // Scale support is a separate interface that a view may lack. False means either that it is
    // missing or that the view refused the factor. The query hands over a reference, released once
    // the factor is set.
    bool setScale(double scale) override {
        void* found = nullptr;
        if (view->queryInterface(vst3::IPlugViewContentScaleSupport::kIid.bytes, &found) !=
                vst3::kResultOk ||
            !found)
            return false;
        auto* support = static_cast<vst3::IPlugViewContentScaleSupport*>(found);
        const bool taken = support->setContentScaleFactor(float(scale)) == vst3::kResultTrue;
        support->release();
        return taken;
    }
    void setFromHost(int32_t position, float value) override {
        // Tells the controller alone; the processor is not given the value here, and no edit is
        // recorded.
        plugin->controller().setParamNormalized(idOf(position), formatValue(position, value));
    }
    uint32_t idOf(int32_t position) const override { return plugin->parameterId(position); }
    double formatValue(int32_t position, float value) const override {
        return vst3::hostValue(parameters[position], value);
    }

    std::vector<float> click() override {
        // Keeps the last value per parameter: edits of 0.2 and then 0.5 to one id set just 0.5.
        // The edits are left in the list, so a later click applies them again, unlike
        // processBlock, which clears them.
        std::map<uint32_t, double> last;
        for (const EditCall& edit : edits)
            if (edit.kind == EditCall::kValue) last[edit.id] = edit.value;
        // Edits carry ids while the processor is set by position, hence the search; an id that
        // matches no position is passed over.
        for (const auto& [id, value] : last)
            for (int32_t i = 0; i < plugin->numParameters(); ++i)
                if (plugin->parameterId(i) == id) plugin->setParameterAt(i, 0, value);
        plugin->resume();
        // Both channels share one vector, the left in the first 44100 samples and the right after
        // them, so two clicks can be compared with a single ==.
        std::vector<float> in = silenceWithAClick(), out(std::size_t(kFrames) * 2, 0.0f);
        float* inputs[] = {in.data()};
        float* outputs[] = {out.data(), out.data() + kFrames};
        plugin->process(inputs, outputs, kFrames);
        plugin->suspend();
        return out;
    }

    void startAudio() override { plugin->resume(); }
    void processBlock() override {
        // Hands over the values reported since the last block, in the order they came. The test of
        // the kind sits in the loop condition, so begin and end calls skip the search.
        for (const EditCall& edit : edits)
            for (int32_t i = 0; i < plugin->numParameters() && edit.kind == EditCall::kValue; ++i)
                if (plugin->parameterId(i) == edit.id) plugin->setParameterAt(i, 0, edit.value);
        edits.clear();
        float* inputs[] = {block.in};
        float* outputs[] = {block.left, block.right};
        plugin->process(inputs, outputs, kBlock);
    }
    void stopAudio() override { plugin->suspend(); }

    // IComponentHandler: the edits, as the host receives them.
    vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override {
        // The offer answers for the run loop and refuses everything else. With the loop elsewhere,
        // this handler answers for no interface at all.
        if (runLoopAt == Vst3RunLoopAt::kHandler) return contextOffer.queryInterface(iid, obj);
        *obj = nullptr;
        return vst3::kNoInterface;
    }
    uint32_t addRef() override { return 1; }
    uint32_t release() override { return 1; }
    // Begin and end carry 0.0 as a filler; click and processBlock read the value of kValue entries
    // alone.
    vst3::tresult beginEdit(vst3::ParamID id) override {
        edits.push_back({EditCall::kBegin, id, 0.0});
        return vst3::kResultOk;
    }
    vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue value) override {
        edits.push_back({EditCall::kValue, id, value});
        return vst3::kResultOk;
    }
    vst3::tresult endEdit(vst3::ParamID id) override {
        edits.push_back({EditCall::kEnd, id, 0.0});
        return vst3::kResultOk;
    }
    vst3::tresult restartComponent(int32_t) override { return vst3::kResultOk; }

  private:
    std::unique_ptr<host::Vst3Plugin> plugin;
    Block block;
    const Vst3RunLoopAt runLoopAt;
    // Answers for the run loop itself in the kFrame case; otherwise it is still the loop that the
    // offer below hands out.
    Vst3Frame frame;
    // Refers to frame, so it has to stay declared after it.
    RunLoopOffer contextOffer{frame};
    vst3::IPlugView* view = nullptr;
};

// A CLAP host with timer-support, posix-fd-support and params' request_flush; the plug-in is
// activated once and processes on this same thread.
class ClapEditorHost final : public PluginEditorHost {
  public:
    ClapEditorHost(const std::string& file, const ParameterDescription* parameters)
        : PluginEditorHost(parameters), library(file) {
        entry = static_cast<const clap::PluginEntry*>(library.symbol("clap_entry"));
        // CLAP requires init to succeed before a factory is asked for; the destructor's deinit is
        // its counterpart.
        if (!entry || !entry->init(file.c_str())) throw std::runtime_error("no CLAP entry");
        const auto* factory =
            static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
        // Set before the plug-in is created, because the callbacks find this object through
        // hostData and the plug-in may call them as early as its init.
        host.hostData = this;
        host.getExtension = hostExtension;
        // Takes the first plug-in the file lists; any others in it are not looked at.
        plugin =
            factory->createPlugin(factory, &host, factory->getPluginDescriptor(factory, 0)->id);
        // init has to come before activate and before any extension is queried. Activation
        // promises blocks of 1 to 512 frames, which click and processBlock keep to.
        if (!plugin || !plugin->init(plugin) || !plugin->activate(plugin, 44100.0, 1, kBlock))
            throw std::runtime_error("the CLAP plug-in would not start");
        params =
            static_cast<const clap::PluginParams*>(plugin->getExtension(plugin, clap::kParamsId));
        // Null when the plug-in offers no gui, which offersEditor and open both check.
        gui = static_cast<const clap::PluginGui*>(plugin->getExtension(plugin, clap::kGuiId));
        timerSupport = static_cast<const clap::PluginTimerSupport*>(
            plugin->getExtension(plugin, clap::kTimerSupportId));
        fdSupport = static_cast<const clap::PluginPosixFdSupport*>(
            plugin->getExtension(plugin, clap::kPosixFdSupportId));
        channels = outputChannels();
    }
    ~ClapEditorHost() override {
        // Undoes the constructor in reverse: the gui, the activation, the plug-in, then the entry.
        // The library member is destroyed after this body, so the module's code is still there for
        // these calls.
        close();
        plugin->deactivate(plugin);
        plugin->destroy(plugin);
        entry->deinit();
    }

    bool offersEditor() override {
        // A gui that was created has to be destroyed again, even though it was given no parent and
        // not shown. The false asks for an embedded window, not a floating one.
        if (!gui || !gui->create(plugin, clap::kWindowApiX11, false)) return false;
        gui->destroy(plugin);
        return true;
    }
    bool open(unsigned long parent) override {
        if (!gui || !gui->isApiSupported(plugin, clap::kWindowApiX11, false) ||
            !gui->create(plugin, clap::kWindowApiX11, false))
            return false;
        clap::GuiWindow window{};
        window.api = clap::kWindowApiX11;
        window.x11 = parent;
        uint32_t width = 0, height = 0;
        // The steps run in the order CLAP expects of an embedding host, and the first failure
        // stops them. The size is fetched just to see that the call succeeds. A failure after
        // create still has to destroy the gui, and opened stays false so that close does not
        // destroy it twice.
        opened = gui->setScale(plugin, 1.0) && gui->getSize(plugin, &width, &height) &&
                 gui->setParent(plugin, &window) && gui->show(plugin);
        if (!opened) gui->destroy(plugin);
        return opened;
    }
    void close() override {
        if (!opened) return;
        gui->hide(plugin);
        gui->destroy(plugin);
        opened = false;
        // Checked once the gui is gone, since it may unregister as late as destroy.
        if (!timers.empty() || !fds.empty())
            throw std::runtime_error("the gui left a timer or descriptor");
    }
    void idle() override {
        // Copies again, as a callback may change the lists. Every registered descriptor is
        // reported readable on each pass, whether or not anything waits on it.
        for (const uint32_t timer : std::vector(timers)) timerSupport->onTimer(plugin, timer);
        for (const int fd : std::vector(fds)) fdSupport->onFd(plugin, fd, clap::kPosixFdRead);
        if (flushAsked && flushWhenAsked) {
            // Cleared before the flush, so that a request made during it is kept for the next
            // idle. While flushWhenAsked is off, a request stays pending.
            flushAsked = false;
            params->flush(plugin, &noEvents.list, &recorder);
        }
    }
    void size(int& width, int& height) override {
        uint32_t w = 0, h = 0;
        gui->getSize(plugin, &w, &h);
        width = int(w);
        height = int(h);
    }
    void resize(int width, int height) override {
        uint32_t w = uint32_t(width), h = uint32_t(height);
        // adjustSize may change both numbers in place to a size the gui can take; setSize then
        // gets those.
        gui->adjustSize(plugin, &w, &h);
        gui->setSize(plugin, w, h);
    }
    bool setScale(double scale) override { return gui->setScale(plugin, scale); }
    // Sends the value as a parameter event through flush, outside any process call. Events the
    // plug-in puts out in reply go to the recorder and so end up in edits.
    void setFromHost(int32_t position, float value) override {
        clap::EventParamValue event{};
        event.header = {sizeof event, 0, clap::kCoreEventSpace, clap::kEventParamValue, 0};
        event.paramId = idOf(position);
        // CLAP reads -1 in the note, port, channel and key fields as a wildcard, so the value
        // addresses the parameter as a whole, not a single note.
        event.noteId = -1;
        event.portIndex = event.channel = event.key = -1;
        event.value = formatValue(position, value);
        // Holds a pointer to the local event, which outlives the flush call that reads it.
        Events in{{&event.header}};
        params->flush(plugin, &in.list, &recorder);
    }
    uint32_t idOf(int32_t position) const override {
        clap::ParamInfo info{};
        params->getInfo(plugin, uint32_t(position), &info);
        return info.id;
    }
    double formatValue(int32_t position, float value) const override {
        return clap::plainValue(parameters[position], value);
    }

    std::vector<float> click() override {
        // Drops what earlier clicks left sounding, so that two clicks at the same values can be
        // compared.
        plugin->reset(plugin);
        std::vector<float> in = silenceWithAClick(), out(std::size_t(kFrames) * 2, 0.0f);
        // 44100 frames make 86 blocks of 512, which is 44032, and a last one of 68, so the block
        // size is cut down at the end.
        for (int32_t at = 0; at < kFrames; at += kBlock) {
            const uint32_t frames = uint32_t(std::min(kBlock, kFrames - at));
            float* inputs[] = {in.data() + at};
            float* outputs[] = {out.data() + at, out.data() + kFrames + at};
            const clap::AudioBuffer input{inputs, nullptr, 1, 0, 0};
            // Two pointers are passed but channels says how many count. For a mono plug-in the
            // second is beyond the count, and the right half of out stays zero.
            clap::AudioBuffer output{outputs, nullptr, channels, 0, 0};
            clap::Process process{};
            process.steadyTime = at;
            process.framesCount = frames;
            process.audioInputs = &input;
            process.audioOutputs = &output;
            process.audioInputsCount = process.audioOutputsCount = 1;
            // An empty list: no edits are replayed here, so the plug-in plays at the values it
            // already holds.
            process.inEvents = &noEvents.list;
            process.outEvents = &recorder;
            plugin->process(plugin, &process);
        }
        return out;
    }

    // The plug-in stays activated from constructor to destructor; this pair just marks when it is
    // processing.
    void startAudio() override { plugin->startProcessing(plugin); }
    void processBlock() override {
        float* inputs[] = {block.in};
        float* outputs[] = {block.left, block.right};
        const clap::AudioBuffer input{inputs, nullptr, 1, 0, 0};
        clap::AudioBuffer output{outputs, nullptr, channels, 0, 0};
        clap::Process process{};
        process.framesCount = kBlock;
        process.audioInputs = &input;
        process.audioOutputs = &output;
        process.audioInputsCount = process.audioOutputsCount = 1;
        process.inEvents = &noEvents.list;
        // Events put out during the block, such as changes made in the editor, are appended to
        // edits, which this host does not clear.
        process.outEvents = &recorder;
        plugin->process(plugin, &process);
    }
    void stopAudio() override { plugin->stopProcessing(plugin); }

  private:
    // A vector of event pointers seen through CLAP's input list. The events are not owned and must
    // outlive the call they are passed to.
    struct Events {
        std::vector<const clap::EventHeader*> events;
        // ctx points at this very object, so a copied Events would still read the original's
        // vector.
        clap::InputEvents list{this, size, get};
        static uint32_t size(const clap::InputEvents* list) {
            return uint32_t(static_cast<const Events*>(list->ctx)->events.size());
        }
        static const clap::EventHeader* get(const clap::InputEvents* list, uint32_t index) {
            return static_cast<const Events*>(list->ctx)->events[index];
        }
    };

    static ClapEditorHost& of(const clap::Host* host) {
        return *static_cast<ClapEditorHost*>(host->hostData);
    }
    static const void* hostExtension(const clap::Host*, const char* id) {
        // The extension tables are static because the plug-in may keep pointers to them; they hold
        // no state and reach the right host through of. The period is ignored, as idle fires each
        // timer, and ids count up from 1 without reuse.
        static const clap::HostTimerSupport timerSupport{
            [](const clap::Host* host, uint32_t, uint32_t* id) {
                ClapEditorHost& self = of(host);
                *id = self.nextTimer++;
                self.timers.push_back(*id);
                return true;
            },
            [](const clap::Host* host, uint32_t id) {
                auto& timers = of(host).timers;
                const auto it = std::find(timers.begin(), timers.end(), id);
                if (it == timers.end()) return false;
                timers.erase(it);
                return true;
            }};
        // The flags are not kept, and a change of them is accepted without effect, because idle
        // reports reading alone.
        static const clap::HostPosixFdSupport fdSupport{
            [](const clap::Host* host, int fd, uint32_t) {
                of(host).fds.push_back(fd);
                return true;
            },
            [](const clap::Host*, int, uint32_t) { return true; },
            [](const clap::Host* host, int fd) {
                auto& fds = of(host).fds;
                const auto it = std::find(fds.begin(), fds.end(), fd);
                if (it == fds.end()) return false;
                fds.erase(it);
                return true;
            }};
        // Rescan and clear are ignored. A flush request just raises a flag, leaving the flush to
        // idle instead of calling back into the plug-in from inside its own call.
        static const clap::HostParams hostParams{
            [](const clap::Host*, uint32_t) {}, [](const clap::Host*, uint32_t, uint32_t) {},
            [](const clap::Host* host) { of(host).flushAsked = true; }};
        if (!std::strcmp(id, clap::kTimerSupportId)) return &timerSupport;
        if (!std::strcmp(id, clap::kPosixFdSupportId)) return &fdSupport;
        if (!std::strcmp(id, clap::kParamsId)) return &hostParams;
        return nullptr;
    }

    // The plug-in's output events, as edits.
    static bool record(const clap::OutputEvents* list, const clap::EventHeader* event) {
        auto& edits = static_cast<ClapEditorHost*>(list->ctx)->edits;
        // Type numbers have a meaning only within their event space, so the space is checked
        // before the type.
        if (event->spaceId != clap::kCoreEventSpace) return false;
        if (event->type == clap::kEventParamValue) {
            clap::EventParamValue value;
            // The header is the first part of the larger event, so once the type is known the
            // whole event is copied from the header's address.
            std::memcpy(&value, event, sizeof value);
            edits.push_back({EditCall::kValue, value.paramId, value.value});
        } else if (event->type == clap::kEventParamGestureBegin ||
                   event->type == clap::kEventParamGestureEnd) {
            clap::EventParamGesture gesture;
            std::memcpy(&gesture, event, sizeof gesture);
            edits.push_back(
                {event->type == clap::kEventParamGestureBegin ? EditCall::kBegin : EditCall::kEnd,
                 gesture.paramId, 0.0});
        }
        // Core events of other types are accepted and dropped.
        return true;
    }

    // The channel count of output port 0; the false asks for outputs instead of inputs.
    uint32_t outputChannels() const {
        const auto* ports = static_cast<const clap::PluginAudioPorts*>(
            plugin->getExtension(plugin, clap::kAudioPortsId));
        clap::AudioPortInfo info{};
        ports->get(plugin, 0, false, &info);
        return info.channelCount;
    }

    host::SharedLibrary library;
    const clap::PluginEntry* entry = nullptr;
    clap::Host host = clap::quietHost("ondrel editor test");
    const clap::Plugin* plugin = nullptr;
    const clap::PluginParams* params = nullptr;
    const clap::PluginGui* gui = nullptr;
    const clap::PluginTimerSupport* timerSupport = nullptr;
    const clap::PluginPosixFdSupport* fdSupport = nullptr;
    bool opened = false;
    bool flushAsked = false;
    uint32_t nextTimer = 1;
    std::vector<uint32_t> timers;
    std::vector<int> fds;
    // Not filled anywhere here; it stands in wherever a call needs an input list and there is
    // nothing to send.
    Events noEvents;
    clap::OutputEvents recorder{this, record};
    Block block;
    uint32_t channels = 0;
};

}  // namespace

std::unique_ptr<PluginEditorHost> vst3EditorHost(const std::string& bundle,
                                                 const ParameterDescription* parameters,
                                                 Vst3RunLoopAt runLoopAt) {
    return std::make_unique<Vst3EditorHost>(bundle, parameters, runLoopAt);
}

// An overload instead of a default argument, so that it has the same signature as clapEditorHost
// and either can be stored in one kind of function pointer.
std::unique_ptr<PluginEditorHost> vst3EditorHost(const std::string& bundle,
                                                 const ParameterDescription* parameters) {
    return vst3EditorHost(bundle, parameters, Vst3RunLoopAt::kFrame);
}

std::unique_ptr<PluginEditorHost> clapEditorHost(const std::string& file,
                                                 const ParameterDescription* parameters) {
    return std::make_unique<ClapEditorHost>(file, parameters);
}

}  // namespace ondrel::testing
