// The renderer writing into a real graphics texture: the channel texture the engine gets from
// the graph is sized and formatted for the input, and holds the prerolled frame at once.
#include <gtest/gtest.h>

#include <algorithm>

#include "GraphTestSupport.h"
#include "support/GlTestContext.h"

namespace {

struct GfxRow {
    const char* name;
    std::string path;
    gfx::Format format;
    int texelBytes;
};

TEST_F(GraphTest, ChannelTextureFromTheGraphHoldsThePrerolledFrame) {
    GlTestContext gl;
    ASSERT_TRUE(gl.ok()) << gl.error();
    const GfxRow rows[] = {{"mp4", Media().mp4, gfx::Format::A8L8, 2},
                           {"jpg", Media().jpg, gfx::Format::X8R8G8B8, 4}};
    for (const GfxRow& row : rows) {
        media::GraphBuilder graph(0);
        ASSERT_EQ(Build(graph, row.path), S_OK) << row.name;
        std::unique_ptr<gfx::Texture> texture;
        ASSERT_EQ(graph.CreateChannelTexture(gl.device(), graph.renderer->videoWidth,
                                             graph.renderer->videoHeight, 1, gfx::Usage::Dynamic,
                                             &texture),
                  S_OK)
            << row.name;
        ASSERT_NE(texture, nullptr);
        gfx::SurfaceDesc desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
        EXPECT_EQ(desc.format, row.format) << row.name;
        EXPECT_EQ(desc.width, 160) << row.name;
        EXPECT_EQ(desc.height, 120) << row.name;
        gfx::LockedRect rect{};
        ASSERT_EQ(texture->LockRect(0, &rect, gfx::LOCK_READONLY), S_OK);
        const auto* bits = static_cast<const std::uint8_t*>(rect.bits);
        const std::size_t bytes = static_cast<std::size_t>(rect.pitch) * 120;
        EXPECT_TRUE(std::any_of(bits, bits + bytes, [](std::uint8_t b) { return b != 0; }))
            << row.name;
        if (row.texelBytes == 4) {
            EXPECT_EQ(bits[3], 0xFF);
        }
        texture->UnlockRect(0);
        graph.ReleaseGraph(); // the texture outlives the graph, as the engine owns it
    }
}

} // namespace
