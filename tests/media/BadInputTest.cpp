// Defective inputs: each falls back to its kind's default file (or fails with the operator's
// messages) and says so in the log, never crashes, never hangs beyond the preroll bound, and
// leaks nothing.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "GraphTestSupport.h"

namespace {

// A local server that accepts connections and never answers.
class SilentServer {
public:
    // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads it
    // back. If a step fails, port_ stays 0, which the tests check before using it. Nothing calls
    // accept: the kernel completes connections from the listen backlog, so a client connects and
    // then waits for a reply.
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
            ::listen(fd_, 8) == 0 &&
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string RandomBytes(std::size_t size) {
    std::mt19937 random(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// An AVI whose video stream names a codec no decoder knows.
std::string UnknownCodecAvi(const std::string& avi) {
    std::string bytes = avi;
    // The replacement is as long as the original, so the sizes and offsets stored in the AVI still
    // hold and only the codec is wrong. The 4096 limit keeps the change to the start of the file
    // and leaves later matches in the picture data alone.
    for (std::size_t at = bytes.find("DIVX"); at != std::string::npos && at < 4096;
         at = bytes.find("DIVX", at + 4))
        bytes.replace(at, 4, "QQZZ");
    return bytes;
}

struct BadRow {
    std::string name;
    std::string path;
    // An index into the fixture's defaults, chosen by extension in the rows below: 0 for wmv, 1
    // for mpg, 2 for mp4 and avi, 3 for images.
    int defaultFile;      // the default file the channel ends on
    std::string firstBox; // the start of the first message, empty for none
};

TEST_F(GraphTest, BadInputsFallBackToTheirDefaultFile) {
    const MediaFixtures& m = Media();
    const TempDir& d = m.dir;
    // Multiplying before dividing keeps the integer result close to two fifths: 1001 bytes give
    // 2002 / 5 = 400.
    CopyFile(m.mp4, d / "truncated.mp4", static_cast<long>(ReadBytes(m.mp4).size() * 2 / 5));
    CopyFile(m.wmv, d / "truncated.wmv", 600);
    WriteBytes(d / "noise.avi", RandomBytes(64 * 1024));
    WriteBytes(d / "noise.png", RandomBytes(4096));
    WriteBytes(d / "empty.mpg", "");
    WriteBytes(d / "empty.wmv", "");
    std::filesystem::create_directory(d / "folder.jpg");
    WriteBytes(d / "codec.avi", UnknownCodecAvi(ReadBytes(m.avi)));
    // Declared outside the loop so that it outlives each graph that connects to it.
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    // Ends just before the error digits, so a row can accept whatever code comes or, like the
    // missing wmv, append the exact one.
    const std::string wmvBox = "Could not render source file right, use Default.wmv.  hr=0x";
    const BadRow rows[] = {
        {"truncated mp4", d / "truncated.mp4", 2, ""},
        {"truncated wmv", d / "truncated.wmv", 0, wmvBox},
        {"random bytes", d / "noise.avi", 2, ""},
        {"random png", d / "noise.png", 3, ""},
        {"zero-byte mpg", d / "empty.mpg", 1, ""},
        {"zero-byte wmv", d / "empty.wmv", 0, wmvBox},
        {"missing", d / "absent.mp4", 2, ""},
        {"missing wmv", d / "absent.wmv", 0, wmvBox + "80040216"},
        {"directory", d / "folder.jpg", 3, ""},
        {"unknown codec", d / "codec.avi", 2, ""},
        {"unreachable", "http://127.0.0.1:1/clip.mp4", 2, ""},
        {"silent server", "http://127.0.0.1:" + std::to_string(silent.port()) + "/clip.mpg", 1, ""},
    };
    // Bounds the wait on the silent server, whose connection succeeds but brings no data to
    // preroll.
    media::SetPrerollTimeoutMs(1500);
    for (const BadRow& row : rows) {
        os::ClearRecordedBoxes();
        // Boxes are cleared for each row but notices pile up, so the new notice is found by
        // comparing with the count taken here.
        const std::size_t said = os::RecordedNotices().size();
        media::GraphBuilder graph(2);
        ASSERT_EQ(Build(graph, row.path, 2), S_OK) << row.name;
        EXPECT_EQ(g_szChannelFile[2], m.defaults[row.defaultFile]) << row.name;
        // The log names the file, why it is not played and what is shown instead.
        ASSERT_EQ(os::RecordedNotices().size(), said + 1) << row.name;
        const std::string& notice = os::RecordedNotices().back();
        // rfind with position 0 matches only at the start, so this is a prefix test. The log
        // counts channels from one: index 2 appears as "channel 3".
        EXPECT_EQ(notice.rfind("channel 3: " + row.path + " cannot be played (", 0), 0u) << notice;
        EXPECT_NE(notice.find("); showing " + m.defaults[row.defaultFile] + " instead"),
                  std::string::npos)
            << notice;
        const std::vector<std::string> boxes = Boxes();
        if (row.firstBox.empty()) {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(boxes.empty()) << row.name << ": " << boxes.front();
        } else {
            ASSERT_EQ(boxes.size(), 1u) << row.name;
            EXPECT_EQ(boxes[0].rfind(row.firstBox, 0), 0u) << row.name << ": " << boxes[0];
        }
        ASSERT_NE(graph.renderer, nullptr) << row.name;
        EXPECT_EQ(graph.renderer->videoWidth, 160) << row.name;
        EXPECT_EQ(graph.Run(), S_OK) << row.name;
        graph.ReleaseGraph();
    }
    // Said once: a broken file met again (a looping playlist) is not logged again.
    const std::size_t said = os::RecordedNotices().size();
    // A new builder on the same channel and path adds no notice, so what has been said is
    // remembered outside the builder.
    media::GraphBuilder again(2);
    ASSERT_EQ(Build(again, rows[0].path, 2), S_OK);
    EXPECT_EQ(os::RecordedNotices().size(), said);
}

TEST_F(GraphTest, SourceThatDoesNotPrerollInTimeFailsAsAnOpenFailure) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    // Index 2 is the default for mp4. Pointing it at the silent server too makes the fallback
    // stall like the source, leaving nothing to show, so the build must return the timeout itself.
    g_szDefaultFile[2] = "http://127.0.0.1:" + std::to_string(silent.port()) + "/default.mp4";
    media::SetPrerollTimeoutMs(300);
    media::GraphBuilder graph(0);
    const std::string path = "http://127.0.0.1:" + std::to_string(silent.port()) + "/show.mp4";
    EXPECT_EQ(Build(graph, path), VFW_E_TIMEOUT);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{"Could not add source filter to graph!  hr=0x8004022e",
                                        "Load video file error!  hr=0x8004022e"}));
    EXPECT_EQ(graph.renderer, nullptr);
}

} // namespace
