// Files as shop owners drop them into a playlist, each group made once per test program on first
// use: stills in the formats and sizes that defeat a naive still path, rotated and interlaced
// clips, and a file for each ending on no media-type list. Every picture is a MarkedPicture (see
// PictureFiles.h) in the colours below, so a test can tell its size, its colours and which way
// up it is shown. A missing encoder aborts the test run.
#pragma once

#include <string>
#include <vector>

#include "PictureFiles.h"
#include "support/TempDir.h"

constexpr Rgb kMark = {230, 230, 230};
constexpr Rgb kGround = {200, 40, 60};

// Marked, 160 x 120 unless said otherwise.
struct UserStills {
    TempDir dir;
    std::string cmykJpg;   // Adobe CMYK JPEG
    std::string exifJpg;   // EXIF orientation 6: shown turned clockwise, 120 x 160
    std::string alphaPng;  // RGBA: left half transparent white, top right opaque kGround,
                           // bottom right kGround at half opacity
    std::string deepPng;   // 16 bits a sample
    std::string brokenPng; // a PNG signature and noise: cannot be decoded at all
};
const UserStills& UsersStills();

struct LargeStills {
    TempDir dir;
    std::string hugeJpg;  // 12000 x 12000
    std::string largeJpg; // 8000 x 6000
};
const LargeStills& UsersLargeStills();

// One second at 25 frames a second.
struct UserClips {
    TempDir dir;
    std::string rotatedMp4;    // H.264 whose track matrix turns it clockwise: shown 120 x 160
    std::string interlacedMpg; // interlaced MPEG-2: top fields light grey, bottom fields dark
};
const UserClips& UsersClips();

struct UnlistedFile {
    std::string path;
    enum Kind { Video, Still, AudioOnly } kind;
};
struct UnlistedFiles {
    TempDir dir;
    std::vector<UnlistedFile> files; // .mkv .webm .mov .ts .m4v .ogv .jpeg .gif .bmp .webp
                                     // .tiff .mp3 .wav .m4a, each holding what it says
};
const UnlistedFiles& UsersUnlistedFiles();
