// The channels' health in the log, for a player that runs unattended: once a minute a line per
// channel with the frames it showed and dropped, and a warning when a playing channel has shown
// no new frame for 10 s (frozen: a stalled source, a decoder that hangs) or only black for 10 s.
// Each warning is said once, and again only after the channel has recovered.
//
// Window thread only, once a frame after the engine drew it.
#pragma once

#include <array>
#include <functional>
#include <string>

class VideoEngine;

// What the watch reads of one channel at a frame.
struct ChannelObservation {
    bool playing = false; // its play state is "playing"
    // It has a graph of moving pictures: a still shows one picture by design and a channel whose
    // file failed none, so neither is frozen (the second is black).
    bool moving = false;
    long shown = 0; // frames shown since the engine was made
    long dropped = 0;
    bool black = false; // its newest picture is black (or it has no picture)
};

class ChannelHealth {
public:
    static constexpr double kReportSeconds = 60.0;
    static constexpr double kWarnSeconds = 10.0;

    // clock: seconds on a steady clock; log: one line, without its line end.
    ChannelHealth(std::function<double()> clock, std::function<void(const std::string&)> log);

    // Looks at the engine's channels (their pictures for black at most once a second) and
    // reports. An engine of another run starts the watch again.
    void Watch(VideoEngine& engine);

private:
    struct Channel {
        double lastNewFrame = 0; // when shown last grew, or the channel began to play
        double blackSince = -1;  // -1: its last sample was not black
        long shown = 0;
        long dropped = 0;
        long shownAtReport = 0;
        long droppedAtReport = 0;
        bool playing = false;
        bool frozenSaid = false;
        bool blackSaid = false;
    };
    // `sampled`: the observations' black is fresh.
    void Observe(const std::array<ChannelObservation, 4>& channels, bool sampled);
    void Report();

    std::function<double()> clock_;
    std::function<void(const std::string&)> log_;
    std::array<Channel, 4> channels_{};
    double lastReport_ = -1; // -1: not watching yet
    double lastSample_ = -1;
    const VideoEngine* engine_ = nullptr;
};

// The player's own watch: the steady clock, lines on standard error.
ChannelHealth& PlayerChannelHealth();
