// Small, short media the media tests make once per run with GStreamer's encoders, in a scratch
// folder, plus the defective files the bad-input tests need.
#pragma once

#include <string>

#include "support/TempDir.h"

struct MediaFixtures {
    TempDir dir;
    std::string wmv;         // WMV2 in ASF, video only, 2 s
    std::string wmvAudio;    // WMV2 + WMA2 in ASF, 2 s
    std::string wma;         // WMA2 in ASF, audio only, 2 s
    std::string mpg;         // MPEG-2 program stream, 2 s (read as starting at 0.72 s)
    std::string lateMpg;     // the same as ffmpeg lays it out: clock from 0, frames from 0.54 s
    std::string avi;         // MPEG-4 (ASP) in AVI, 2 s
    std::string mp4;         // H.264 in MP4, 2 s
    std::string flv;         // H.264 in FLV, 2 s
    std::string jpg;         // 160x120 JPEG
    std::string png;         // 160x120 PNG
    std::string defaults[4]; // stand-ins for the player's default files
};

// Makes the files on first use; aborts the test run when an encoder is missing.
const MediaFixtures& Media();

// Runs a gst-launch style description to its end, bounded; true when it ended without error.
bool RunToEnd(const std::string& description);

// Copies `from` to `to`, optionally cut to `keepBytes`.
void CopyFile(const std::string& from, const std::string& to, long keepBytes = -1);
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
