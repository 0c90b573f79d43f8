// Key files read line by line; the Exec line split in one pass that undoes quoting and expands
// the field codes as it goes, remembering where the address belongs instead of pasting it in.
#include "platform/os/DesktopEntry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string_view>

namespace os {
namespace {

constexpr const char* kBlanks = " \t";
// The system's default search path, as execvp uses it when PATH is unset.
constexpr const char* kDefaultPath = "/bin:/usr/bin";

// For "  a b\t" the first kept byte is 2 and the last 4, so 3 bytes are copied: "a b". Text of
// blanks alone returns early, as there is no first byte to count from.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The regular file check is needed because access also grants X_OK for a folder that may be
// searched.
bool IsExecutableFile(const std::string& path) {
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool IsTrue(const std::map<std::string, std::string>& group, const char* key) {
    const auto found = group.find(key);
    return found != group.end() && found->second == "true";
}

// A missing key and an empty value both come back as an empty string, so callers test only for
// empty.
std::string ValueOf(const std::map<std::string, std::string>& group, const char* key) {
    const auto found = group.find(key);
    return found != group.end() ? UnescapeString(found->second) : std::string();
}

// The Exec line's state while it is read: the argument being built and whether it counts yet
// (an argument made only of removed field codes is no argument; one of empty quotes is).
class ExecSplitter {
public:
    // entry_ and line_ are references, so the entry must outlive the splitter.
    explicit ExecSplitter(const DesktopEntry& entry) : entry_(entry), line_(entry.exec) {}

    // Each branch moves at_ past what it read. The line player --x="a b" %U gives the arguments
    // "player", "--x=a b" and "", with the address at argument 2, offset 0.
    std::optional<ExecCommand> Split() {
        while (at_ < line_.size()) {
            const char c = line_[at_];
            bool read = true;
            if (c == ' ' || c == '\t' || c == '\n') {
                EndArgument();
                ++at_;
            } else if (c == '"') {
                read = ReadQuoted();
            } else if (c == '\\') {
                // A backslash as the last character has nothing to escape, and the line is
                // refused.
                read = at_ + 1 < line_.size();
                if (read)
                    Append(line_.substr(at_ + 1, 1));
                at_ += 2;
            } else if (c == '%') {
                read = ReadFieldCode();
            } else {
                Append(std::string_view(&c, 1));
                ++at_;
            }
            if (!read)
                return std::nullopt;
        }
        // The last argument has no blank after it to end it.
        EndArgument();
        // The address may not stand for the program.
        if (command_.arguments.empty() || (command_.address && command_.address->argument == 0))
            return std::nullopt;
        // The result is moved out of the member, so a splitter is good for one Split.
        return std::move(command_);
    }

private:
    void Append(std::string_view text) {
        argument_ += text;
        counts_ = true;
    }

    // In a run of blanks this is called for each of them; counts_ is false after the first, so no
    // empty arguments arise.
    void EndArgument() {
        if (counts_)
            command_.arguments.push_back(argument_);
        argument_.clear();
        counts_ = false;
    }

    // Inside quotes only \" \` \$ and \\ are escapes; any other backslash is itself.
    bool ReadQuoted() {
        // Set before any text is read, so that "" gives an empty argument. Quotes do not end an
        // argument: a"b c"d is the single argument "ab cd".
        counts_ = true;
        for (++at_; at_ < line_.size() && line_[at_] != '"'; ++at_) {
            // UnescapeString has already run over the line, so a dollar sign written in the file
            // as \\$ arrives here as \$ and leaves as $.
            if (line_[at_] == '\\' && at_ + 1 < line_.size() &&
                std::strchr("\"`$\\", line_[at_ + 1]) != nullptr)
                ++at_;
            argument_ += line_[at_];
        }
        if (at_ >= line_.size())
            return false;
        ++at_;
        return true;
    }

    // True when nothing counts yet in the current argument and a blank or the end follows the two
    // bytes of the code. %i needs this because it adds whole arguments of its own.
    bool StandsAlone() const {
        const std::size_t next = at_ + 2;
        return !counts_ && (next >= line_.size() || std::strchr(" \t\n", line_[next]) != nullptr);
    }

    bool ReadFieldCode() {
        if (at_ + 1 >= line_.size())
            return false;
        const char code = line_[at_ + 1];
        switch (code) {
        case '%':
            Append("%");
            break;
        case 'f':
        case 'F':
        case 'u':
        case 'U':
            if (command_.address)
                return false;
            // The argument under construction is not in the list yet, so the list's size is the
            // index it will get. In player --url=%u the address is at argument 1, offset 6.
            command_.address = ExecCommand::Place{command_.arguments.size(), argument_.size()};
            // Without this a lone %u would leave no argument behind, and the index just stored
            // would point past the end or at the next argument.
            counts_ = true;
            break;
        case 'i':
            if (!StandsAlone())
                return false;
            if (!entry_.icon.empty()) {
                command_.arguments.push_back("--icon");
                command_.arguments.push_back(entry_.icon);
            }
            break;
        case 'c':
            // Append marks the argument as counting even for empty text, so a lone %c with an
            // empty name gives an empty argument.
            Append(entry_.name);
            break;
        case 'k':
            Append(entry_.path);
            break;
        case 'd':
        case 'D':
        case 'n':
        case 'N':
        case 'v':
        case 'm':
            break; // deprecated: removed
        default:
            return false;
        }
        at_ += 2;
        return true;
    }

    const DesktopEntry& entry_;
    const std::string& line_;
    std::size_t at_ = 0;
    std::string argument_;
    bool counts_ = false;
    ExecCommand command_;
};

} // namespace

std::optional<KeyFile> ReadKeyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    KeyFile file;
    // Points into the map, whose elements stay where they are when further groups are added.
    std::map<std::string, std::string>* group = nullptr;
    for (std::string line; std::getline(in, line);) {
        // getline takes off only the "\n", so a file with "\r\n" line ends would keep the "\r" in
        // its values.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            // A group name that appears again continues the earlier group instead of replacing it.
            group = &file[trimmed.substr(1, trimmed.size() - 2)];
            continue;
        }
        // The first "=" parts key and value, so a value may hold more of them: "Exec=player --x=1"
        // has the value "player --x=1".
        const std::size_t equals = line.find('=');
        if (group == nullptr || equals == std::string::npos)
            continue;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::size_t value = line.find_first_not_of(kBlanks, equals + 1);
        // try_emplace leaves an existing key alone, which makes the first of a repeated key count.
        // Blanks before the value are dropped, those after it kept.
        group->try_emplace(key, value == std::string::npos ? std::string() : line.substr(value));
    }
    // Reaching the end sets eof and fail but not bad, so only a real read error discards the
    // groups read so far.
    if (in.bad())
        return std::nullopt;
    return file;
}

// One pass from left to right, so a backslash that came out of a pair starts no new one: \\n
// becomes a backslash and an "n", not a line end.
std::string UnescapeString(const std::string& value) {
    std::string text;
    text.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        char replaced = '\0';
        if (value[i] == '\\' && i + 1 < value.size()) {
            switch (value[i + 1]) {
            case 's':
                replaced = ' ';
                break;
            case 'n':
                replaced = '\n';
                break;
            case 't':
                replaced = '\t';
                break;
            case 'r':
                replaced = '\r';
                break;
            case '\\':
                replaced = '\\';
                break;
            default:
                break;
            }
        }
        // A zero in replaced means there was no known pair: the backslash is copied alone, and the
        // next round copies the character after it.
        if (replaced != '\0') {
            text += replaced;
            ++i;
        } else {
            text += value[i];
        }
    }
    return text;
}

std::vector<std::string> SplitStringList(const std::string& value) {
    std::vector<std::string> items;
    std::string item;
    // The loop runs one step past the last byte, so that the end closes the last item as a ";"
    // would. "a;b\;c;;" gives "a" and "b;c".
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] == '\\' && i + 1 < value.size() && value[i + 1] == ';') {
            item += ';';
            ++i;
        } else if (i == value.size() || value[i] == ';') {
            if (const std::string trimmed = Trimmed(item); !trimmed.empty())
                items.push_back(trimmed);
            item.clear();
        } else {
            item += value[i];
        }
    }
    return items;
}

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path) {
    const std::optional<KeyFile> file = ReadKeyFile(path);
    if (!file)
        return std::nullopt;
    const auto group = file->find("Desktop Entry");
    if (group == file->end())
        return std::nullopt;
    const auto& keys = group->second;
    DesktopEntry entry{path, ValueOf(keys, "Exec"), ValueOf(keys, "Name"), ValueOf(keys, "Icon")};
    const std::string tryExec = ValueOf(keys, "TryExec");
    // Hidden and Terminal count as false when absent, while a missing Type or Exec rules the entry
    // out.
    if (ValueOf(keys, "Type") != "Application" || IsTrue(keys, "Hidden") ||
        IsTrue(keys, "Terminal") || entry.exec.empty() ||
        (!tryExec.empty() && !FindExecutable(tryExec)))
        return std::nullopt;
    return entry;
}

std::optional<std::string> FindExecutable(const std::string& program) {
    if (program.empty())
        return std::nullopt;
    if (program.find('/') != std::string::npos)
        return IsExecutableFile(program) ? std::optional<std::string>(program) : std::nullopt;
    const char* path = std::getenv("PATH");
    // PATH set to nothing is not the same as unset: it gives one empty folder, which the loop
    // reads as the current one.
    const std::string folders = path != nullptr ? path : kDefaultPath;
    std::size_t start = 0;
    // With "<=" a colon at the end still yields its empty folder: for "/bin:" the second round
    // starts at 5, the size, and tries ".".
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The address goes in after the line was split, so blanks, quotes or "%" in it are plain text and
// it stays within one argument. The stored arguments are copied, so one command can serve several
// addresses.
std::vector<std::string> ExecCommand::WithAddress(const std::string& addressText) const {
    std::vector<std::string> result = arguments;
    if (address)
        result[address->argument].insert(address->offset, addressText);
    else
        result.push_back(addressText);
    return result;
}

std::optional<ExecCommand> SplitExec(const DesktopEntry& entry) {
    return ExecSplitter(entry).Split();
}

} // namespace os
