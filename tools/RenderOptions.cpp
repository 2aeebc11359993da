/*
 * Turns the command line into a RenderOptions, throwing CommandLineError at the first thing it
 * refuses. parseRenderOptions walks the arguments once and passes numeric, tempo, meter and
 * assignment texts to small parsers; how the options and file names fit together is checked only
 * after the last argument. Numbers all go through parseNumber, so the range checks built on it
 * never meet a NaN or an infinity. Parameter and preset names are kept as typed, since no plug-in
 * is consulted here.
 */
#include "RenderOptions.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "RenderErrors.h"

namespace ondrel::render {

// The defaults quoted here are typed by hand; the ones that take effect are the member
// initialisers of RenderOptions, so a change to either needs the other.
const char* const kUsage =
    "usage: ondrel-render [options] INPUT OUTPUT\n"
    "       ondrel-render --list [--plugin P] [--program N] [--preset NAME]\n"
    "                            [--set NAME=VALUE]...\n"
    "                            [--set-text NAME=TEXT]... [--tempo MAP]\n"
    "Runs an audio file through a VST 2, VST 3 or CLAP plug-in and writes a WAV file.\n"
    "  --plugin ondrel|lite|PATH  the plug-in (default ondrel); the short names in any case,\n"
    "                             with or without .so (OndrelLite.so, ondrel-lite);\n"
    "                             with .vst3 or .clap they name the VST 3 and CLAP builds\n"
    "                             (lite.vst3, ondrel.clap); PATH.vst3 any VST 3 bundle,\n"
    "                             PATH.clap any CLAP file\n"
    "  --program N                program to apply first (default 0)\n"
    "  --preset NAME              a factory preset of Ondrel or OndrelLite, in any case,\n"
    "                             applied after the program (--list names them)\n"
    "  --set NAME=VALUE           set a parameter by name or index to a value in 0..1\n"
    "  --set-text NAME=TEXT       set a parameter to the value that shows TEXT (\"55%\")\n"
    "                             (an = in NAME is written \\=)\n"
    "  --tempo BPM[,BPM@SECONDS]...\n"
    "                             the song's tempo for plug-ins that ask (default 120), and\n"
    "                             the tempi it changes to at those moments (\"120,90@8.5\");\n"
    "                             its first tempo is also the Tempo and Fine of Ondrel and\n"
    "                             OndrelLite\n"
    "  --meter N/D                the song's time signature (default 4/4)\n"
    "  --tail SECONDS             render this long after the input ends (default: until\n"
    "                             the output has stayed below -90 dBFS for longer than the\n"
    "                             plug-in's longest echo gap, at most 30 s)\n"
    "  --block FRAMES             frames per processing block (default 512)\n"
    "  --timeout SECONDS          give up on a plug-in that has not finished by then\n"
    "                             (default: no limit)\n"
    "  --pcm24                    write 24-bit PCM instead of 32-bit float\n"
    "  --plot FILE.png            also draw the output's echoes per channel (level over\n"
    "                             time) and the spectra of the first repeats\n"
    "  --list                     print the parameters, programs and presets, render\n"
    "                             nothing\n"
    "  --version                  print the version\n";

// ONDREL_VERSION has to be a string literal, because it is joined to its neighbours by literal
// concatenation.
const char* const kVersion = "ondrel-render " ONDREL_VERSION "\n";

namespace {

constexpr int kLargestBlock = 1 << 16;
// 1073741824, which still fits an int, so the conversion at the end of parseProgram cannot
// overflow.
constexpr int kMostPrograms = 1 << 30;
// In seconds, like kLongestTimeout. The messages that refuse a tail, timeout or tempo spell these
// limits out as text and have to change with them.
constexpr double kLongestTail = 3600.0;
constexpr double kLongestTimeout = 86400.0;
constexpr double kFastestTempo = 999.0;
constexpr int kMostBeatsPerBar = 64;
constexpr int kShortestBeat = 64;

// Accepts text only if strtod consumes it to the last character, so "12x" is refused while "5e2"
// gives 500. what opens the error message and names the option.
double parseNumber(const std::string& text, const std::string& what) {
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    const double number = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod stops at once on the terminating zero, which looks
    // like a complete parse. isfinite turns away "inf" and "nan", which strtod accepts.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(number)) {
        throw CommandLineError(what + ": '" + text + "' is not a number");
    }
    return number;
}

int parseWholeNumber(const std::string& text, const std::string& what, int lowest, int highest) {
    const double number = parseNumber(text, what);
    // Tested while still a double, because converting a value outside int's range is undefined.
    // "512.0" passes as 512; "512.5" does not.
    if (number != std::trunc(number) || number < lowest || number > highest) {
        throw CommandLineError(what + ": '" + text + "' must be a whole number from " +
                               std::to_string(lowest) + " to " + std::to_string(highest));
    }
    return int(number);
}

// NAME=VALUE split at the first '=' that is not written \= (which stands for '=' in NAME).
struct NameAndValue {
    std::string name;
    std::optional<std::string> value;  // empty: no '=' after NAME
};

NameAndValue splitAssignment(const std::string& text) {
    NameAndValue split;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a backslash directly before '=' is an escape; elsewhere it stays in the name.
        // "A\=B=0.5" gives the name "A=B" and the value "0.5".
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '=') {
            split.name += '=';
            ++i;
        } else if (text[i] == '=') {
            // The rest is taken verbatim, so further '=' signs and backslashes belong to the
            // value.
            split.value = text.substr(i + 1);
            return split;
        } else {
            split.name += text[i];
        }
    }
    return split;
}

ParameterAssignment parseAssignment(const std::string& text) {
    const NameAndValue split = splitAssignment(text);
    // "Mix" and "=0.5" stop here. "Mix=" has a value, though an empty one, and is refused by
    // parseNumber instead.
    if (!split.value || split.name.empty()) {
        throw CommandLineError("--set: '" + text + "' is not NAME=VALUE");
    }
    const double value = parseNumber(*split.value, "--set " + split.name);
    if (value < 0.0 || value > 1.0) {
        throw CommandLineError("--set " + split.name + ": value " + *split.value +
                               " is outside 0..1");
    }
    // An absent text marks this as a numeric assignment; parseTextAssignment fills text and leaves
    // value at 0.
    return {split.name, float(value), std::nullopt};
}

ParameterAssignment parseTextAssignment(const std::string& text) {
    const NameAndValue split = splitAssignment(text);
    if (!split.value || split.name.empty() || split.value->empty()) {
        throw CommandLineError("--set-text: '" + text + "' is not NAME=TEXT");
    }
    return {split.name, 0.0f, split.value};
}

double parseTempo(const std::string& text) {
    const double bpm = parseNumber(text, "--tempo");
    if (!(bpm > 0.0) || bpm > kFastestTempo) {
        throw CommandLineError("--tempo: " + text +
                               " bpm is outside what hosts send, above 0 up to 999 (Ondrel and "
                               "OndrelLite reach 30 to 251)");
    }
    return bpm;
}

// "120" or "120,90@8.5,140@16": the first tempo, then each later one at its moment in seconds,
// every moment after the one before.
void parseTempoMap(const std::string& text, RenderOptions& options) {
    std::size_t from = 0;
    double previous = 0.0;
    // A repeated --tempo replaces the earlier map as a whole instead of adding to it.
    options.tempoChanges.clear();
    for (bool first = true;; first = false) {
        const std::size_t comma = text.find(',', from);
        const std::string item = text.substr(from, comma - from);
        if (first) {
            options.tempo = parseTempo(item);
        } else {
            const std::size_t at = item.find('@');
            if (at == std::string::npos)
                throw CommandLineError("--tempo: '" + item + "' is not BPM@SECONDS");
            const double bpm = parseTempo(item.substr(0, at));
            const double seconds = parseNumber(item.substr(at + 1), "--tempo " + item);
            // previous starts at 0, so the first change must come after 0 s, and two changes can't
            // share a moment. This is what keeps tempoChanges in strictly rising time order.
            if (!(seconds > previous))
                throw CommandLineError("--tempo: " + item +
                                       " comes no later than the tempo "
                                       "before it; each change needs a later moment");
            options.tempoChanges.push_back({seconds, bpm});
            previous = seconds;
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
}

// The upper end depends on the plug-in, and is checked once it is loaded.
int parseProgram(const std::string& text) {
    const double number = parseNumber(text, "--program");
    // parseWholeNumber would make the same test, but its message would offer kMostPrograms as the
    // upper end, which says nothing about the plug-in's own count.
    if (number != std::trunc(number) || number < 0 || number > kMostPrograms) {
        throw CommandLineError("--program: '" + text +
                               "' is not a program number; they count from 0 (--list shows the "
                               "plug-in's)");
    }
    return int(number);
}

void parseMeter(const std::string& text, RenderOptions& options) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) throw CommandLineError("--meter: '" + text + "' is not N/D");
    options.meterNumerator =
        parseWholeNumber(text.substr(0, slash), "--meter", 1, kMostBeatsPerBar);
    // A second slash ends up in this part, so "6/8/4" fails as a number.
    options.meterDenominator =
        parseWholeNumber(text.substr(slash + 1), "--meter", 1, kShortestBeat);
    const int d = options.meterDenominator;
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4 and is
    // refused. Zero would pass, but the range check above has already excluded it.
    if ((d & (d - 1)) != 0) {
        throw CommandLineError("--meter: the beat in '" + text + "' must be 1, 2, 4, ... or 64");
    }
}

}  // namespace

// When an option is repeated the last one wins, except that --set and --set-text add to one list,
// which keeps them in the order they were typed.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> attached;
        // Splits "--name=value" at the first '=', so "--set=Mix=0.5" becomes "--set" with
        // "Mix=0.5". Arguments without the leading "--" stay whole, which lets file names contain
        // '='.
        if (const auto equals = option.find('=');
            option.rfind("--", 0) == 0 && equals != option.npos) {
            attached = option.substr(equals + 1);
            option.resize(equals);
        }
        // Without an attached value this takes the next argument, whatever it starts with, and
        // moves i past it. It must therefore run at most once per option; a branch that needs the
        // text twice, such as --tail, keeps a copy.
        auto value = [&]() -> std::string {
            if (attached) return *attached;
            if (i + 1 >= arguments.size()) throw CommandLineError(option + " needs a value");
            return arguments[++i];
        };
        if (option == "--help" || option == "-h") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--list") {
            options.list = true;
        } else if (option == "--pcm24") {
            options.pcm24 = true;
        } else if (option == "--plot") {
            options.plot = value();
        } else if (option == "--plugin") {
            options.plugin = value();
        } else if (option == "--program") {
            options.program = parseProgram(value());
        } else if (option == "--preset") {
            options.preset = value();
        } else if (option == "--set") {
            options.assignments.push_back(parseAssignment(value()));
        } else if (option == "--set-text") {
            options.assignments.push_back(parseTextAssignment(value()));
        } else if (option == "--tempo") {
            parseTempoMap(value(), options);
        } else if (option == "--meter") {
            parseMeter(value(), options);
        } else if (option == "--tail") {
            const std::string text = value();
            const double seconds = parseNumber(text, "--tail");
            if (seconds < 0.0 || seconds > kLongestTail) {
                throw CommandLineError("--tail: " + text + " s is outside 0..3600");
            }
            options.tailSeconds = seconds;
        } else if (option == "--timeout") {
            const std::string text = value();
            const double seconds = parseNumber(text, "--timeout");
            if (seconds <= 0.0 || seconds > kLongestTimeout) {
                throw CommandLineError("--timeout: " + text +
                                       " s must be more than 0 and at most 86400");
            }
            options.timeoutSeconds = seconds;
        } else if (option == "--block") {
            options.blockSize = parseWholeNumber(value(), "--block", 1, kLargestBlock);
        } else if (option.size() > 1 && option[0] == '-') {
            throw CommandLineError("unknown option " + option);
        } else {
            files.push_back(arguments[i]);
        }
    }
    // Leaves before the file names are counted, so --help works alone. A bad option anywhere on
    // the line has already thrown by now, even next to --help.
    if (options.help || options.version) return options;
    const std::size_t wanted = options.list ? 0 : 2;
    if (files.size() != wanted) {
        throw CommandLineError(options.list ? "--list takes no INPUT or OUTPUT"
                                            : "expected INPUT and OUTPUT");
    }
    if (options.list && !options.plot.empty()) {
        throw CommandLineError("--plot draws a render; --list renders nothing");
    }
    const std::string png = ".png";
    // Compares the endings backwards from the last character, ignoring the case of the given name,
    // so "echo.PNG" passes. The size test comes first: it keeps the comparison inside the name and
    // refuses a bare ".png". The cast is needed because tolower is undefined for negative char
    // values.
    if (!options.plot.empty() &&
        (options.plot.size() <= png.size() ||
         !std::equal(png.rbegin(), png.rend(), options.plot.rbegin(),
                     [](char a, char b) { return a == std::tolower((unsigned char)b); }))) {
        throw CommandLineError("--plot " + options.plot +
                               ": the picture is a PNG; end its name "
                               "with .png");
    }
    // files holds exactly two names here; with --list it is empty and must not be indexed.
    if (!options.list) {
        options.input = files[0];
        options.output = files[1];
        if (options.output == "-") {
            throw CommandLineError(
                "OUTPUT '-': ondrel-render writes a WAV file, not standard output; give a name");
        }
    }
    return options;
}

}  // namespace ondrel::render
