/*
 * Turns a finished bundle model into three Turtle files: a manifest that hosts read first, the
 * plug-in's full description and the presets. Each document is built as a string by its own
 * function from shared helpers for numbers, quoted text and URIs, then written out whole. The
 * files refer to one another by name and by URI, so those must agree across all three. Port
 * indices are given out by counting in the order input, output, control, time, which the running
 * plug-in and its editor rely on.
 */
#include "TurtleWriter.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ondrel::lv2 {
namespace {

constexpr char kPrefixes[] =
    "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix time:  <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
    "\n";

// Every number with a decimal point (some hosts skip integer literals) and 17 significant
// digits, so that a host reading it as a double and storing a float gets the effect's float.
std::string number(double value) {
    char text[40];
    // Whole values take the first form: 120 gives 120.0, where %.17g would give a bare 120. A
    // float 0.1 takes the second and gives 0.10000000149011612. The 1e15 bound keeps the first
    // form to 15 digits before the point, well within the buffer.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.1f", value);
    else
        std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash would end or alter the Turtle string, so each gets a backslash
        // before it: a"b comes out as "a\"b".
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary);
    file << content;
    // One check covers every failure: a file that did not open ignores the write and still fails
    // here. Flushing now matters because the destructor would close the file without reporting an
    // error.
    if (!file.flush()) throw std::runtime_error("cannot write " + path);
}

// The manifest and presets.ttl must give a preset the same URI for a host to join the two, so both
// take it from here. The key goes in unescaped and has to be valid inside a URI.
std::string presetUri(const BundleModel& bundle, const Preset& preset) {
    return "<" + bundle.uri + ":preset:" + preset.key + ">";
}

// Writes the bracketed port alone; the caller adds the comma after it.
void audioPort(std::ostream& out, int index, const char* type, const std::string& symbol,
               const std::string& name) {
    out << "    [\n        a lv2:AudioPort , " << type << " ;\n        lv2:index " << index
        << " ;\n        lv2:symbol " << quoted(symbol) << " ;\n        lv2:name " << quoted(name)
        << " ;\n    ]";
}

void controlPort(std::ostream& out, int index, const ControlPort& port) {
    out << "    [\n        a lv2:InputPort , lv2:ControlPort ;\n        lv2:index " << index
        << " ;\n        lv2:symbol " << quoted(port.symbol) << " ;\n        lv2:name "
        << quoted(port.name) << " ;\n        lv2:default " << number(port.defaultValue)
        << " ;\n        lv2:minimum " << number(port.minimum) << " ;\n        lv2:maximum "
        << number(port.maximum) << " ;\n";
    if (port.kind == ParameterKind::kSteps) out << "        lv2:portProperty lv2:integer ;\n";
    // A choice is an integer port too, as its value is a place in the list; the enumeration
    // property tells hosts to offer the scale points as the possible values.
    if (port.kind == ParameterKind::kChoice)
        out << "        lv2:portProperty lv2:integer , lv2:enumeration ;\n";
    if (port.unit == ParameterUnit::kBeatsPerMinute) out << "        units:unit units:bpm ;\n";
    // The first point opens the lv2:scalePoint statement and later ones join it with commas. The
    // closing semicolon is written only if there were points, since otherwise no statement is
    // open.
    for (size_t i = 0; i < port.scalePoints.size(); ++i) {
        out << (i == 0 ? "        lv2:scalePoint " : " , ") << "[\n            rdfs:label "
            << quoted(port.scalePoints[i].label) << " ;\n            rdf:value "
            << number(port.scalePoints[i].value) << "\n        ]";
    }
    if (!port.scalePoints.empty()) out << " ;\n";
    out << "    ]";
}

// The host's transport, from which Host Tempo takes the tempo; hosts that connect no such port
// (lv2apply, ecasound) may leave it.
void timePort(std::ostream& out, int index) {
    out << "    [\n        a lv2:InputPort , atom:AtomPort ;\n        atom:bufferType atom:Sequence ;\n"
        << "        atom:supports time:Position ;\n"
        << "        lv2:portProperty lv2:connectionOptional ;\n        lv2:index " << index
        << " ;\n        lv2:symbol \"time\" ;\n        lv2:name \"Time\" ;\n    ]";
}

// Symbols identify ports and may hold no spaces, unlike the names from audioName. A lone input is
// "in", two outputs are "out_left" and "out_right", and three or more count from 1, as in "out_1".
std::string audioSymbol(const char* base, int index, int count) {
    if (count == 1) return base;
    if (count == 2) return std::string(base) + (index == 0 ? "_left" : "_right");
    return std::string(base) + "_" + std::to_string(index + 1);
}

std::string audioName(const char* base, int index, int count) {
    if (count == 1) return base;
    if (count == 2) return std::string(base) + (index == 0 ? " L" : " R");
    return std::string(base) + " " + std::to_string(index + 1);
}

std::string pluginDescription(const BundleModel& bundle) {
    std::ostringstream out;
    out << kPrefixes << "<" << bundle.uri
        << ">\n    a lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n"
        << "    doap:name " << quoted(bundle.name) << " ;\n"
        << "    doap:license <http://opensource.org/licenses/MIT> ;\n"
        // Its maker, whom hosts such as Ardour show as the author (lilv reads the maintainer).
        << "    doap:maintainer [ foaf:name \"Ondrel\" ] ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n";
    if (!bundle.uiBinary.empty()) out << "    ui:ui <" << bundle.uiUri << "> ;\n";
    out << "    lv2:port\n";
    // One index runs on through all the loops and must follow the order connectPort decodes. With
    // one input and two outputs the first control is port 3, the FirstControl that effect's editor
    // is built with; with one output it is port 2.
    int index = 0;
    for (int i = 0; i < bundle.numInputs; ++i, ++index) {
        audioPort(out, index, "lv2:InputPort", audioSymbol("in", i, bundle.numInputs),
                  audioName("In", i, bundle.numInputs));
        out << " ,\n";
    }
    for (int i = 0; i < bundle.numOutputs; ++i, ++index) {
        audioPort(out, index, "lv2:OutputPort", audioSymbol("out", i, bundle.numOutputs),
                  audioName("Out", i, bundle.numOutputs));
        out << " ,\n";
    }
    for (size_t i = 0; i < bundle.controls.size(); ++i, ++index) {
        controlPort(out, index, bundle.controls[i]);
        // A comma can follow every control because the time port is always written last and closes
        // the list.
        out << " ,\n";
    }
    // After every control, so that the ports of earlier versions keep their indices.
    timePort(out, index);
    out << " .\n";
    return out.str();
}

std::string presets(const BundleModel& bundle) {
    std::ostringstream out;
    out << kPrefixes;
    for (const Preset& preset : bundle.presets) {
        out << presetUri(bundle, preset) << "\n    a pset:Preset ;\n    lv2:appliesTo <"
            << bundle.uri << "> ;\n    rdfs:label " << quoted(preset.name) << " ;\n";
        if (!preset.comment.empty()) out << "    rdfs:comment " << quoted(preset.comment) << " ;\n";
        out << "    lv2:port ";
        const char* separator = "[\n";
        // Entry i of values belongs to control i, so values may not be longer than controls. Ports
        // are named by symbol, not index, in a preset.
        for (size_t i = 0; i < preset.values.size(); ++i) {
            if (!preset.values[i]) continue;
            out << separator << "        lv2:symbol " << quoted(bundle.controls[i].symbol)
                << " ;\n        pset:value " << number(*preset.values[i]) << "\n    ]";
            // Changed after a port is written rather than after the first index, so skipped ports
            // at the start leave no stray comma: with port 0 empty, port 1 still opens the list.
            separator = " , [\n";
        }
        out << " .\n\n";
    }
    return out.str();
}

// Says just enough for a host to find the plug-in, its presets and its editor without loading the
// rest; rdfs:seeAlso leads to the details. The file names are relative to the bundle folder and
// must match those writeBundle uses.
std::string manifest(const BundleModel& bundle, const std::string& pluginTtl) {
    std::ostringstream out;
    out << kPrefixes << "<" << bundle.uri << ">\n    a lv2:Plugin ;\n    lv2:binary <"
        << bundle.binary << "> ;\n    rdfs:seeAlso <" << pluginTtl << "> .\n";
    for (const Preset& preset : bundle.presets)
        out << "\n"
            << presetUri(bundle, preset) << "\n    a pset:Preset ;\n    lv2:appliesTo <"
            << bundle.uri << "> ;\n    rdfs:seeAlso <presets.ttl> .\n";
    // The host's window to draw in and its idle calls are all the editor needs; it grows with
    // ui:resize and tells a host of its gestures with ui:touch where they are offered.
    if (!bundle.uiBinary.empty())
        out << "\n<" << bundle.uiUri << ">\n    a ui:X11UI ;\n    ui:binary <" << bundle.uiBinary
            << "> ;\n    lv2:requiredFeature ui:parent , ui:idleInterface ;\n"
            << "    lv2:optionalFeature ui:resize , ui:touch ;\n"
            << "    lv2:extensionData ui:idleInterface , ui:resize .\n";
    return out.str();
}

}  // namespace

// The folder must exist, as opening a file creates no directories. Files already there are
// replaced, and an error on a later file leaves the earlier ones written.
void writeBundle(const BundleModel& bundle, const std::string& folder,
                 const std::string& pluginTtl) {
    writeFile(folder + "/manifest.ttl", manifest(bundle, pluginTtl));
    writeFile(folder + "/" + pluginTtl, pluginDescription(bundle));
    writeFile(folder + "/presets.ttl", presets(bundle));
}

}  // namespace ondrel::lv2
