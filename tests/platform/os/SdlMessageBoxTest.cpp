// The interactive boxes never show (nor wait) where no display can show them.
#include "platform/os/SdlMessageBox.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

// Tries both SDL video drivers that have no screen and expects ShowSdlMessageBox to return false,
// first before video is started and then for five box kinds while it runs.
TEST(SdlMessageBox, NoDisplayMeansNoBoxAndNoWait) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        EXPECT_FALSE(os::ShowSdlMessageBox(os::BoxKind::Error, "Error Message", "x", nullptr))
            << driver << ", video not started";
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        for (auto kind : {os::BoxKind::Error, os::BoxKind::Warning, os::BoxKind::Alert,
                          os::BoxKind::Plain, os::BoxKind::Information})
            EXPECT_FALSE(os::ShowSdlMessageBox(kind, "ERROR", "x", nullptr)) << driver;
        // SDL picks its driver when video starts, so video must stop before the next hint can take
        // effect.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}
