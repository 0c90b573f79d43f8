// Shell-style splitting by GLib, which follows the shell's quoting rules and expands nothing.
#include "platform/os/CommandLine.h"

#include <glib.h>

#include <memory>

namespace os {
namespace {

struct ArgvFree {
    void operator()(gchar** argv) const { g_strfreev(argv); }
};
struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

bool OnlyBlanks(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

bool SplitCommandLine(const std::string& text, std::vector<std::string>& args, std::string& error) {
    args.clear();
    // GLib calls an empty text an error; here it is a command line without arguments.
    if (OnlyBlanks(text))
        return true;
    gchar** raw = nullptr;
    GError* rawError = nullptr;
    const bool split = g_shell_parse_argv(text.c_str(), nullptr, &raw, &rawError) != FALSE;
    std::unique_ptr<gchar*, ArgvFree> argv(raw);
    std::unique_ptr<GError, ErrorFree> failure(rawError);
    if (!split) {
        error = failure != nullptr ? failure->message : "the command line cannot be split";
        return false;
    }
    for (gchar** arg = argv.get(); *arg != nullptr; ++arg)
        args.emplace_back(*arg);
    return true;
}

} // namespace os
