// Textures from data libraries, the heightmap generator plugin and the video plugin, the plugins
// being fakes loaded through in-process plugin files.

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/gpu/lua_texture_sources.h"
#include "engine/failure_trace.h"
#include "engine/plugins.h"
#include "fakes/captured_traces.h"
#include "fakes/recording_plugin.h"
#include "tdc/ffmpeg_plugin.h"
#include "tdc/heman_plugin.h"
#include "tdc/plugin.h"
#include "tdn/texture.h"
#include "tdn/video.h"
#include "textures/texture_fixture.h"

// Drives the texture entry points through both their C functions and their Lua bindings, and
// checks the returned ids, the stored pixels, the uploads and the records left in the registries.
// The fixture looks up a texture by its id and bundles the checks that follow a failed library
// load. The two generator and frame-writing fakes put known bytes into the textures they are
// handed, so a test can tell from a pixel which call filled it. Plugin factories are registered
// under a file name first, then loaded or bound to a plugin name, and only then can an entry reach
// them. The registrations and the generator fake's static state outlive a single call, so tests
// clear or reset them.
TDN_RECORDING_PLUGIN_OF(FFmpeg)

namespace {

const std::string kLibs = TDN_DATA_LIBS_DIR;
const std::string kComplete = kLibs + "/tdn_texture_data_library.so";

// RTLD_NOLOAD returns a handle only if the library is already in the process, so asking never
// loads it. A successful query still adds a reference, which dlclose gives back; without that the
// check itself would keep the library resident and later checks would report it as loaded.
bool is_loaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

class TexturePlugins : public textures_test::TextureTest {
protected:
    // The video test registers a factory that captures a local of its test body by reference, so
    // the registrations must not survive into another test, where calling that factory would touch
    // a dead object.
    void TearDown() override {
        tdc::PluginFiles::clear();
        TextureTest::TearDown();
    }
    // The cast is unchecked and the record is dereferenced directly, so the id must belong to an
    // existing texture. That is why creations are asserted before their id is passed here.
    tdc::Texture* texture(int id) { return static_cast<tdc::Texture*>(record(id)->core_node()); }
    // A failure with the failure trace, no record and the library unloaded.
    void expect_failure(const char* what, const std::string& library, const std::function<bool(int*)>& create,
                        const char* message = nullptr) {
        SCOPED_TRACE(what);
        expect_failed_creation(create, message, "dynlib.");
        EXPECT_FALSE(is_loaded(library));
    }
};

// Walks the successful loads first, then the failures. After most steps the library is probed
// again, because a texture has to stay usable once the library its bytes came from is gone.
TEST_F(TexturePlugins, DataLibrariesGiveTexturesAndAreUnloaded) {
    int id = 0;
    ASSERT_TRUE(tdn_texture_create_from_dynlib(0, kComplete.c_str(), true, "img", &id, 6));
    EXPECT_FALSE(is_loaded(kComplete));
    expect_one_upload("2x2x1");
    EXPECT_EQ(texture(id)->get_pixel_format(), 6);
    EXPECT_FALSE(texture(id)->get_mipmaps());
    EXPECT_NE(texture(id)->get_pixels(), nullptr);

    // The opposite choices to the first call: mipmaps on, a compression format set, and no pixels
    // left on the CPU side after the creation, where the first texture kept its own.
    ASSERT_TRUE(
        tdn_texture_create_from_dynlib_v2(0, kComplete.c_str(), "img", &id, 1, true, 1, "DXT5", true, 9));
    EXPECT_TRUE(texture(id)->get_mipmaps());
    EXPECT_EQ(texture(id)->get_compression_format(), "DXT5");
    EXPECT_EQ(texture(id)->get_pixels(), nullptr);
    EXPECT_FALSE(is_loaded(kComplete));

    // The demo directory is joined with the name, with or without its final separator.
    for (const std::string& dir : {kLibs, kLibs + "/"}) {
        // The false in the next call makes the name relative to this directory, while the calls
        // passing true use the path as given. The setting stays in force for the rest of the test.
        ASSERT_TRUE(engine.set_demo_dir(dir.c_str()));
        EXPECT_TRUE(tdn_texture_create_from_dynlib(0, "tdn_texture_data_library.so", false, "img", &id, 1))
            << dir;
    }
    const std::array<const char*, 6> faces = {"f0", "f1", "f2", "f3", "f4", "f5"};
    // A mutable copy, since one face is set to null at the end of the test.
    std::array<const char*, 6> names = faces;
    ASSERT_TRUE(tdn_texture_cube_create_from_dynlib(0, kComplete.c_str(), true, names.data(), &id, 3));
    EXPECT_EQ(texture(id)->get_kind(), tdc::TEXTURE_KIND_CUBEMAP);
    EXPECT_EQ(eval("return td_texture.create_from_dynlib('" + kComplete + "', 1, 'img', 1) > 0"), "true");
    EXPECT_EQ(
        eval("return td_texture.create_from_dynlib_v2('" + kComplete + "', 'img', 1, 1, 0, nil, 0) > 0"),
        "true");
    EXPECT_EQ(eval("return td_texture.create_cube_from_dynlib('" + kComplete +
                   "', 1, 'f0', 'f1', 'f2', 'f3', 'f4', 'f5', 1) > 0"),
              "true");
    EXPECT_FALSE(is_loaded(kComplete));

    // A bare name is the file in the current directory, never one the system's search finds.
    expect_failure("a bare name elsewhere", kComplete, [](int* out) {
        return tdn_texture_create_from_dynlib_v2(0, "tdn_texture_data_library.so", "img", out, 1, true, 0,
                                                 nullptr, true, 0);
    });
    // With a null buffer getcwd allocates the string itself, hence the free below. The working
    // directory belongs to the whole process, so the creation in between uses EXPECT rather than
    // ASSERT: a failure there must not return before the directory is restored.
    char* previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(kLibs.c_str()), 0);
    EXPECT_TRUE(tdn_texture_create_from_dynlib_v2(0, "tdn_texture_data_library.so", "img", &id, 1, true, 0,
                                                  nullptr, true, 0));
    ASSERT_EQ(chdir(previous), 0);
    free(previous);

    const std::string no_buffer = kLibs + "/tdn_texture_data_library_no_buffer.so";
    const std::string zero = kLibs + "/tdn_texture_data_library_zero_size.so";
    const std::string junk = kLibs + "/tdn_texture_data_library_undecodable.so";
    expect_failure("a missing export", no_buffer, [&](int* out) {
        return tdn_texture_create_from_dynlib(0, no_buffer.c_str(), true, "img", out, 1);
    });
    expect_failure("size 0", zero, [&](int* out) {
        return tdn_texture_create_from_dynlib_v2(0, zero.c_str(), "img", out, 1, true, 0, nullptr, true, 0);
    });
    expect_failure("an unknown image", kComplete, [&](int* out) {
        return tdn_texture_create_from_dynlib(0, kComplete.c_str(), true, "none", out, 1);
    });
    expect_failure("a missing library", kLibs + "/none.so", [&](int* out) {
        return tdn_texture_create_from_dynlib(0, (kLibs + "/none.so").c_str(), true, "img", out, 1);
    });
    expect_failure(
        "undecodable bytes", junk,
        [&](int* out) { return tdn_texture_create_from_dynlib(0, junk.c_str(), true, "img", out, 1); },
        "Unable to load a texture (img) from dynlib.");
    // The message names the first face, posx, with its image name f0, so this case needs the names
    // still intact and has to run before one of them is cleared.
    expect_failure(
        "an undecodable cube", junk,
        [&](int* out) {
            return tdn_texture_cube_create_from_dynlib(0, junk.c_str(), true, names.data(), out, 1);
        },
        "Unable to load cube texture (posx name: f0) from dynlib.");
    // The lambda captures the array by reference and so sees the null. The other five names are
    // valid, which leaves the gap at index 2 as the only reason to fail.
    names[2] = nullptr;
    expect_failure("a missing face name", kComplete, [&](int* out) {
        return tdn_texture_cube_create_from_dynlib(0, kComplete.c_str(), true, names.data(), out, 1);
    });
}

// Makes textures of `count` x 1 texels whose first texel is the first colour; fails on request.
struct FakeHeman : tdc::HemanPlugin {
    // Static because the factory creates the plugin and the test never holds the instance. The
    // values persist between tests, so a test sets them before relying on them.
    static inline bool fail = false;
    static inline std::vector<std::string> calls;
    // Fills every byte with the shade, then overwrites the first three with the first colour, so
    // the alpha of the first texel still carries the shade. With count 2, colours starting 10, 20,
    // 30 and shade 1 the bytes are 10 20 30 1 1 1 1 1. A count of 0 or less still gives one texel,
    // and non-null colours must hold at least three bytes.
    static void fill(tdc::Texture* t, int count, const unsigned char* colours, unsigned char shade) {
        const unsigned w = count > 0 ? static_cast<unsigned>(count) : 1u;
        std::vector<unsigned char> texels(w * 4, shade);
        if (colours) std::copy(colours, colours + 3, texels.begin());
        t->set_rgba8_image(w, 1, texels);
    }
    // Writes the count, then the positions, then three bytes per colour, with a trailing "null"
    // for each missing array. Count 1 with position 8 and colour 1, 0, 0 gives "1 8 1 0 0"; count
    // 0 without arrays gives "0 null null".
    static std::string describe(int count, const int* positions, const unsigned char* colours) {
        std::string s = std::to_string(count);
        for (int i = 0; positions && i < count; ++i) s += " " + std::to_string(positions[i]);
        for (int i = 0; colours && i < count * 3; ++i) s += " " + std::to_string(colours[i]);
        return s + (positions ? "" : " null") + (colours ? "" : " null");
    }
    // Records the call and fills the texture even when told to fail, so the caller has to discard
    // a texture that already holds an image.
    bool generate_color_gradient(tdc::Texture* t, int a, int count, const int* positions,
                                 const unsigned char* colours) override {
        calls.push_back("gradient " + std::to_string(a) + " " + describe(count, positions, colours));
        fill(t, count, colours, 1);
        return !fail;
    }
    // Each output gets its own shade, 1 to 3, so a caller that swaps the textures is noticed. The
    // three integers are logged as their sum: 1, 2, 3 becomes "island 6".
    bool generate_island_map(tdc::Texture* t1, tdc::Texture* t2, tdc::Texture* t3, int a, int b, int c,
                             int count, const int* positions, const unsigned char* colours) override {
        calls.push_back("island " + std::to_string(a + b + c) + " " + describe(count, positions, colours));
        fill(t1, count, colours, 1);
        fill(t2, count, colours, 2);
        fill(t3, count, colours, 3);
        return !fail;
    }
    bool generate_planet_map(tdc::Texture* t1, tdc::Texture* t2, tdc::Texture* t3, int a, int b, int c,
                             int count, const int* positions, const unsigned char* colours) override {
        calls.push_back("planet " + describe(count, positions, colours));
        for (tdc::Texture* t : {t1, t2, t3}) fill(t, count, colours, 4);
        return !fail;
    }
};

TEST_F(TexturePlugins, HemanGeneratesIntoNewTextures) {
    int id = -3, ids[3] = {-3, -3, -3};
    // No plugin is loaded yet, so each entry must fail. The C calls are given null arrays with a
    // count of 0, a combination that succeeds further down once the fake is in place.
    EXPECT_FALSE(tdn_texture_heman_generate_color_gradient(0, &id, 1, 0, nullptr, nullptr));
    EXPECT_FALSE(
        tdn_texture_heman_generate_island_map(0, &ids[0], &ids[1], &ids[2], 1, 2, 3, 0, nullptr, nullptr));
    EXPECT_EQ(eval("return td_texture.heman_generate_planet_map(1, 2, 3, 0)"), "0");
    FakeHeman::calls.clear();
    FakeHeman::fail = false;
    tdc::PluginFiles::add("fake_heman.so", [] { return new FakeHeman; });
    ASSERT_NE(tdn::kernel_load_plugin(kernel(), "fake_heman.so"), nullptr);

    int positions[2] = {3, 9};
    unsigned char colours[6] = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(tdn_texture_heman_generate_color_gradient(0, &id, 7, 2, positions, colours));
    EXPECT_EQ(texture(id)->get_width(), 2u);
    EXPECT_TRUE(record(id)->compiled);
    expect_one_upload("2x1x1");
    ASSERT_TRUE(
        tdn_texture_heman_generate_island_map(0, &ids[0], &ids[1], &ids[2], 1, 2, 3, 1, positions, colours));
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(ids[i], 0);
        // Index 3 is the alpha of the first texel, which the fake leaves at the shade.
        EXPECT_EQ(texture(ids[i])->get_pixels()[3], i + 1);  // texture 1, 2, 3 in order
        // Rising ids show that the records were created in the order of the outputs.
        if (i > 0) {
            EXPECT_GT(ids[i], ids[i - 1]);
        }
    }

    // A failing map leaves none of its three records, and writes no id.
    const size_t before = textures_in(scene());
    FakeHeman::fail = true;
    test_fakes::CapturedTraces traces;
    int kept[3] = {-3, -3, -3};
    EXPECT_FALSE(
        tdn_texture_heman_generate_planet_map(0, &kept[0], &kept[1], &kept[2], 1, 2, 3, 0, nullptr, nullptr));
    EXPECT_TRUE(traces.contains("***Texture creation / loading failed")) << traces.all();
    EXPECT_EQ(textures_in(scene()), before);
    EXPECT_EQ(kept[0], -3);
    EXPECT_EQ(kept[2], -3);
    // The same in a window without a registry copy, whose records no window owns.
    tdn::Window3d* no_copy = add_window();
    no_copy->registry.reset();
    EXPECT_FALSE(tdn_texture_heman_generate_island_map(static_cast<int>(no_copy->id), &kept[0], &kept[1],
                                                       &kept[2], 1, 2, 3, 0, nullptr, nullptr));
    EXPECT_EQ(textures_in(scene()), before);
    // An upload that fails is a failed generation too.
    FakeHeman::fail = false;
    // The fake succeeds again here, so the upload is the only step that can fail. The switch stays
    // on until it is turned off, which must happen before the script entries create textures.
    renderer()->fail("upload_to_gpu_memory");
    EXPECT_FALSE(
        tdn_texture_heman_generate_island_map(0, &kept[0], &kept[1], &kept[2], 1, 2, 3, 0, nullptr, nullptr));
    EXPECT_EQ(textures_in(scene()), before);
    renderer()->fail("upload_to_gpu_memory", false);

    // Script entries: tables walked only for a count of 1 or more.
    FakeHeman::calls.clear();
    // The 5 and 6 stand where tables belong; with a count of 0 they are not looked at and the
    // plugin receives null for both.
    EXPECT_NE(eval("return td_texture.heman_generate_color_gradient(64, 0, 5, 6)"), "0");
    const std::string error =
        eval("local ok, e = pcall(td_texture.heman_generate_color_gradient, 64, 2, 3, {}) return e");
    EXPECT_NE(error.find("bad argument #3"), std::string::npos) << error;
    EXPECT_NE(error.find("table expected"), std::string::npos) << error;
    // The position 5.5 is no integer and becomes 0, still taking its slot, while the third
    // position lies past the count of 2. In the colours the plain 7 is skipped without taking a
    // slot, so the second colour comes from the third entry: infinity gives 0, 2.9 gives 2, -2.9
    // gives 254. The last entry is beyond the count.
    EXPECT_NE(eval("return td_texture.heman_generate_color_gradient(1, 2, {4, 5.5, 6}, "
                   "{{x = 300, y = -1, z = 'abc'}, 7, {x = 1/0, y = 2.9, z = -2.9}, {x = 1}})"),
              "0");
    const std::string ids_text =
        eval("return table.concat({td_texture.heman_generate_island_map(1, 2, 3, 1, {8}, {{x = 1}})}, ' ')");
    // Three entries for four script calls: the one with the bad argument raised its error before
    // reaching the plugin. The island's colour 1 0 0 shows missing y and z read as 0.
    EXPECT_EQ(FakeHeman::calls,
              (std::vector<std::string>{"gradient 64 0 null null", "gradient 1 2 4 0 44 255 0 0 2 254",
                                        "island 6 1 8 1 0 0"}));
    EXPECT_EQ(ids_text.find(" 0"), std::string::npos) << ids_text;
    // Past the count limit nothing is created.
    const size_t n = textures_in(scene());
    EXPECT_EQ(eval("return td_texture.heman_generate_color_gradient(1, 100000, {}, {})"), "0");
    EXPECT_EQ(textures_in(scene()), n);
}

// Casting a double straight to a byte is undefined in C++ when the truncated value does not fit.
// The expected results are truncation toward zero, then the low eight bits: 300 gives 44, and
// -65836 gives 212 because it is 44 below a multiple of 256. Infinity, NaN and values beyond 64
// bits, such as 9.3e18, give 0.
TEST(TextureColourBytes, ConvertWithoutUndefinedBehaviour) {
    const std::pair<double, int> cases[] = {
        {300, 44},   {-1, 255},      {255.9, 255},   {-2.9, 254}, {0.5, 0},         {1e30, 0},
        {-1e300, 0}, {1.0 / 0.0, 0}, {0.0 / 0.0, 0}, {9.3e18, 0}, {65536.0 + 7, 7}, {-65536.0 - 300, 212},
    };
    for (auto [value, byte] : cases) EXPECT_EQ(tdn::lua::colour_byte(value), byte) << value;
}

// The video plugin's recording fake: the journal shows what each entry hands over, the script
// what the plugin answers.
TEST_F(TexturePlugins, VideoStreamsPlayIntoTextures) {
    test_fakes::PluginScript script;
    tdc::PluginFiles::add("fake_ffmpeg.so",
                          [&] { return new test_fakes::RecordingPlugin<tdc::FfmpegPlugin>(script); });
    // Only binds the file name to the plugin name. Nothing is loaded until a stream is opened,
    // which the first two queries below depend on.
    ASSERT_TRUE(tdn::kernel_register_plugin_filename(kernel(), "FFmpeg", "fake_ffmpeg.so"));
    auto video_calls = [] {
        std::vector<std::string> out;
        // Other journal entries are dropped, and substr(7) cuts the "FFmpeg." prefix.
        for (const std::string& e : tdc::Journal::get().entries())
            if (e.rfind("FFmpeg.video_", 0) == 0) out.push_back(e.substr(7));
        return out;
    };
    // The per-texture entries never load the plugin.
    EXPECT_EQ(eval("return td_texture.video_get_framerate(1)"), "0.0");
    EXPECT_EQ(eval("return td_texture.video_stream_grab_frame(1)"), "0");
    EXPECT_TRUE(video_calls().empty());

    ASSERT_TRUE(engine.set_demo_dir("/demo"));
    script.answer("video_stream_open", {1});
    // The 0 makes the path relative, so the plugin sees it joined to the demo directory. The final
    // 5 arrives as 1, whereas the C entry further down passes its 2 on unchanged.
    const std::string id = eval("return td_texture.video_stream_open('clip.mp4', 0, 5)");
    ASSERT_NE(id, "0");
    const std::string node = "node:" + id;
    EXPECT_EQ(video_calls(),
              std::vector<std::string>{"video_stream_open ptr " + node + " \"/demo/clip.mp4\" 1"});
    clear_journal();
    // Answers are used up in order, one per call, so the third grab reports no frame.
    script.answer("video_stream_grab_frame", {1, 1, 0});
    EXPECT_EQ(eval("return td_texture.video_stream_grab_frame(" + id + ")"), "1");
    EXPECT_EQ(eval("return td_texture.video_stream_grab_frame(" + id + ")"), "1");
    EXPECT_EQ(eval("return td_texture.video_stream_grab_frame(" + id + ")"), "0");
    script.answer("video_get_duration", {4000});
    script.answer("video_get_framerate", {25.0});
    script.answer("video_convert_frame_time_to_frame_number", {3});
    EXPECT_EQ(eval("return td_texture.video_get_duration(" + id + ")"), "4000");
    EXPECT_EQ(eval("return td_texture.video_get_framerate(" + id + ")"), "25.0");
    EXPECT_EQ(eval("return td_texture.video_time_to_frame(" + id + ", 120)"), "3");
    run("td_texture.video_seek_frame_time(" + id + ", 500) td_texture.video_seek_frame(" + id +
        ", 2) td_texture.video_stream_close(" + id + ")");
    EXPECT_EQ(video_calls(), (std::vector<std::string>{
                                 "video_stream_grab_frame ptr " + node,
                                 "video_stream_grab_frame ptr " + node,
                                 "video_stream_grab_frame ptr " + node,
                                 "video_get_duration " + node,
                                 "video_get_framerate " + node,
                                 "video_convert_frame_time_to_frame_number " + node + " 120",
                                 "video_seek_frame_time " + node + " 500",
                                 "video_seek_frame " + node + " 2",
                                 "video_stream_close " + node,
                             }));
    // Not a texture: the plugin is not called.
    clear_journal();
    // The plugin is loaded by now and would answer 4000, so the 0 can only come from the id being
    // rejected first.
    EXPECT_EQ(eval("return td_texture.video_get_duration(999999)"), "0");
    EXPECT_TRUE(video_calls().empty());

    int out = -3;
    // No new answer is scripted, so the 1 given for the first open still applies. The path flag of
    // 1 keeps the demo directory out of the path.
    ASSERT_TRUE(tdn_video_stream_open(0, &out, "/abs/clip.mp4", 1, 2));
    EXPECT_EQ(video_calls().back(),
              "video_stream_open ptr node:" + std::to_string(out) + " \"/abs/clip.mp4\" 2");
    // A failed open leaves no record in either registry, and writes no id.
    script.answer("video_stream_open", {0});
    const size_t before = textures_in(w->registry.get());
    const size_t before_scene = textures_in(scene());
    out = -3;
    EXPECT_FALSE(tdn_video_stream_open(0, &out, "/abs/bad.mp4", 1, 1));
    EXPECT_EQ(out, -3);
    EXPECT_EQ(textures_in(w->registry.get()), before);
    EXPECT_EQ(textures_in(scene()), before_scene);
}

// A plugin that writes frame n in the colour n * 60 and uploads it through the renderer it is
// handed: the frames reach the window's texture through the window's own renderer.
struct FrameWriter : tdc::FfmpegPlugin {
    // Frames handed out so far per texture; an entry exists only once the stream has been opened.
    std::map<tdc::Texture*, int> frame;
    bool video_stream_open(tdc::Renderer*, tdc::Texture* t, const char*, int) override {
        frame[t] = 0;
        return true;
    }
    bool video_stream_grab_frame(tdc::Renderer* r, tdc::Texture* t) override {
        // count is asked first because operator[] would insert an entry for a texture that was
        // never opened. The limit of 4 also keeps the shade within a byte: the fourth frame is
        // 240, a fifth would be 300.
        if (!frame.count(t) || frame[t] >= 4) return false;
        const auto shade = static_cast<unsigned char>(++frame[t] * 60);
        t->set_rgba8_image(2, 2, std::vector<unsigned char>(16, shade));
        // The result of the upload becomes the result of the grab, so a frame that does not reach
        // the renderer counts as not delivered.
        return t->upload(r, 0, 0);
    }
};

TEST_F(TexturePlugins, VideoFramesReachTheTexture) {
    tdc::PluginFiles::add("fake_ffmpeg.so", [] { return new FrameWriter; });
    ASSERT_TRUE(tdn::kernel_register_plugin_filename(kernel(), "FFmpeg", "fake_ffmpeg.so"));
    const std::string id = eval("return td_texture.video_stream_open('/abs/clip.mp4', 1, 5)");
    ASSERT_NE(id, "0");
    // Drops whatever the opening logged, so that the upload count after the loop covers the four
    // grabs alone.
    clear_journal();
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(eval("return td_texture.video_stream_grab_frame(" + id + ")"), "1");
        EXPECT_EQ(texture(std::stoi(id))->get_pixels()[0], n * 60);
    }
    EXPECT_EQ(uploads().size(), 4u);
    // The fake's counter for this texture stands at 4, so the grab is refused and the script gets
    // 0.
    EXPECT_EQ(eval("return td_texture.video_stream_grab_frame(" + id + ")"), "0");
}

}  // namespace
