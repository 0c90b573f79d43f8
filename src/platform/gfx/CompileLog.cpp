// Compiler logs: the drivers' location prefixes read, each message put at its line of the file.
#include "platform/gfx/CompileLog.h"

#include <array>
#include <regex>

namespace gfx {

namespace {

// The stage labels BuildProgram puts before the driver's text.
constexpr std::array<std::string_view, 3> kStages = {"vertex stage", "fragment stage", "link"};

// Splits a driver's message into its line and its text; false when it names no line.
bool ReadLocation(const std::string& message, int* line, std::string* text) {
    // Mesa "0:12(5): error: ...", NVIDIA "0(12) : error C1008: ...", others "ERROR: 0:12: ...".
    static const std::regex mesa(R"(^\s*\d+:(\d+)\(\d+\):\s*(.*)$)");
    static const std::regex nvidia(R"(^\s*\d+\((\d+)\)\s*:\s*(.*)$)");
    static const std::regex prefixed(R"(^\s*(ERROR|WARNING):\s*\d+:(\d+):\s*(.*)$)");
    std::smatch m;
    if (std::regex_match(message, m, mesa) || std::regex_match(message, m, nvidia)) {
        *line = std::stoi(m[1].str());
        *text = m[2].str();
        return true;
    }
    if (std::regex_match(message, m, prefixed)) {
        *line = std::stoi(m[2].str());
        *text = (m[1] == "ERROR" ? "error: " : "warning: ") + m[3].str();
        return true;
    }
    return false;
}

} // namespace

std::string LocateCompileLog(std::string_view log, const std::string& sourceName,
                             const std::string& what, int fallbackLine) {
    std::string_view stage;
    for (std::string_view label : kStages) {
        if (log.substr(0, label.size() + 2) == std::string(label) + ": ") {
            stage = label;
            log.remove_prefix(label.size() + 2);
            break;
        }
    }
    std::string prefix = what.empty() ? std::string() : what + ": ";
    if (!stage.empty()) {
        prefix.append(stage).append(": ");
    }
    std::string out;
    std::size_t start = 0;
    while (start <= log.size()) {
        auto end = log.find('\n', start);
        end = end == std::string_view::npos ? log.size() : end;
        std::string message(log.substr(start, end - start));
        start = end + 1;
        const auto last = message.find_last_not_of(" \t\r");
        if (last == std::string::npos) {
            continue;
        }
        message.resize(last + 1);
        int line = fallbackLine;
        std::string text;
        if (!ReadLocation(message, &line, &text)) {
            text = message.substr(message.find_first_not_of(" \t"));
        }
        if (!out.empty()) {
            out += '\n';
        }
        out += sourceName + ":" + std::to_string(line) + ": " + prefix + text;
    }
    return out.empty() ? sourceName + ":" + std::to_string(fallbackLine) + ": " + prefix +
                             "failed without a message"
                       : out;
}

} // namespace gfx
