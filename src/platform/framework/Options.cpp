// Command-line parsing for the framework's switches.
#include "platform/framework/Options.h"

#include <charconv>
#include <algorithm>
#include <functional>
#include <limits>

namespace framework {
namespace {

// Accepts the text only if the whole of it is one number within min..max. "12x" stops before the
// end, an empty text or a leading '+' or space gives an error code, and so does a value too large
// for T. On failure out keeps its old value.
template <typename T> bool ParseNumber(const std::string& text, T min, T max, T& out) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

// One row of the switch table. The name has no dashes. For a switch that takes a value, help must
// start with the value's form and two spaces, because UsageText splits it there.
struct Switch {
    const char* name;
    bool takesValue;
    const char* help;
    // Stores the value; returns false when it is not acceptable.
    std::function<bool(Options&, const std::string&)> apply;
};

// The field is assigned only after a successful parse, so a refused value does not make an unset
// option look given.
bool SetInt(std::optional<int>& field, const std::string& v, int min, int max) {
    int n = 0;
    if (!ParseNumber(v, min, max, n))
        return false;
    field = n;
    return true;
}

// Replaces the list rather than adding to it, so a repeated switch keeps only its last list. Order
// and duplicates stay as typed.
bool SetFrameList(std::vector<long>& frames, const std::string& v) {
    frames.clear();
    std::size_t start = 0;
    // With "3,10" the pieces start at 0 and 2, then start becomes 5 and passes the size of 4. The
    // <= lets an empty last piece through to ParseNumber, so "3," and an empty value are refused.
    while (start <= v.size()) {
        const std::size_t comma = std::min(v.find(',', start), v.size());
        long n = 0;
        if (!ParseNumber(v.substr(start, comma - start), 0L, std::numeric_limits<long>::max(), n))
            return false;
        frames.push_back(n);
        start = comma + 1;
    }
    return true;
}

// The form of a --clock value; whether it names a real moment is the player's to say.
bool ClockText(const std::string& v) {
    const std::string form = "dddd-dd-ddTdd:dd:dd";
    // 16 characters is the form without seconds, 19 with them. This check also keeps form[i] in
    // range below.
    if (v.size() != 16 && v.size() != 19)
        return false;
    // Each 'd' stands for one digit and every other character must match exactly.
    // "2024-02-31T25:99" passes, as only the shape is tested.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (form[i] == 'd' ? (v[i] < '0' || v[i] > '9') : v[i] != form[i])
            return false;
    return true;
}

// The single list behind both parsing and the help text, whose order is the row order. It is
// static, so pointers into it from FindSwitch stay valid after the call.
const std::vector<Switch>& Switches() {
    constexpr int kMaxCoord = 1 << 16;
    static const std::vector<Switch> table = {
        {"windowed", false, "start in a window",
         [](Options& o, const std::string&) { return o.windowed = true; }},
        {"fullscreen", false, "start full screen",
         [](Options& o, const std::string&) { return o.fullscreen = true; }},
        {"width", true, "=N  back-buffer width in pixels",
         [](Options& o, const std::string& v) { return SetInt(o.width, v, 1, kMaxCoord); }},
        {"height", true, "=N  back-buffer height in pixels",
         [](Options& o, const std::string& v) { return SetInt(o.height, v, 1, kMaxCoord); }},
        {"startx", true, "=N  window position, left",
         [](Options& o, const std::string& v) {
             // Unlike the sizes, positions may be negative, down to -65536.
             return SetInt(o.startX, v, -kMaxCoord, kMaxCoord);
         }},
        {"starty", true, "=N  window position, top",
         [](Options& o, const std::string& v) {
             return SetInt(o.startY, v, -kMaxCoord, kMaxCoord);
         }},
        {"vsync", true, "=0|1  wait for the vertical retrace",
         [](Options& o, const std::string& v) {
             if (v != "0" && v != "1")
                 return false;
             o.vsync = v == "1";
             return true;
         }},
        {"adapter", true, "=N  display to use",
         [](Options& o, const std::string& v) { return ParseNumber(v, 0, 64, o.adapter); }},
        {"headless", false, "no display: offscreen rendering, messages on standard error",
         [](Options& o, const std::string&) { return o.headless = true; }},
        {"frames", true, "=N  end after N frames (the normal shutdown)",
         [](Options& o, const std::string& v) {
             long n = 0;
             // Zero is refused, so a stored count is at least 1.
             if (!ParseNumber(v, 1L, std::numeric_limits<long>::max(), n))
                 return false;
             o.frames = n;
             return true;
         }},
        {"screenshot", true, "=FILE.png  write the last frame to FILE.png",
         [](Options& o, const std::string& v) {
             // The value is stored before it is judged, so after a refusal the field holds the
             // rejected text; the caller has to look at ParseResult's error first.
             o.screenshot = v;
             return !v.empty();
         }},
        {"screenshot-frames", true,
         "=N,M,...  also write frames N, M (from 0) to FILE-N.png beside --screenshot's FILE.png",
         [](Options& o, const std::string& v) { return SetFrameList(o.screenshotFrames, v); }},
        {"fixed-fps", true,
         "=N  each frame advances the application time by exactly 1/N s: repeatable runs",
         [](Options& o, const std::string& v) { return SetInt(o.fixedFps, v, 1, 1000); }},
        {"audio-sink", true, "=ELEMENT  GStreamer audio sink to play through",
         [](Options& o, const std::string& v) {
             o.audioSink = v;
             return !v.empty();
         }},
        {"max-fps", true, "=N  at most N frames a second (headless default 60, 0 uncapped)",
         [](Options& o, const std::string& v) { return SetInt(o.maxFps, v, 0, 1000); }},
        {"mixer", true, "=fused|reference  compose in one pass where possible, or in stages",
         [](Options& o, const std::string& v) {
             o.mixer = v;
             return v == "fused" || v == "reference";
         }},
        {"clock", true,
         "=YYYY-MM-DDTHH:MM[:SS]  start the wall clock (schedule, date line) at that local time",
         [](Options& o, const std::string& v) {
             o.clock = v;
             return ClockText(v);
         }},
        {"rotate", true, "=0|90|180|270  turn the picture clockwise on the screen (stored)",
         [](Options& o, const std::string& v) {
             if (v != "0" && v != "90" && v != "180" && v != "270")
                 return false;
             // std::stoi cannot throw here, because the text is one of the four accepted above.
             o.rotate = std::stoi(v);
             return true;
         }},
        {"help", false, "show this help and exit",
         [](Options& o, const std::string&) { return o.help = true; }},
        {"version", false, "show the version and exit",
         [](Options& o, const std::string&) { return o.version = true; }},
    };
    return table;
}

// The match is exact and case-sensitive; null means there is no such switch.
const Switch* FindSwitch(const std::string& name) {
    for (const auto& s : Switches())
        if (name == s.name)
            return &s;
    return nullptr;
}

} // namespace

// Works from left to right and returns at the first bad option, with the options read up to then
// still in the result. A switch given twice takes its later value. Help and version only set their
// flags, so a later bad option is still reported.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    bool optionsEnded = false;
    bool haveProfile = false;
    for (const auto& arg : args) {
        // A lone "-" and an empty argument count as positional, and so does everything after "--",
        // even if it starts with a dash.
        bool isOption = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!isOption) {
            // The flag, not the text, records that a profile was seen, so an empty first
            // positional still takes the place. Later positionals are skipped without an error.
            if (!haveProfile) {
                result.options.requestedProfile = arg;
                haveProfile = true;
            }
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg.compare(0, 2, "--") != 0) {
            result.error = "unknown option '" + arg + "'";
            return result;
        }
        auto body = arg.substr(2);
        // Only the first '=' separates: "--screenshot=a=b.png" gives the value "a=b.png". Without
        // one, eq is npos and the name is the whole body.
        auto eq = body.find('=');
        auto name = body.substr(0, eq);
        const Switch* s = FindSwitch(name);
        if (s == nullptr) {
            result.error = "unknown option '" + arg + "'";
            return result;
        }
        // "--width" ends here, while "--width=" goes on with an empty value and is refused by its
        // apply function.
        if (s->takesValue && eq == std::string::npos) {
            result.error = "option '--" + name + "' needs a value";
            return result;
        }
        if (!s->takesValue && eq != std::string::npos) {
            result.error = "option '--" + name + "' takes no value";
            return result;
        }
        auto value = eq == std::string::npos ? std::string() : body.substr(eq + 1);
        if (!s->apply(result.options, value)) {
            result.error = "bad value '" + value + "' for option '--" + name + "'";
            return result;
        }
    }
    // Checked after the loop so that the two switches may come in either order.
    if (!result.options.screenshotFrames.empty() && result.options.screenshot.empty())
        result.error =
            "option '--screenshot-frames' needs '--screenshot=FILE.png' to name its files";
    return result;
}

std::string UsageText(const std::string& programName) {
    std::string text = "Usage: " + programName +
                       " [options] [PROFILE]\n"
                       "Plays up to four media channels mixed on one screen.\n"
                       "PROFILE is a profile file to open instead of this computer's own.\n\n"
                       "Options:\n";
    for (const auto& s : Switches()) {
        std::string left = std::string("  --") + s.name;
        std::string help = s.help;
        if (s.takesValue) {
            // For width, "=N  back-buffer width in pixels" has its gap at 2: "=N" joins the left
            // column as "  --width=N" and the rest becomes the description.
            auto gap = help.find("  ");
            left += help.substr(0, gap);
            help = help.substr(gap + 2);
        }
        // Descriptions start at column 26. A longer left part still gets one space: the clock
        // switch takes 31 characters and is padded to 32.
        left.resize(std::max<std::size_t>(left.size() + 1, 26), ' ');
        text += left + help + "\n";
    }
    return text;
}

} // namespace framework
