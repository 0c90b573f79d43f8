// The channel watch. A picture counts as black when every one of a grid of samples of its newest
// frame is dark: luma under a sixteenth above video black, or red, green and blue all under an
// eighth. The frame is read from the channel texture's staging memory under the channel lock, as
// the renderer writes it, so nothing is read back from the device.
#include "engine/ChannelHealth.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "engine/VideoEngine.h"
#include "media/CTextureRenderer.h"
#include "media/TextureFormats.h"
#include "platform/StringFormat.h"

namespace {

// Samples form an 8 by 8 grid, so a black picture costs 64 reads, while a bright one usually stops
// at the first few.
constexpr int kSamplesAcross = 8;
constexpr double kSampleSeconds = 1.0;
constexpr int kDarkLuma = 32; // limited-range black is 16
constexpr int kDarkRgb = 32;

// Byte offset of a sample's luma (YUV) or its blue (RGB, then green and red) within its row.
int SampleOffset(std::uint32_t format, int x) {
    // The packed YUV layouts hold one luma byte in every two: for x = 3 the luma is at byte 7 in
    // UYVY and at byte 6 in YUY2. X8R8G8B8 takes four bytes a pixel, so the same x starts at byte
    // 12.
    switch (format) {
    case media::kTextureFormatUYVY:
        return 2 * x + 1;
    case media::kTextureFormatX8R8G8B8:
        return 4 * x;
    default: // YUY2, and YV12 repacked to the same layout
        return 2 * x;
    }
}

// A channel without a graph, texture, renderer, known format or size has no picture and counts as
// black. A texture that cannot be locked is the opposite case and counts as not black.
bool ShowsBlack(VideoEngine& engine, int c) {
    media::GraphBuilder* graph = engine.graph[c].get();
    gfx::Texture* texture = engine.videoTexture[c].get();
    if (graph == nullptr || texture == nullptr || graph->renderer == nullptr)
        return true;
    const std::uint32_t format = graph->renderer->TextureFormatValue();
    const int width = engine.sourceWidth[c], height = engine.sourceHeight[c];
    if (format == media::kTextureFormatNone || width <= 0 || height <= 0)
        return true;
    std::lock_guard lock(engine.channelLock[c]);
    gfx::LockedRect locked{};
    if (FAILED(texture->LockRect(0, &locked, gfx::LOCK_READONLY)))
        return false; // unknown: no warning on a guess
    bool dark = true;
    const auto* bits = static_cast<const std::uint8_t*>(locked.bits);
    for (int j = 0; j < kSamplesAcross && dark; ++j) {
        // Takes the middle of each of eight equal bands: a height of 480 gives rows 30, 90 and so
        // on to 450. The largest factor is 15/16, so the row stays below the height even for a
        // tiny picture.
        const int y = (2 * j + 1) * height / (2 * kSamplesAcross);
        const std::uint8_t* row = bits + static_cast<std::ptrdiff_t>(y) * locked.pitch;
        for (int i = 0; i < kSamplesAcross && dark; ++i) {
            const std::uint8_t* at =
                row + SampleOffset(format, (2 * i + 1) * width / (2 * kSamplesAcross));
            // One bright component is enough to make an RGB sample not dark, so a pure blue
            // picture is not taken for black. The loops end through this flag instead of a return,
            // so the unlock below is reached either way.
            dark = format == media::kTextureFormatX8R8G8B8
                       ? at[0] < kDarkRgb && at[1] < kDarkRgb && at[2] < kDarkRgb
                       : at[0] < kDarkLuma;
        }
    }
    texture->UnlockRect(0);
    return dark;
}

} // namespace

ChannelHealth::ChannelHealth(std::function<double()> clock,
                             std::function<void(const std::string&)> log)
    : clock_(std::move(clock)), log_(std::move(log)) {}

void ChannelHealth::Watch(VideoEngine& engine) {
    // The counts kept in channels_ belong to one engine. Another engine counts from its own start,
    // so differences against the old figures would be meaningless.
    if (engine_ != &engine) {
        engine_ = &engine;
        channels_ = {};
        lastReport_ = -1;
        lastSample_ = -1;
    }
    const double now = clock_();
    // A negative lastSample_ makes the first call after a reset take a sample at once.
    const bool sample = lastSample_ < 0 || now - lastSample_ >= kSampleSeconds;
    if (sample)
        lastSample_ = now;
    std::array<ChannelObservation, 4> seen{};
    for (int c = 0; c < kChannelCount; ++c) {
        ChannelObservation& o = seen[static_cast<std::size_t>(c)];
        o.playing = engine.playState[c] == 0;
        o.moving = engine.graph[c] != nullptr && !engine.graph[c]->IsStillImage();
        o.shown = engine.FramesShown(c);
        o.dropped = engine.FramesDropped(c);
        // The order of the tests matters: the texture is locked only on a sampling frame and for a
        // playing channel. On other frames black is false without having been looked at, which is
        // why Observe is also told whether it was sampled.
        o.black = sample && o.playing && ShowsBlack(engine, c);
    }
    Observe(seen, sample);
}

void ChannelHealth::Observe(const std::array<ChannelObservation, 4>& seen, bool sampled) {
    const double now = clock_();
    // The first call only starts the minute, so the first report comes kReportSeconds later.
    if (lastReport_ < 0)
        lastReport_ = now;
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const ChannelObservation& o = seen[c];
        Channel& ch = channels_[c];
        // A channel paused for 30 s still carries its old lastNewFrame. Restarting the time when
        // play begins keeps it from being called frozen on its first playing frame.
        const bool began = o.playing && !ch.playing;
        if (began || o.shown != ch.shown || !o.moving) {
            ch.lastNewFrame = now;
            ch.frozenSaid = false;
        }
        // Stopping ends a black spell at once, without waiting for the next sample. Between
        // samples a playing channel keeps its last verdict.
        if (!o.playing) {
            ch.blackSince = -1;
            ch.blackSaid = false;
        } else if (sampled) {
            if (!o.black) {
                ch.blackSince = -1;
                ch.blackSaid = false;
            } else if (ch.blackSince < 0) {
                ch.blackSince = now;
            }
        }
        ch.playing = o.playing;
        ch.shown = o.shown;
        ch.dropped = o.dropped;
        const int number = static_cast<int>(c) + 1;
        if (o.playing && !ch.frozenSaid && now - ch.lastNewFrame >= kWarnSeconds) {
            ch.frozenSaid = true;
            log_(FormatString("Warning: channel %d is frozen: it plays but has shown no new frame "
                              "for %.0f s",
                              number, kWarnSeconds));
        }
        // The time runs from the first black sample of an unbroken row: black at 5.0 s and ever
        // since warns from 15.0 s on, also on a frame that took no sample.
        if (ch.blackSince >= 0 && !ch.blackSaid && now - ch.blackSince >= kWarnSeconds) {
            ch.blackSaid = true;
            log_(FormatString("Warning: channel %d has shown only black for %.0f s", number,
                              kWarnSeconds));
        }
    }
    // Runs after the loop, so the report includes this frame's counts. The next minute counts from
    // now, so a long stall leads to one report and not to several in a row.
    if (now - lastReport_ >= kReportSeconds) {
        lastReport_ = now;
        Report();
    }
}

void ChannelHealth::Report() {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        Channel& ch = channels_[c];
        // The counts only grow within one engine, so the period's figure is a difference: 3000
        // shown now against 1500 at the last report gives 1500. The baselines start at zero, so
        // the first report covers all frames counted so far.
        log_(FormatString("Health: channel %d: %ld frames shown, %ld dropped in the last minute "
                          "(%ld shown, %ld dropped in all)%s",
                          static_cast<int>(c) + 1, ch.shown - ch.shownAtReport,
                          ch.dropped - ch.droppedAtReport, ch.shown, ch.dropped,
                          ch.playing ? "" : "; not playing"));
        ch.shownAtReport = ch.shown;
        ch.droppedAtReport = ch.dropped;
    }
}

ChannelHealth& PlayerChannelHealth() {
    // Made at the first call and kept until the program ends, so the spells and baselines last
    // from frame to frame.
    static ChannelHealth health(
        [] {
            return std::chrono::duration<double>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        },
        [](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            std::fflush(stderr);
        });
    return health;
}
