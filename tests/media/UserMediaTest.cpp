// Users' files through the channel graph: the size a still or a turned clip is shown at, a still
// that cannot be decoded, and endings on no media-type list played by their content.
#include <gtest/gtest.h>

#include <random>

#include "GraphTestSupport.h"
#include "UserMedia.h"

namespace {

// A JPEG whose frame header claims 16384 x 16384 pixels over the data of a small one.
std::string ClaimedHuge(const std::string& jpeg) {
    std::string bytes = jpeg;
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        const auto marker = static_cast<unsigned char>(bytes[i + 1]);
        if (static_cast<unsigned char>(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            bytes.replace(i + 5, 4, "\x40\x00\x40\x00", 4);
            break;
        }
    }
    return bytes;
}

struct SizeRow {
    std::string path;
    int width, height;
};

// Stills are scaled into 3840 x 2160 keeping their aspect (never up), whatever their coding;
// pictures and clips turned by their orientation tag swap their sides.
TEST_F(GraphTest, StillsAndTurnedClipsOpenAtTheSizeTheyAreShown) {
    const UserStills& stills = UsersStills();
    const LargeStills& large = UsersLargeStills();
    const std::string claimed = stills.dir / "claimed.jpg";
    WriteBytes(claimed, ClaimedHuge(ReadBytes(Media().jpg)));
    const SizeRow rows[] = {
        {large.largeJpg, 2880, 2160}, {large.hugeJpg, 2160, 2160},
        {claimed, 2160, 2160},        {stills.cmykJpg, 160, 120},
        {stills.deepPng, 160, 120},   {stills.alphaPng, 160, 120},
        {stills.exifJpg, 120, 160},   {UsersClips().rotatedMp4, 120, 160},
    };
    for (const SizeRow& row : rows) {
        os::ClearRecordedBoxes();
        media::GraphBuilder graph(1);
        ASSERT_EQ(Build(graph, row.path, 1), S_OK) << row.path;
        EXPECT_EQ(g_szChannelFile[1], row.path) << "fell back to a default file";
        EXPECT_TRUE(Boxes().empty()) << row.path;
        ASSERT_NE(graph.renderer, nullptr) << row.path;
        EXPECT_EQ(graph.renderer->videoWidth, row.width) << row.path;
        EXPECT_EQ(graph.renderer->videoHeight, row.height) << row.path;
    }
}

TEST_F(GraphTest, StillThatCannotBeDecodedFallsBackAndSaysOnceWhichAndWhy) {
    const std::string broken = UsersStills().brokenPng;
    testing::internal::CaptureStderr();
    for (int attempt = 0; attempt < 2; ++attempt) {
        media::GraphBuilder graph(3);
        ASSERT_EQ(Build(graph, broken, 3), S_OK);
        EXPECT_EQ(g_szChannelFile[3], Media().defaults[3]);
        EXPECT_TRUE(graph.IsStillImage());
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string line = "lumivex: channel 4: " + broken + " cannot be played (";
    const std::size_t at = err.find(line);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << "said twice: " << err;
    const std::size_t end = err.find('\n', at);
    EXPECT_NE(err.substr(at, end - at).find("); showing " + Media().defaults[3] + " instead"),
              std::string::npos)
        << err;
    EXPECT_TRUE(Boxes().empty());
}

struct ContentRow {
    std::string path;
    UnlistedFile::Kind kind;
};

// An ending on no list is played by what the file holds; only a file that cannot be played gets
// the message and default file 0.
TEST_F(GraphTest, EndingsOnNoListPlayByTheirContent) {
    const UnlistedFiles& unlisted = UsersUnlistedFiles();
    std::vector<ContentRow> rows;
    for (const UnlistedFile& file : unlisted.files)
        rows.push_back({file.path, file.kind});
    const std::string mpeg2 = unlisted.dir / "a.mpeg2";
    CopyFile(Media().mpg, mpeg2);
    rows.push_back({mpeg2, UnlistedFile::Video});
    for (const ContentRow& row : rows) {
        os::ClearRecordedBoxes();
        media::GraphBuilder graph(1);
        ASSERT_EQ(Build(graph, row.path, 1), S_OK) << row.path;
        EXPECT_TRUE(Boxes().empty()) << row.path << ": " << (Boxes().empty() ? "" : Boxes()[0]);
        EXPECT_EQ(g_szChannelFile[1], row.path);
        ASSERT_NE(graph.renderer, nullptr) << row.path;
        const bool still = row.kind == UnlistedFile::Still;
        const bool audioOnly = row.kind == UnlistedFile::AudioOnly;
        EXPECT_EQ(graph.IsStillImage(), still) << row.path;
        EXPECT_EQ(graph.renderer->YuvMode(), !still) << row.path;
        EXPECT_EQ(graph.renderer->videoWidth, audioOnly ? 640 : 160) << row.path;
        EXPECT_EQ(graph.renderer->videoHeight, audioOnly ? 480 : 120) << row.path;
        EXPECT_EQ(graph.RawVideoPinName(), "") << row.path;
        if (audioOnly) {
            ASSERT_EQ(graph.Run(), S_OK);
            EXPECT_TRUE(WaitForEvent(graph, 2, 20.0)) << row.path << ": its sound plays to its end";
        }
    }
}

TEST_F(GraphTest, EndingsOnNoListThatCannotBePlayedFallBackToDefaultFileZero) {
    const TempDir dir;
    std::mt19937 random(99);
    std::string noise(16384, '\0');
    for (char& c : noise)
        c = static_cast<char>(random() & 0xFF);
    WriteBytes(dir / "noise.xyz", noise);
    WriteBytes(dir / "notes.txt", "Opening hours: nine to six, Saturdays nine to one.\n");
    // Noise, text, a missing file, and the capture name of another channel.
    const std::string paths[] = {dir / "noise.xyz", dir / "notes.txt", dir / "absent.mkv",
                                 "C:\\~QCAPTURE1.CAP"};
    for (const std::string& path : paths) {
        os::ClearRecordedBoxes();
        media::GraphBuilder graph(2);
        ASSERT_EQ(Build(graph, path, 2), S_OK) << path;
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not open file, use Default.wmv"})
            << path;
        EXPECT_EQ(g_szChannelFile[2], Media().defaults[0]) << path;
        EXPECT_EQ(graph.RawVideoPinName(), "Raw Video 0") << path;
    }
}

} // namespace
