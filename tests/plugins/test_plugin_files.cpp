// The plugin files that the build makes for the host (tdn_plugin): each loads through the kernel
// and binds to its own kind, reporting the kind's name and type.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "plugin_fixture.h"

namespace {

using plugin_test::PluginTest;

// "Kind=path|Kind=path".
std::vector<std::pair<std::string, std::string>> shipped() {
    std::vector<std::pair<std::string, std::string>> files;
    std::stringstream list(TDN_SHIPPED_PLUGINS);
    std::string item;
    while (std::getline(list, item, '|'))
        if (const size_t eq = item.find('='); eq != std::string::npos)
            files.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    return files;
}

TEST_F(PluginTest, EveryPluginFileBuiltForTheHostBindsToItsKind) {
    // The audio plugin opens no sound device (a run outside ctest included): OpenAL's ALSA output
    // keeps ALSA's configuration tree, which is lost as a leak when OpenAL unloads ALSA with it.
    // A configuration the caller chose stays.
    setenv("ALSOFT_CONF", TDN_AUDIO_NULL_CONF, 0);
    const auto files = shipped();
    ASSERT_FALSE(files.empty());
    for (const auto& [kind, path] : files) {
        SCOPED_TRACE(kind);
        const tdn::PluginKindInfo* info = tdn::plugin_kind_by_name(kind.c_str());
        ASSERT_NE(info, nullptr);
        tdc::Plugin* plugin = tdn::kernel_load_plugin(&kernel(), path.c_str());
        ASSERT_NE(plugin, nullptr) << path;
        EXPECT_STREQ(plugin->get_name(), info->name);
        EXPECT_EQ(plugin->get_type(), static_cast<tdc::u32>(info->type));
        EXPECT_EQ(record(info->record), plugin);
        tdn::engine_state_refresh_plugin_cache(&state());
        EXPECT_EQ(slot(info->slot), plugin);
    }
}

}  // namespace
