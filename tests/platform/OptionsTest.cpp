// The command line: switches, their values, the requested profile, and what is refused.
#include "platform/framework/Options.h"

#include <gtest/gtest.h>

using framework::ParseOptions;

// Feeds argument lists to ParseOptions and checks the two things it returns: an error text, empty
// on success, and the options it filled in. Refusals are reported as exact messages that quote the
// switch, and also the value when that is at fault. The parser's list of switches and the usage
// text are checked separately, against lists written out by hand, so a new switch has to be added
// to both.
TEST(ParseOptions, RequestedProfileIsTheFirstNonOption) {
    struct Case {
        std::vector<std::string> args;
        std::string profile;
    };
    // Switches may stand before or after the profile, and a second plain argument is passed over
    // without an error: a.qpf wins over b.qpf. After a bare "--" even a name that starts with
    // dashes is a profile, and a single "-" counts as a plain argument too.
    const std::vector<Case> cases = {
        {{}, ""},
        {{"show.qpf"}, "show.qpf"},
        {{"--windowed", "--width=800", "show.qpf"}, "show.qpf"},
        {{"show.qpf", "--headless", "--frames=5"}, "show.qpf"},
        {{"--headless", "a.qpf", "--frames=5", "b.qpf"}, "a.qpf"},
        {{"--", "--odd-name.qpf"}, "--odd-name.qpf"},
        {{"-"}, "-"},
        {{"/shows/with space/lobby.qpf"}, "/shows/with space/lobby.qpf"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        EXPECT_EQ(r.error, "") << testing::PrintToString(c.args);
        EXPECT_EQ(r.options.requestedProfile, c.profile) << testing::PrintToString(c.args);
    }
}

TEST(ParseOptions, EverySwitchIsKnown) {
    // Everything goes through one call, so this also shows that the switches do not disturb one
    // another. The start position may be negative, unlike a width or a frame count.
    auto r = ParseOptions({"--windowed",
                           "--fullscreen",
                           "--width=1280",
                           "--height=720",
                           "--startx=-10",
                           "--starty=20",
                           "--vsync=0",
                           "--adapter=1",
                           "--headless",
                           "--frames=120",
                           "--screenshot=/tmp/x.png",
                           "--audio-sink=fakesink",
                           "--max-fps=30",
                           "--mixer=reference",
                           "--rotate=270",
                           "--help",
                           "--version",
                           "--clock=2026-12-14T11:59:50",
                           "--fixed-fps=10",
                           "--screenshot-frames=0,99,100"});
    // The values are only worth reading if nothing was refused, so an error stops the test here.
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    // Windowed and full screen are accepted together: the parser records both and leaves the
    // choice to its caller.
    EXPECT_TRUE(o.windowed && o.fullscreen && o.headless && o.help && o.version);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.startX, -10);
    EXPECT_EQ(o.startY, 20);
    EXPECT_EQ(o.vsync, false);
    EXPECT_EQ(o.adapter, 1);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.screenshot, "/tmp/x.png");
    EXPECT_EQ(o.audioSink, "fakesink");
    EXPECT_EQ(o.maxFps, 30);
    EXPECT_EQ(o.mixer, "reference");
    EXPECT_EQ(o.clock, "2026-12-14T11:59:50");
    EXPECT_EQ(o.fixedFps, 10);
    // The frame numbers keep the order in which they were given, and 0 is a valid one.
    EXPECT_EQ(o.screenshotFrames, (std::vector<long>{0, 99, 100}));
    // The seconds may be left out, and the text is kept as typed rather than completed.
    EXPECT_EQ(ParseOptions({"--clock=2026-12-14T12:00"}).options.clock, "2026-12-14T12:00");
    EXPECT_EQ(o.rotate, 270);
    // Zero is a real value here and must stay distinct from a switch that was not given, which the
    // last check expects to be empty. For a headless run, EffectiveMaxFps turns an absent cap into
    // 60 but a zero into no cap.
    EXPECT_EQ(ParseOptions({"--max-fps=0", "--mixer=fused"}).options.maxFps, 0);
    EXPECT_FALSE(ParseOptions({}).options.rotate.has_value());
    EXPECT_FALSE(ParseOptions({}).options.maxFps.has_value());
}

TEST(ParseOptions, RefusesWithAMessageNamingTheOption) {
    struct Case {
        std::string arg;
        std::string error;
    };
    // Each row is one kind of refusal. A number must use up the whole text, so 12px fails; a value
    // that is present but empty is a bad value, not a missing one; and a switch without a value
    // refuses even "=1". The lone --screenshot-frames=5 is well formed but depends on another
    // switch, so its message names that one.
    const std::vector<Case> cases = {
        {"--bogus", "unknown option '--bogus'"},
        {"-x", "unknown option '-x'"},
        {"--forceref", "unknown option '--forceref'"},
        {"--width", "option '--width' needs a value"},
        {"--headless=1", "option '--headless' takes no value"},
        {"--width=0", "bad value '0' for option '--width'"},
        {"--width=12px", "bad value '12px' for option '--width'"},
        {"--frames=-3", "bad value '-3' for option '--frames'"},
        {"--vsync=2", "bad value '2' for option '--vsync'"},
        {"--screenshot=", "bad value '' for option '--screenshot'"},
        {"--max-fps=-1", "bad value '-1' for option '--max-fps'"},
        {"--max-fps=fast", "bad value 'fast' for option '--max-fps'"},
        {"--mixer=quick", "bad value 'quick' for option '--mixer'"},
        {"--clock=2026-12-14 12:00", "bad value '2026-12-14 12:00' for option '--clock'"},
        {"--clock=12:00", "bad value '12:00' for option '--clock'"},
        {"--fixed-fps=0", "bad value '0' for option '--fixed-fps'"},
        {"--screenshot-frames=1,,2", "bad value '1,,2' for option '--screenshot-frames'"},
        {"--screenshot-frames=5", "option '--screenshot-frames' needs '--screenshot=FILE.png' to "
                                  "name its files"},
        {"--rotate=45", "bad value '45' for option '--rotate'"},
        {"--rotate=-90", "bad value '-90' for option '--rotate'"},
    };
    // A valid profile goes in front, so the refusal has to come from the second argument. The
    // whole message is compared, which makes any change of wording visible here.
    for (const auto& c : cases)
        EXPECT_EQ(ParseOptions({"profile.qpf", c.arg}).error, c.error) << c.arg;
}

TEST(UsageText, ListsEveryOption) {
    auto text = framework::UsageText("lumivex");
    // The searched text includes the form of the value, so the help must show the accepted choices
    // and not just the name. The "=" also keeps --screenshot from being satisfied by
    // --screenshot-frames.
    for (const char* name : {"--windowed",
                             "--fullscreen",
                             "--width=N",
                             "--height=N",
                             "--startx=N",
                             "--starty=N",
                             "--vsync=0|1",
                             "--adapter=N",
                             "--headless",
                             "--frames=N",
                             "--screenshot=FILE.png",
                             "--audio-sink=ELEMENT",
                             "--max-fps=N",
                             "--mixer=fused|reference",
                             "--rotate=0|90|180|270",
                             "--help",
                             "--version",
                             "--clock=YYYY-MM-DDTHH:MM[:SS]",
                             "--fixed-fps=N",
                             "--screenshot-frames=N,M,..."})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}
