// The point size that vertex stages drawing points are given where they write none: modules
// compiled by glslang, read back and checked by the SPIR-V validator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vk_programs.h"

namespace {

// Compiles one stage to SPIR-V and records a failure with glslang's log when it is refused. The
// tests pass such modules through vk_spirv_with_point_size and compare them with what went in.
std::vector<tdc::u32> compiled(tdc::u32 stage, const std::string& source) {
    std::vector<tdc::u32> spirv;
    std::string log;
    EXPECT_TRUE(tdc::vk_compile_glsl(stage, source.c_str(), &spirv, &log)) << log;
    return spirv;
}

// The input p takes location 0, so declarations passed in must use others, as the case with "i"
// does with location 1.
std::string vertex(const std::string& declarations, const std::string& body) {
    return "#version 450\nlayout(location = 0) in vec4 p;\n" + declarations + "void main() { " + body +
           " }\n";
}

TEST(VkPointSize, VertexStagesThatWriteNoPointSizeAreGivenOne) {
    // The sources differ in what the pass has to work around: the implicit output block, variables
    // at the head of main, and redeclared blocks with and without a gl_PointSize member.
    const struct {
        const char* name;
        std::string source;
    } cases[] = {
        {"the output block", vertex("", "gl_Position = p;")},
        {"function variables first",
         vertex("layout(location = 1) in int i;\n", "vec4 v[2] = vec4[2](p, -p); gl_Position = v[i];")},
        {"outputs declared without a point size",
         vertex("out gl_PerVertex { vec4 gl_Position; };\n", "gl_Position = p;")},
        {"the point size first in the output block",
         vertex("out gl_PerVertex { float gl_PointSize; vec4 gl_Position; };\n", "gl_Position = p;")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<tdc::u32> before = compiled(tdc::GPU_SHADER_TYPE_VERTEX, c.source);
        ASSERT_FALSE(before.empty());
        EXPECT_FALSE(tdc::vk_spirv_writes_point_size(before));
        const std::vector<tdc::u32> after = tdc::vk_spirv_with_point_size(before);
        std::string why;
        EXPECT_TRUE(tdc::vk_validate_spirv(after, &why)) << why;
        EXPECT_TRUE(tdc::vk_spirv_writes_point_size(after));
        // A second pass finds the write the first one added and changes nothing.
        EXPECT_EQ(tdc::vk_spirv_with_point_size(after), after);
    }
}

TEST(VkPointSize, ModulesThatWriteOneOrAreNoVertexStageStayAsTheyAre) {
    // A write inside a branch counts as a write. The last module is a five-word header and one
    // instruction whose upper 16 bits claim 65535 words where only one is left, so reading must
    // stop at the end.
    const std::vector<tdc::u32> cases[] = {
        compiled(tdc::GPU_SHADER_TYPE_VERTEX, vertex("", "gl_Position = p; gl_PointSize = 4.0;")),
        compiled(tdc::GPU_SHADER_TYPE_VERTEX,
                 vertex("", "gl_Position = p; if (p.x > 0.0) gl_PointSize = 4.0;")),
        compiled(tdc::GPU_SHADER_TYPE_PIXEL,
                 "#version 450\nlayout(location = 0) out vec4 c;\nvoid main() { c = vec4(1.0); }\n"),
        {},
        {0x07230203, 0x00010600, 0, 100, 0, 0xFFFF0011},  // an instruction past the end
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tdc::vk_spirv_with_point_size(cases[i]), cases[i]);
    }
    EXPECT_TRUE(tdc::vk_spirv_writes_point_size(cases[0]));
    EXPECT_TRUE(tdc::vk_spirv_writes_point_size(cases[1]));
}

}  // namespace
