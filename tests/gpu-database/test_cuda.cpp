// CUDA device information: on this machine (no driver library) 0 devices; with the stand-in driver
// library two devices read from the first call on, their records, names cut to their buffers, and
// the attribute names of each form compared exactly.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fakes/plugin_engine_test.h"
#include "fakes/recording_plugin.h"
#include "lua-libs/lua_results.h"
#include "tdc/cuda.h"
#include "tdn/cuda.h"

TDN_RECORDING_PLUGIN_OF(CUDA)

namespace {

// One fixture serves three set-ups: the real plugin file with or without a driver, a recording
// double fed from script, and no plugin at all. A test picks its set-up by what it registers
// before its first call.
class CudaTest : public test_fakes::PluginEngineTest<tdc::CudaPlugin> {
protected:
    // Outlives the plugins made from it, which the tear-down unloads.
    test_fakes::PluginScript script;
};

// The plugin file held open with its driver seam set; the seam is cleared again at the end.
class DriverSeam {
public:
    // Opening the file here takes a reference on it, so the engine's own load of the same path
    // shares this image and sees the library name set below. The seam therefore has to be built
    // before the plugin makes its first driver call.
    explicit DriverSeam(const char* library) : handle_(dlopen(TDN_CUDA_PLUGIN, RTLD_NOW | RTLD_LOCAL)) {
        if (handle_)
            set_ = reinterpret_cast<tdc::CudaDriverLibrarySetFn>(
                dlsym(handle_, tdc::kCudaDriverLibrarySetSymbol));
        if (set_) set_(library);
    }
    ~DriverSeam() {
        // The seam is cleared before the close because set_ points into the library, and the call
        // would be invalid once the image is unmapped. Clearing also matters when another
        // reference keeps the image loaded: the next test must not inherit this driver.
        if (set_) set_(nullptr);
        if (handle_) dlclose(handle_);
    }
    // A copy would clear the seam and close the same handle a second time.
    DriverSeam(const DriverSeam&) = delete;
    DriverSeam& operator=(const DriverSeam&) = delete;
    bool ready() const { return set_ != nullptr; }

private:
    void* handle_;
    tdc::CudaDriverLibrarySetFn set_ = nullptr;
};

TEST_F(CudaTest, WithoutTheDriverLibraryThereAreNoDevices) {
    ASSERT_TRUE(engine.register_plugin_filename("CUDA", TDN_CUDA_PLUGIN));
    auto L = tdn::test::lua_with_libraries();
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.get_num_devices()"), "integer:0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.get_driver_version()"), "integer:0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_name(0)"), "string:");
    // A script gets zeros, one for each value of the form, where the C export reports failure with
    // false.
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_3i(0, 'max_grid_size')"),
              "integer:0 integer:0 integer:0");
    int count = 5;
    // The count succeeds with 0 because a plugin is present. False is kept for a missing plugin,
    // as the last test of the file shows. Starting at 5 proves that the 0 was written.
    EXPECT_TRUE(tdn_cuda_get_num_devices(&count));
    EXPECT_EQ(count, 0);
    char name[127] = "kept";
    // Device 0 does not exist here, so the export fails and leaves the caller's buffer alone.
    EXPECT_FALSE(tdn_cuda_device_get_name(0, name));
    EXPECT_STREQ(name, "kept");
    // The SM table needs no driver.
    int cores = 0;
    EXPECT_TRUE(tdn_cuda_sm_version_to_num_cores(8, 6, &cores));
    EXPECT_EQ(cores, 128);
    EXPECT_TRUE(tdn_cuda_sm_version_to_num_cores(7, 5, &cores));
    EXPECT_EQ(cores, 64);
    // An unknown version is still a successful call: cores goes from 64 to 0, so the table wrote
    // its answer instead of skipping the output.
    EXPECT_TRUE(tdn_cuda_sm_version_to_num_cores(-1, 99, &cores));
    EXPECT_EQ(cores, 0);
}

TEST_F(CudaTest, TheStandInDriverGivesTwoDevicesFromTheFirstCall) {
    // Set before the plugin is registered, so that even the first count below sees two devices.
    DriverSeam seam(TDN_FAKE_CUDA_DRIVER);
    ASSERT_TRUE(seam.ready());
    ASSERT_TRUE(engine.register_plugin_filename("CUDA", TDN_CUDA_PLUGIN));
    auto L = tdn::test::lua_with_libraries();
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.get_num_devices()"), "integer:2");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.get_driver_version()"), "integer:12020");
    // Read after the script calls above, which caused the plugin to be loaded into the slot.
    auto* plugin = dynamic_cast<tdc::CudaPlugin*>(slot());
    ASSERT_NE(plugin, nullptr);
    const tdc::CudaDeviceRecord* r0 = plugin->get_device(0);
    ASSERT_NE(r0, nullptr);
    // Valid indexes run from 0 to count - 1. With two devices, both 2 and -1 give null.
    EXPECT_EQ(plugin->get_device(2), nullptr);
    EXPECT_EQ(plugin->get_device(-1), nullptr);

    int warp = 0;
    std::memcpy(&warp, reinterpret_cast<const char*>(r0) + 464, sizeof(warp));
    EXPECT_EQ(warp, 1010);
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_1i(0, 'warp_size')"), "integer:1010");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_1i(1, 'warp_size')"), "integer:2010");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_1i(0, 'Warp_size')"), "integer:0");
    // A name belongs to one form. compute_capability has two values, so asking for three gives
    // zeros and not the two known values with a filler.
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_3i(0, 'compute_capability')"),
              "integer:0 integer:0 integer:0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_2i(0, 'compute_capability')"),
              "integer:1075 integer:1076");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_3i(1, 'max_grid_size')"),
              "integer:2005 integer:2006 integer:2007");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_total_memory(1)"), "integer:16384");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_pci_bus_id_string(1)"), "string:0000:02:00.0");
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_name(1)"), "string:Fake CUDA GPU 1");
    // The driver's unterminated 200-character name: 127 characters in the record and for scripts.
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_name(0)"), "string:" + std::string(127, 'N'));

    // The export writes 126 characters and a terminator into the caller's 127 bytes.
    char name[128];
    // The fill makes stray writes visible: name[127] must still be 'g' after the export has used
    // its 127 bytes.
    std::memset(name, 'g', sizeof(name));
    EXPECT_TRUE(tdn_cuda_device_get_name(0, name));
    EXPECT_EQ(std::string(name), std::string(126, 'N'));
    EXPECT_EQ(name[127], 'g');
    char bus[256];
    std::memset(bus, 'g', sizeof(bus));
    EXPECT_TRUE(tdn_cuda_device_get_pci_bus_id_string(0, bus));
    EXPECT_STREQ(bus, "0000:01:00.0");

    // first is the expected first output. On failure it is -7, the value the outputs start with,
    // so a false answer must also leave them untouched.
    struct Case {
        const char* name;
        int form;
        bool answer;
        int first;
    };
    // Case, a trailing space, a null name and a name from another form all fail. cuda_cores_per_sm
    // succeeds with 0, which shows why callers need the return value to tell a zero attribute from
    // an unknown one.
    const Case cases[] = {
        {"warp_size", 1, true, 1010},
        {"Warp_size", 1, false, -7},
        {"warp_size ", 1, false, -7},
        {"pci_bus_id", 1, true, 1033},
        {"cuda_cores_per_sm", 1, true, 0},
        {nullptr, 1, false, -7},
        {"compute_capability", 1, false, -7},
        {"compute_capability", 2, true, 1075},
        {"max_block_dim", 2, false, -7},
        {"max_block_dim", 3, true, 1002},
        {"max_threads_dim", 3, true, 1002},
        {"compute_capability", 3, false, -7},
        {"", 3, false, -7},
    };
    for (const Case& c : cases) {
        int v[3] = {-7, -7, -7};
        const bool answer = c.form == 1   ? tdn_cuda_device_get_attribute_1i(0, c.name, &v[0])
                            : c.form == 2 ? tdn_cuda_device_get_attribute_2i(0, c.name, &v[0], &v[1])
                                          : tdn_cuda_device_get_attribute_3i(0, c.name, &v[0], &v[1], &v[2]);
        // A null name is replaced in the message, since streaming a null character pointer is
        // undefined.
        EXPECT_EQ(answer, c.answer) << (c.name ? c.name : "null") << " " << c.form;
        EXPECT_EQ(v[0], c.first) << (c.name ? c.name : "null") << " " << c.form;
    }
    // Null out-pointers are skipped.
    EXPECT_TRUE(tdn_cuda_device_get_attribute_3i(0, "max_grid_size", nullptr, nullptr, nullptr));
    EXPECT_TRUE(tdn_cuda_get_num_devices(nullptr));
    EXPECT_FALSE(tdn_cuda_device_get_total_memory(2, nullptr));
}

TEST_F(CudaTest, TheTwoValueEntryWithoutANameReadsNoRecord) {
    tdc::CudaDeviceRecord record{};
    record.compute_capability[0] = 7;
    record.compute_capability[1] = 5;
    script.answer_pointer("get_device", &record);
    tdc::PluginFiles::add("CUDA.so",
                          [&] { return new test_fakes::RecordingPlugin<tdc::CudaPlugin>(script); });
    ASSERT_TRUE(engine.register_plugin_filename("CUDA", "CUDA.so"));
    auto L = tdn::test::lua_with_libraries();
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_2i(0, 'compute_capability')"),
              "integer:7 integer:5");
    // Emptied so that the journal holds just what the next script call causes. Without a name, the
    // zeros must come back with no get_device call at all.
    tdc::Journal::get().clear();
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.device_get_attribute_2i(0)"), "integer:0 integer:0");
    EXPECT_TRUE(calls().empty());
    // Each call goes through the getter: after an unload the next one loads again.
    engine.plugins_unload_all();
    // The double has no scripted answer for this method, so the 0 says little. The journal entry
    // is the proof that a newly loaded plugin was reached, with both arguments in order.
    EXPECT_EQ(tdn::test::results(L.get(), "td_cuda.sm_version_to_num_cores(8, 9)"), "integer:0");
    EXPECT_EQ(last_call(), "sm_version_to_num_cores 8 9");
}

TEST_F(CudaTest, WithoutAPluginFileEveryExportIsFalse) {
    // Nothing is registered in this test. Each output starts with a marker value, and the checks
    // at the end show that no failed export wrote to one.
    int v = 4;
    unsigned int mib = 4;
    char text[255] = "kept";
    EXPECT_FALSE(tdn_cuda_get_driver_version(&v));
    EXPECT_FALSE(tdn_cuda_sm_version_to_num_cores(8, 6, &v));
    EXPECT_FALSE(tdn_cuda_get_num_devices(&v));
    EXPECT_FALSE(tdn_cuda_device_get_name(0, text));
    EXPECT_FALSE(tdn_cuda_device_get_pci_bus_id_string(0, text));
    EXPECT_FALSE(tdn_cuda_device_get_total_memory(0, &mib));
    EXPECT_FALSE(tdn_cuda_device_get_attribute_1i(0, "warp_size", &v));
    EXPECT_FALSE(tdn_cuda_device_get_attribute_2i(0, "compute_capability", &v, &v));
    EXPECT_FALSE(tdn_cuda_device_get_attribute_3i(0, "max_grid_size", &v, &v, &v));
    EXPECT_EQ(v, 4);
    EXPECT_EQ(mib, 4u);
    EXPECT_STREQ(text, "kept");
}

}  // namespace
