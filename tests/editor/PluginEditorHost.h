// Hosts of a VST3 or CLAP module's editor, as a host's UI thread drives one: they open it in a
// parent window, run its timers and descriptors as their loop would, resize and close it, set
// values from the host's side, record the edits it sends in the format's own calls or events,
// and pass those edits to the processor the way the format has a host do. They link no X
// library: a parent is only its window id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ParameterDescription.h"

namespace ondrel::testing {

struct EditCall {
    enum Kind { kBegin, kValue, kEnd } kind;
    uint32_t id;
    double value;  // the format's value (VST3 normalised, CLAP plain), for kValue
};

class PluginEditorHost {
  public:
    // parameters: the effect's table, in the plug-in's order.
    explicit PluginEditorHost(const ParameterDescription* parameters) : parameters(parameters) {}
    virtual ~PluginEditorHost() = default;

    // Whether the plug-in says it has an editor: VST3 createView answers a view, CLAP's gui
    // creates. Nothing stays made.
    virtual bool offersEditor() = 0;
    // Opens the editor at scale 1 in parent; false when the plug-in says it has none or it
    // cannot open there.
    virtual bool open(unsigned long parent) = 0;
    virtual void close() = 0;
    // Runs every registered timer and descriptor handler once, and what they asked for (CLAP:
    // the flush after an edit).
    virtual void idle() = 0;
    virtual void size(int& width, int& height) = 0;
    // As a user's drag of the host's frame: the plug-in's constraint, then the size.
    virtual void resize(int width, int height) = 0;
    // The host's scale: VST3 IPlugViewContentScaleSupport, CLAP set_scale. True when taken.
    virtual bool setScale(double scale) = 0;
    // The host changes a parameter (automation): VST3 setParamNormalized, CLAP a value event.
    virtual void setFromHost(int32_t position, float effectValue) = 0;

    virtual uint32_t idOf(int32_t position) const = 0;
    // An effect's value as this format's host sees it.
    virtual double formatValue(int32_t position, float value) const = 0;

    // The output of a click after the echoes are cleared, with every edit recorded so far
    // applied as the format has it: VST3 hands the last value of each to the processor as a
    // point, CLAP's plug-in has applied them itself.
    virtual std::vector<float> click() = 0;

    // Processing as a host's audio thread does it: start, any number of blocks of silence
    // with a click at the start, each allocating nothing on the host's side (VST3: the edits
    // recorded so far go to the processor as points first), and stop.
    virtual void startAudio() = 0;
    virtual void processBlock() = 0;
    virtual void stopAudio() = 0;

    std::vector<EditCall> edits;  // since the test last cleared them
    // Off: the CLAP host leaves the plug-in's edits for process to take, as while processing.
    bool flushWhenAsked = true;

  protected:
    const ParameterDescription* const parameters;
};

// Which of a VST3 host's objects answers its run loop: the view's frame (as the SDK's example
// host), the context the effect was initialised with, or the component handler (as Ardour's);
// or none of them.
enum class Vst3RunLoopAt { kFrame, kContext, kHandler, kNowhere };

std::unique_ptr<PluginEditorHost> vst3EditorHost(const std::string& bundle,
                                                 const ParameterDescription* parameters,
                                                 Vst3RunLoopAt runLoopAt);
// With the run loop at the frame.
std::unique_ptr<PluginEditorHost> vst3EditorHost(const std::string& bundle,
                                                 const ParameterDescription* parameters);
std::unique_ptr<PluginEditorHost> clapEditorHost(const std::string& file,
                                                 const ParameterDescription* parameters);

}  // namespace ondrel::testing
