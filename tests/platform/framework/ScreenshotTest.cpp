// The screenshot is the back buffer as the viewer sees it: upright and with exact colours.
#include "platform/framework/Screenshot.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "platform/framework/Window.h"
#include "support/PngFile.h"
#include "support/TempDir.h"

using framework::Screenshot;

namespace {

// Each test gets its own 64 x 48 window and context, destroyed again in TearDown, while the video
// subsystem is started by the first test that needs it and is not stopped here.
class GlWindow : public testing::Test {
protected:
    void SetUp() override {
        // Video stays up for the process, as the framework keeps it (see StartVideo).
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            ASSERT_EQ(SDL_GL_LoadLibrary(nullptr), 0) << SDL_GetError();
        }
        std::string error;
        ASSERT_TRUE(window.Create("screenshot", 0, 0, kWidth, kHeight, error)) << error;
        ASSERT_TRUE(window.CreateContext(error)) << error;
    }
    void TearDown() override { window.Destroy(); }
    static constexpr int kWidth = 64, kHeight = 48;
    framework::Window window;
};

// Top half red, bottom half blue, drawn in GL's own (bottom-up) coordinates.
void DrawTopRedBottomBlue(int width, int height) {
    glViewport(0, 0, width, height);
    // The scissor box limits glClear too, so it must be off for the blue clear to fill the whole
    // frame.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom: at height 48 the box covers rows 24 to 47, the upper half.
    // Subtracting the halved height keeps the top row covered when the height is odd.
    glScissor(0, height / 2, width, height - height / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

} // namespace

TEST_F(GlWindow, ScreenshotIsUprightWithExactColours) {
    DrawTopRedBottomBlue(kWidth, kHeight);
    Screenshot shot;
    EXPECT_FALSE(shot.HasImage());
    shot.Capture(kWidth, kHeight);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(shot.WritePng(dir / "shot.png", error)) << error;
    RgbImage image;
    ASSERT_TRUE(ReadPng(dir / "shot.png", image));
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    // Rows 0 and 47 catch a flipped image; rows 23 and 24 lie on either side of the colour change
    // and catch a shift by one row.
    for (int y : {0, kHeight / 2 - 1, kHeight / 2, kHeight - 1})
        for (int x : {0, kWidth - 1}) {
            const bool top = y < kHeight / 2;
            const auto* p = image.At(x, y);
            EXPECT_EQ(p[0], top ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p[1], 0) << x << "," << y;
            EXPECT_EQ(p[2], top ? 0 : 255) << x << "," << y;
        }
}

TEST_F(GlWindow, ScreenshotFailuresNameTheFileAndTheReason) {
    Screenshot shot;
    std::string error;
    // Without a captured frame the write is refused for that reason, even though the path itself
    // could be usable.
    EXPECT_FALSE(shot.WritePng("/tmp/never.png", error));
    EXPECT_EQ(error, "cannot write /tmp/never.png: no frame was drawn");
    DrawTopRedBottomBlue(kWidth, kHeight);
    shot.Capture(kWidth, kHeight);
    EXPECT_FALSE(shot.WritePng("/no/such/folder/x.png", error));
    EXPECT_EQ(error, "cannot write /no/such/folder/x.png: No such file or directory");
}
