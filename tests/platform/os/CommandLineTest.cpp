// Splitting one command-line text as a shell splits it, with nothing expanded.
#include <gtest/gtest.h>

#include "platform/os/CommandLine.h"

namespace {

// Each case pairs a text with the exact arguments expected: quotes and backslashes are removed,
// and $, *, ~ and backquotes come through as typed.
TEST(CommandLine, SplitsAsTheShellQuotesAndExpandsNothing) {
    struct Case {
        const char* text;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"--headless --frames=2", {"--headless", "--frames=2"}},
        {"  a   b  ", {"a", "b"}},
        {"'my profile.profile' --width=320", {"my profile.profile", "--width=320"}},
        {R"("say \"hi\"" it\'s)", {R"(say "hi")", "it's"}},
        {R"(a\ b)", {"a b"}},
        {"$HOME * ~ `id` $(id)", {"$HOME", "*", "~", "`id`", "$(id)"}},
    };
    for (const auto& c : cases) {
        // The list starts non-empty, so a call that appended to its output, or left it untouched
        // for an empty text, would fail the comparison below.
        std::vector<std::string> args{"left over"};
        std::string error;
        EXPECT_TRUE(os::SplitCommandLine(c.text, args, error)) << c.text << ": " << error;
        EXPECT_EQ(args, c.args) << c.text;
    }
}

TEST(CommandLine, AnUnmatchedQuoteIsRefusedWithTheReason) {
    // Three unfinished forms: an open single quote, an open double quote, and a final backslash
    // with nothing after it to escape.
    for (const char* text : {"--headless 'open", "\"open", "a\\"}) {
        std::vector<std::string> args;
        std::string error;
        EXPECT_FALSE(os::SplitCommandLine(text, args, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
