// The effect reader's output: the stages of every pass begin with one shared prelude object (a
// new one after each later prelude block, the vertex stages' own after the vertex block), and each
// stage and pass knows its line of the file.
#include "platform/gfx/EffectParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace gfx;

constexpr const char* kText = R"(prelude {
#version 330 core
uniform float A;
}
vertex {
in vec3 inPosition;
void main() { gl_Position = vec4(inPosition, A); }
}
technique One {
    pass { out vec4 c; void main() { c = vec4(A); } }
    pass { out vec4 c; void main() { c = vec4(1.0); } }
}
technique Two {
    pass {
        vertex { void main() { gl_Position = vec4(0.0); } }
        out vec4 c; void main() { c = vec4(B()); }
    }
}
prelude {
float B() { return A * 2.0; }
}
technique Three {
    pass { out vec4 c; void main() { c = vec4(B()); } }
}
)";

TEST(EffectParser, PassesShareOnePreludeAndKnowTheirLines) {
    EffectSource source;
    std::string errors;
    ASSERT_EQ(ParseEffect(kText, "shared.fxo", &source, &errors), S_OK) << errors;
    ASSERT_EQ(source.techniques.size(), 3u);
    const auto& one = source.techniques[0].passes;
    const auto& two = source.techniques[1].passes;
    const auto& three = source.techniques[2].passes;
    ASSERT_EQ(one.size(), 2u);
    ASSERT_NE(source.vertex.prelude, nullptr);
    // The preludes are compared as pointers, so an equal copy of the text would fail.
    EXPECT_EQ(one[0].fragment.prelude, source.vertex.prelude) << "one object, not a copy";
    EXPECT_EQ(one[1].fragment.prelude, source.vertex.prelude);
    EXPECT_EQ(two[0].fragment.prelude, source.vertex.prelude);
    EXPECT_EQ(two[0].vertex.prelude, source.vertex.prelude);
    EXPECT_NE(three[0].fragment.prelude, source.vertex.prelude) << "the later block is added";
    EXPECT_NE(three[0].fragment.prelude->find("float B()"), std::string::npos);
    // The later block must go into a new object: appending to the shared one would also change the
    // stages that were read before it.
    EXPECT_EQ(source.vertex.prelude->find("float B()"), std::string::npos);

    EXPECT_EQ(source.techniques[0].line, 9);
    EXPECT_EQ(source.techniques[2].line, 22);
    EXPECT_EQ(one[1].line, 11);
    EXPECT_EQ(one[1].fragment.line, 11);
    EXPECT_EQ(two[0].line, 14);
    EXPECT_EQ(two[0].vertex.line, 15);
    EXPECT_EQ(three[0].fragment.line, 23);
    // The body is kept verbatim, including the spaces next to the braces.
    EXPECT_EQ(one[1].fragment.body, " out vec4 c; void main() { c = vec4(1.0); } ");
    EXPECT_EQ(one[1].fragment.Text(),
              *source.vertex.prelude + "\n#line 11\n" + one[1].fragment.body + "\n");
    // Searching backwards from position 1 and finding the text at 1 pins it right behind the
    // newline that follows the opening brace. The #line directive comes after #version, which GLSL
    // wants first, and gives the next line its file number, 3.
    EXPECT_EQ(source.vertex.prelude->rfind("#version 330 core\n#line 3\n", 1), 1u)
        << *source.vertex.prelude;
}

} // namespace
