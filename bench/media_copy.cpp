// The renderer's frame copies for 1920 x 1080 YUY2, UYVY, YV12 and RGB24 frames against memcpy of
// the bytes each copy writes, measured in the same run. Usage: bench_media_copy [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "media/FrameCopy.h"

namespace {

// Measures how close each frame conversion comes to the speed of a plain memory copy. Best times a
// conversion and a memcpy of as many bytes as it writes, and Report prints their ratio with a
// verdict. All runs share one source and one destination buffer, sized for the largest case. A
// ratio under its target is only printed; the exit code stays 0.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Best of `rounds` timings of `work`, in seconds.
double Best(int rounds, const std::function<void()>& work) {
    // Larger than any real timing, so the first round replaces it. The minimum is kept because
    // interruptions only ever make a round longer.
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

void Report(const char* name, double copy, double memcpyTime, std::size_t bytes, double target) {
    // Above 1 means faster than memcpy. A copy of 1.25 ms against a memcpy of 1.00 ms gives 0.80x.
    const double ratio = memcpyTime / copy;
    std::printf("%-26s %8.3f ms  memcpy %8.3f ms  %6.2f GB/s  ratio %.2fx (target >= %.1fx) %s\n",
                name, copy * 1e3, memcpyTime * 1e3, bytes / copy / 1e9, ratio, target,
                ratio >= target ? "ok" : "BELOW");
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int textureWidth = media::YuvTextureWidth(kWidth);
    const std::size_t packedBytes = std::size_t{2} * kWidth * kHeight;
    const std::size_t textureBytes = std::size_t{2} * textureWidth * kHeight;
    const std::size_t rgbBytes = std::size_t{4} * kWidth * kHeight;
    // Room for the RGB32 size plus 64 bytes a row: 8,294,400 + 69,120 bytes. This also covers the
    // padded run, which spans 1040 rows of 3904 bytes.
    std::vector<std::uint8_t> src(rgbBytes + std::size_t{64} * kHeight, 0x5A);
    std::vector<std::uint8_t> dst(rgbBytes, 0);
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<std::uint8_t>(i * 31);
    // The byte count must not exceed rgbBytes, the whole size of dst.
    const auto memcpyOf = [&](std::size_t bytes) {
        return Best(rounds, [&] { std::memcpy(dst.data(), src.data(), bytes); });
    };
    const media::Destination yuvDst{dst.data(), 2 * textureWidth};

    const double packed = Best(rounds, [&] {
        media::CopyPacked422(src.data(), 2 * kWidth, packedBytes, kWidth, kHeight, yuvDst,
                             textureWidth);
    });
    const double packedMemcpy = memcpyOf(textureBytes);
    Report("YUY2/UYVY 1920 (one block)", packed, packedMemcpy, textureBytes, 0.8);

    // A padded source stride takes the row-by-row path.
    const double rows = Best(rounds, [&] {
        media::CopyPacked422(src.data(), 2 * kWidth + 64, src.size(), kWidth, kHeight - 40, yuvDst,
                             textureWidth);
    });
    Report("YUY2/UYVY padded rows", rows, memcpyOf(std::size_t{2} * textureWidth * (kHeight - 40)),
           std::size_t{2} * textureWidth * (kHeight - 40), 0.8);

    // The three planes lie back to back in src: the full-size one takes 2,073,600 bytes, and the
    // two of 960 x 540 start at 2,073,600 and 2,592,000.
    const media::PlanarFrame planes{src.data(),
                                    src.data() + std::size_t{kWidth} * kHeight,
                                    src.data() + std::size_t{kWidth} * kHeight * 5 / 4,
                                    kWidth,
                                    kWidth / 2,
                                    kWidth / 2};
    const double yv12 =
        Best(rounds, [&] { media::RepackYV12(planes, kWidth, kHeight, yuvDst, textureWidth); });
    // The repacked frame is as large as the packed one, so the earlier memcpy time serves again.
    Report("YV12 repack", yv12, packedMemcpy, textureBytes, 0.4);

    const double rgb = Best(rounds, [&] {
        media::WidenRgb24(src.data(), 3 * kWidth, kWidth, kHeight, false, {dst.data(), 4 * kWidth});
    });
    // Three bytes a pixel are read but four written, and the memcpy is matched to the bytes
    // written.
    Report("RGB24 widen", rgb, memcpyOf(rgbBytes), rgbBytes, 0.4);
    return 0;
}
