// Feeds arbitrary bytes to the XML scene parser, as a scene file would reach it, into a kernel and
// scene holder of its own that are freed after every input.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/kernel.h"
#include "engine/scene_registry.h"
#include "scripting/scene_xml.h"
#include "tdc/log.h"
#include "tdc/zip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool once = [] {
        tdc::LogMgr::get().get_default_log()->set_trace_level(0);  // traces cost time, not coverage
        tdc::utils::set_data_size_limit(1u << 20);                 // keeps raw data blocks small
        return true;
    }();
    (void)once;
    // A size of 0 means "up to the terminator", which an empty input does not have.
    if (size == 0) return 0;
    tdn::Kernel kernel;
    kernel.scene = std::make_unique<tdn::Scene3d>();
    kernel.app_data->demo_dir = "/nonexistent-demo-dir/";
    tdn::scene_xml_parse(&kernel, reinterpret_cast<const char*>(data), size, kernel.scene.get(), 800, 600);
    return 0;
}
