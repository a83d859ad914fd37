// Script library td_gml: its registration table in registration order. Entries read the card's
// record themselves and push its fields, or fixed defaults without a plugin or card, so a script
// always receives the same number of results. get_num_gpus, nvml_get_num_gpus and the CPU and OS
// entries load the plugin; every other entry uses the loaded one only. The NVML entries are in
// lua_gml_nvml.cpp.

#include "api/hardware/lua_gml.h"

#include "api/hardware/lua_gml_read.h"
#include "scripting/lua_td_libs.h"
#include "tdn/gml.h"

namespace tdn::lua_gml {

using namespace tdn::lua;

// Other script libraries register this function too, so a change to its arguments or its empty
// result list reaches beyond td_gml.
int l_update(lua_State*) {
    tdn_gml_update();
    return 0;
}

int l_get_cpu_name(lua_State* L) {
    // The call is given no length, so the array itself must hold kTextLimit characters and the
    // terminator. Zero filling makes the text empty when the call writes nothing.
    char name[gml::kTextLimit + 1] = {};
    tdn_gml_get_cpu_name(name);
    return push_values(L, name);
}

int l_get_cpu_mem_size(lua_State* L) {
    // The start value is also the default: if the call leaves mb alone, the script receives 0 and
    // not an undefined number. The CPU speed, available memory and core count entries work the
    // same way.
    u64 mb = 0;
    tdn_gml_get_cpu_mem_size_mb(&mb);
    return push_values(L, mb);
}

int l_get_cpu_speed_mhz(lua_State* L) {
    u64 mhz = 0;
    tdn_gml_get_cpu_speed_mhz(&mhz);
    return push_values(L, mhz);
}

int l_get_cpu_mem_available_size_mb(lua_State* L) {
    u64 mb = 0;
    tdn_gml_get_cpu_mem_available_size_mb(&mb);
    return push_values(L, mb);
}

}  // namespace tdn::lua_gml

namespace {

using namespace tdn::lua;
using namespace tdn::lua_gml;
namespace gml = tdn::gml;

// Control.

int l_logo_is_supported(lua_State* L) {
    // push_values pushes its arguments in order, and its result goes straight back to Lua as the
    // number of results. Adding a value to such a call therefore adjusts the count by itself.
    return push_values(L, tdn_gml_geforce_logo_is_illumination_supported(arg_gpu(L)));
}
int l_logo_set(lua_State* L) {
    tdn_gml_geforce_logo_set_illumination(arg_gpu(L), arg_float(L, 2));
    return 0;
}
int l_logo_get(lua_State* L) {
    float level = 0.0f;
    // The level is set back to 0.0 on failure, so whatever a failed call left in it never reaches
    // the script.
    if (!tdn_gml_geforce_logo_get_illumination(arg_gpu(L), &level)) level = 0.0f;
    return push_values(L, level);
}
int l_set_power_limit(lua_State* L) {
    // The card is argument 1 and the new limit argument 2. The outcome of the call is not
    // reported; a script can read the limit back through l_power_limit.
    tdn_gml_gpu_power_set_power_limit(arg_gpu(L), arg_float(L, 2));
    return 0;
}
int l_reset_sensors(lua_State*) {
    tdn_gml_reset_gpus_sensors();
    return 0;
}
int l_update_v2(lua_State*) {
    tdn_gml_update_v2();
    return 0;
}
int l_start_update_thread(lua_State* L) {
    // The argument becomes unsigned, so a negative number from a script would arrive as a huge
    // one: -1 turns into 18446744073709551615. The result of the call is pushed, so the script can
    // see whether a start was accepted.
    return push_values(L, tdn_gml_start_update_thread(static_cast<u64>(arg_int(L, 1))));
}
int l_stop_update_thread(lua_State*) {
    tdn_gml_stop_update_thread();
    return 0;
}

// Counts, CPU and OS.

int l_get_num_gpus(lua_State* L) {
    // This counts the cards of the main list, while l_nvml_num_gpus counts those of the NVML list.
    // A card index has to be checked against the count of the list it is used with.
    u64 count = 0;
    tdn_gml_get_num_gpus(&count);
    return push_values(L, count);
}
int l_get_logical_cores(lua_State* L) {
    unsigned int n = 0;
    tdn_gml_get_cpu_logical_cores(&n);
    return push_values(L, n);
}
int l_get_physical_cores(lua_State* L) {
    unsigned int n = 0;
    tdn_gml_get_cpu_physical_cores(&n);
    return push_values(L, n);
}
int l_get_os_name(lua_State* L) {
    // Same buffer rule as in l_get_cpu_name: room for the terminator, and an empty text if nothing
    // is written.
    char name[gml::kTextLimit + 1] = {};
    tdn_gml_get_os_name(name);
    return push_values(L, name);
}

// Identity, configuration and memory.

int l_get_fullname(lua_State* L) {
    const Record* d = main_record(L);
    // push_view returns no count that is used here, so the entries that push text state their
    // number of results by hand. That number must change together with the pushes above it.
    push_view(L, d ? gml::field_text(d->full_name) : "");
    return 1;
}
int l_get_codename(lua_State* L) {
    const Record* d = main_record(L);
    push_view(L, d ? gml::field_text(d->codename) : "");
    return 1;
}
int l_get_bios(lua_State* L) {
    const Record* d = main_record(L);
    push_view(L, d ? gml::field_text(d->bios) : "");
    return 1;
}
int l_get_commercial_name(lua_State* L) {
    const Record* d = main_record(L);
    push_view(L, d ? gml::field_text(d->marketing_name) : "");
    return 1;
}
int l_get_architecture(lua_State* L) {
    const Record* d = main_record(L);
    // The short limit is given twice, once for reading the plugin's text and once for pushing it.
    // Both must stay the same constant, or one step would work with a longer limit than the other.
    push_view(L, d ? gml::plugin_text(d->architecture, gml::kShortTextLimit) : "", gml::kShortTextLimit);
    return 1;
}
int l_get_driver(lua_State* L) {
    // Unlike the v2 and v3 entries, this one asks the plugin for a finished text instead of
    // reading the record, hence the local buffer.
    char text[gml::kTextLimit + 1] = {};
    tdn_gml_get_gpu_driver(arg_gpu(L), text);
    return push_values(L, text);
}
int l_get_driver_v2(lua_State* L) {
    const Record* d = main_record(L);
    push_view(L, d ? gml::plugin_text(d->driver_name) : "");
    push_view(L, d ? gml::driver_version_or_text(*d) : "");
    return 2;
}
int l_get_driver_v3(lua_State* L) {
    // The first two results are those of l_get_driver_v2 in the same order, and driver_info
    // follows as a third. A script can thus move from v2 to v3 without reordering its variables.
    const Record* d = main_record(L);
    push_view(L, d ? gml::plugin_text(d->driver_name) : "");
    push_view(L, d ? gml::driver_version_or_text(*d) : "");
    push_view(L, d ? gml::plugin_text(d->driver_info) : "");
    return 3;
}
int l_get_pci_identifiers(lua_State* L) {
    const Record* d = main_record(L);
    // The four zeros stand for the four identifiers below; a fifth identifier would need a fifth
    // zero here.
    if (!d) return push_zeros(L, 4);
    return push_values(L, d->vendor_id, d->device_id, d->subvendor_id, d->subdevice_id);
}
int l_get_revision_id(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->revision_id : 0);
}
int l_get_name_from_device_id(lua_State* L) {
    char name[gml::kTextLimit + 1] = {};
    // No card is involved: the three integers from the script are the lookup key, and the name
    // comes back in the buffer. It stays empty if the call writes nothing.
    tdn_gml_get_gpu_name_from_device_id(name, static_cast<u64>(arg_int(L, 1)),
                                        static_cast<u64>(arg_int(L, 2)), static_cast<u64>(arg_int(L, 3)));
    return push_values(L, name);
}
int l_get_cores(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->cores : 0);
}
int l_get_eus(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->intel_eus : 0u);
}
int l_get_rt_tensor_cores(lua_State* L) {
    const Record* d = main_record(L);
    // Each result has its own test of the record, so both are pushed in either case and their
    // positions do not shift.
    return push_values(L, d ? d->rt_cores : 0, d ? d->tensor_cores : 0);
}
int l_get_config(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->cores : 0, d ? d->tmus : 0, d ? d->rops : 0);
}
int l_get_tdp(lua_State* L) {
    const Record* d = main_record(L);
    // Without a record the result is -1, unlike the core counts, which fall back to 0.
    return push_values(L, d ? d->tdp : -1);
}
int l_get_bus_id(lua_State* L) {
    const Record* d = main_record(L);
    // The cast makes both arms of the conditional signed. Next to an unsigned 64-bit field, a
    // plain -1 would be converted and reach the push as 18446744073709551615.
    return push_values(L, d ? static_cast<i64>(d->bus_id) : -1);
}
int l_get_pci_device_number(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? static_cast<i64>(d->pci_device_number) : -1);
}
int l_get_type(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->gpu_type : 0u);
}
// A key argument is taken only when it is a string or a number.
const char* key_arg(lua_State* L, int index) {
    // lua_type reports a missing argument as LUA_TNONE and an explicit nil as LUA_TNIL. Both, like
    // tables and booleans, end as a null key, which l_get_arch_data and l_is_sensor_available hand
    // on to the plugin interface.
    const int type = lua_type(L, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER ? arg_string(L, index) : nullptr;
}
int l_get_arch_data(lua_State* L) {
    u64 value = 0;
    // A failed lookup gives 0, which a script cannot tell from a stored value of 0.
    if (!tdn_gml_get_gpu_arch_data_u32(arg_gpu(L), key_arg(L, 2), &value)) value = 0;
    return push_values(L, value);
}
int l_get_memory_info(lua_State* L) {
    const Record* d = main_record(L);
    // The count returned by push_values is dropped here because three texts follow: 2 numbers and
    // 3 texts make the 5 returned below.
    push_values(L, d ? d->memory_size : 0, d ? d->memory_bus_width : 0u);
    push_view(L, d ? gml::field_text(d->memory_type) : "");
    push_view(L, d ? gml::plugin_text(d->memory_info_text_a) : "");
    push_view(L, d ? gml::plugin_text(d->memory_info_text_b) : "");
    return 5;
}
int l_get_memory_info_v2(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->memory_size : 0, d ? d->memory_available : 0);
}
int l_get_vram_usage(lua_State* L) {
    u64 total = 0, used = 0;
    // Both figures are cleared together, so a failed call cannot leave a total from one source
    // beside an unset used amount.
    if (!tdn_gml_get_vram_usage(arg_gpu(L), &total, &used)) total = used = 0;
    return push_values(L, total, used);
}
int l_is_sensor_available(lua_State* L) {
    return push_values(L, tdn_gml_is_sensor_available(arg_gpu(L), key_arg(L, 2)));
}
int l_resizable_bar(lua_State* L) {
    const Record* d = main_record(L);
    // The && operators turn a missing record into false, and the flags are read only when there is
    // a record.
    return push_values(L, d && d->resizable_bar_supported, d && d->resizable_bar_enabled);
}
int l_amd_overdrive_version(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->amd_overdrive_version : 0u);
}
int l_amd_ags_info(lua_State* L) {
    const Record* d = main_record(L);
    // One push for each of the five slots, in slot order. The bound and the return value below
    // must stay equal.
    for (int i = 0; i < 5; ++i) push_int(L, d ? d->amd_ags_info[i] : -1);
    return 5;
}
int l_amd_adlx_supported(lua_State* L) {
    const Record* d = main_record(L);
    // The comparison makes the pushed value a plain true or false whatever nonzero number the
    // field holds.
    return push_values(L, d && d->amd_adlx != 0);
}

// Sensors and power.

int l_get_clocks(lua_State* L) {
    const Record* d = main_record(L);
    // The current clocks are sensor entries whose reading sits in value; the base and boost clocks
    // of the next entry are plain fields.
    return push_values(L, d ? d->core_clock.value : 0.0f, d ? d->memory_clock.value : 0.0f);
}
int l_get_base_boost_clocks(lua_State* L) {
    const Record* d = main_record(L);
    // The defaults are floats like the fields below, and there is one for each of the four
    // results.
    if (!d) return push_values(L, 0.0f, 0.0f, 0.0f, 0.0f);
    return push_values(L, d->core_clock_base, d->core_clock_boost, d->memory_clock_base,
                       d->memory_clock_boost);
}
int l_get_clock_voltage_offsets(lua_State* L) {
    const Record* d = main_record(L);
    if (!d) return push_values(L, 0.0f, 0.0f, 0.0f);
    return push_values(L, d->core_clock_offset, d->memory_clock_offset, d->voltage_offset);
}
int l_get_voltage(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->voltage.value : 0.0f);
}
int l_get_usages(lua_State* L) {
    const Record* d = main_record(L);
    // The default is -1.0 and not 0.0, because 0 is a normal reading for an idle card and the
    // script must be able to tell the two apart.
    for (int i = 0; i < 4; ++i) push_number(L, d ? d->usages[i].value : -1.0f);
    return 4;
}
// The temperatures of the record at these indices.
template <int... I>
int push_temperatures(lua_State* L, const Record* d) {
    (push_number(L, d ? d->temperatures[I].value : -1.0f), ...);
    // The fold over the comma operator above runs from left to right, so the results come in the
    // order of the template arguments. For <0, 2, 3, 4> it pushes slots 0, 2, 3 and 4 and returns
    // 4.
    return static_cast<int>(sizeof...(I));
}
// Slot 1 is left out here; scripts get it from the v1 or v2 entry. The index lists fix what each
// result position means, so reordering one changes what existing scripts read.
int l_get_temperatures(lua_State* L) { return push_temperatures<0, 2, 3, 4>(L, main_record(L)); }
int l_get_temperatures_v1(lua_State* L) { return push_temperatures<0, 1>(L, main_record(L)); }
int l_get_temperatures_v2(lua_State* L) {
    const Record* d = main_record(L);
    // The returned 3 is ignored because one more push follows, which makes the 4 returned below.
    push_temperatures<0, 1, 2>(L, d);
    // Slot 8 is read only for AMD cards. On a card of another vendor the fourth result is -1.0,
    // the same as without a record, so the number of results does not depend on the vendor.
    push_number(L, d && d->vendor_id == tdc::kGpuVendorAmd ? d->temperatures[8].value : -1.0f);
    return 4;
}
int l_amd_temperatures_rdna(lua_State* L) { return push_temperatures<0, 2, 5>(L, main_record(L)); }
// Together with the entry above this covers slots 0, 2, 5, 6 and 7, split over two script
// functions.
int l_amd_temperatures2_rdna(lua_State* L) { return push_temperatures<6, 7>(L, main_record(L)); }
int l_amd_power_rdna(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->amd_power[0].value : -1.0f, d ? d->amd_power[1].value : -1.0f);
}
int l_amd_power2_rdna(lua_State* L) {
    const Record* d = main_record(L);
    // The first two results equal those of l_amd_power_rdna; slot 2 is the addition.
    for (int i = 0; i < 3; ++i) push_number(L, d ? d->amd_power[i].value : -1.0f);
    return 3;
}
int l_get_num_fans(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->fan_count : 0);
}
// Fan `fan` of the record when it has one, else -1.0 twice.
int push_fan(lua_State* L, const Record* d, u64 fan) {
    // The order of the tests matters: the record is checked before its fan pointer, and the index
    // before the array is read. With fan_count 2, fans 0 and 1 are read and fan 2 gives the
    // defaults.
    if (!d || !d->fans || fan >= d->fan_count) return push_values(L, -1.0f, -1.0f);
    return push_values(L, d->fans[fan].speed_percent.value, d->fans[fan].speed_rpm.value);
}
int l_get_fan_speed(lua_State* L) { return push_fan(L, main_record(L), 0); }
// Fans are counted from 0, not from 1 as is usual in Lua. A negative number wraps to a huge
// unsigned one, so the single upper bound test in push_fan rejects it too.
int l_get_fan_speed_v2(lua_State* L) { return push_fan(L, main_record(L), static_cast<u64>(arg_int(L, 2))); }
int l_power_current(lua_State* L) {
    const Record* d = main_record(L);
    // The v2 entry below differs only in its first result, which is power_value_v2 instead of the
    // sensor reading; the second is power_value in both.
    return push_values(L, d ? d->power.value : -1.0f, d ? d->power_value : -1.0f);
}
int l_power_current_v2(lua_State* L) {
    const Record* d = main_record(L);
    return push_values(L, d ? d->power_value_v2 : -1.0f, d ? d->power_value : -1.0f);
}
int l_power_min_max_default(lua_State* L) {
    const Record* d = main_record(L);
    // Six defaults match the three pairs below. Each pair has the percentage first and the plain
    // figure second, in the order minimum, maximum, default.
    if (!d) return push_values(L, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f);
    return push_values(L, d->power_min_percent, d->power_min, d->power_max_percent, d->power_max,
                       d->power_default_percent, d->power_default);
}
int l_power_limit(lua_State* L) {
    const Record* d = main_record(L);
    // The plain figure goes out as stored. The NVML entries divide theirs by 1000 because that
    // list holds milliwatts.
    return push_values(L, d ? d->power_limit_percent : -1.0f, d ? d->power_limit : -1.0f);
}
int l_get_limiting_policy(lua_State* L) {
    const Record* d = main_record(L);
    const u64 which = static_cast<u64>(arg_int(L, 2));
    // The name lookup doubles as the range check: limiting_policies is indexed only after a name
    // was found. A name must therefore exist only for indexes inside that array.
    const char* name = gml::limiting_policy_name(which);
    if (!d || !name) return push_values(L, 0, "");
    return push_values(L, d->limiting_policies[which], name);
}
int l_get_all_limiting_policies(lua_State* L) {
    const Record* d = main_record(L);
    // The position of a result is its policy index plus one: result 1 is the policy that
    // l_get_limiting_policy returns for index 0. Loop bound and return value share one constant,
    // so they cannot drift apart.
    for (u64 i = 0; i < gml::kLimitingPolicyCount; ++i) push_int(L, d ? d->limiting_policies[i] : 0);
    return static_cast<int>(gml::kLimitingPolicyCount);
}

// Several names share one function, so a change to it shows under each of them: get_device_id
// returns all four PCI identifiers, and most _nv names have an nvml_ twin. The pair of nulls marks
// the end, as in Lua's own registration arrays, so new entries belong before it.
const tdn::lua::LibEntry entries[] = {
    {"geforce_logo_is_illumination_supported", l_logo_is_supported},
    {"geforce_logo_set_illumination", l_logo_set},
    {"geforce_logo_get_illumination", l_logo_get},
    {"get_all_limiting_policies", l_get_all_limiting_policies},
    {"get_base_boost_clocks", l_get_base_boost_clocks},
    {"get_clocks", l_get_clocks},
    {"get_clock_voltage_offsets", l_get_clock_voltage_offsets},
    {"get_fan_speed", l_get_fan_speed},
    {"get_num_fans", l_get_num_fans},
    {"get_fan_speed_v2", l_get_fan_speed_v2},
    {"get_gpu_codename", l_get_codename},
    {"get_gpu_cores", l_get_cores},
    {"get_gpu_eus", l_get_eus},
    {"get_gpu_rt_tensor_cores", l_get_rt_tensor_cores},
    {"get_gpu_config", l_get_config},
    {"get_gpu_arch_data", l_get_arch_data},
    {"get_memory_info", l_get_memory_info},
    {"get_memory_info_v2", l_get_memory_info_v2},
    {"get_vram_usage", l_get_vram_usage},
    {"get_gpu_driver", l_get_driver},
    {"get_gpu_driver_v2", l_get_driver_v2},
    {"get_gpu_driver_v3", l_get_driver_v3},
    {"get_gpu_bios", l_get_bios},
    {"get_gpu_fullname", l_get_fullname},
    {"get_gpu_name", l_get_fullname},
    {"get_gpu_commercial_name", l_get_commercial_name},
    {"get_gpu_voltage", l_get_voltage},
    {"get_limiting_policy", l_get_limiting_policy},
    {"get_num_gpus", l_get_num_gpus},
    {"get_pci_identifiers", l_get_pci_identifiers},
    {"get_device_id", l_get_pci_identifiers},
    {"get_revision_id", l_get_revision_id},
    {"get_temperatures", l_get_temperatures},
    {"get_gpu_temperatures_v1", l_get_temperatures_v1},
    {"get_gpu_temperatures_v2", l_get_temperatures_v2},
    {"get_usages", l_get_usages},
    {"get_gpu_bus_id", l_get_bus_id},
    {"get_gpu_pci_device_number", l_get_pci_device_number},
    {"get_gpu_tdp", l_get_tdp},
    {"get_gpu_type", l_get_type},
    {"get_gpu_name_from_device_id", l_get_name_from_device_id},
    {"is_sensor_available", l_is_sensor_available},
    {"gpu_power_get_current_value", l_power_current},
    {"gpu_power_get_current_value_v2", l_power_current_v2},
    {"get_current_power_percents", l_power_current},
    {"gpu_power_get_min_max_default_values", l_power_min_max_default},
    {"get_power_limits_percents", l_power_min_max_default},
    {"gpu_power_get_power_limit", l_power_limit},
    {"get_power_limit_percents", l_power_limit},
    {"gpu_power_set_power_limit", l_set_power_limit},
    {"reset_gpus_sensors", l_reset_sensors},
    {"update", l_update},
    {"update_v2", l_update_v2},
    {"update_nvml", l_nvml_update},
    {"amd_get_overdrive_version", l_amd_overdrive_version},
    {"amd_get_temperatures_rdna", l_amd_temperatures_rdna},
    {"amd_get_temperatures2_rdna", l_amd_temperatures2_rdna},
    {"amd_get_power_rdna", l_amd_power_rdna},
    {"amd_get_power2_rdna", l_amd_power2_rdna},
    {"amd_ags_get_gpu_info", l_amd_ags_info},
    {"amd_adlx_supported", l_amd_adlx_supported},
    {"get_gpu_architecture", l_get_architecture},
    {"resizable_bar_get_info", l_resizable_bar},
    {"get_bus_id_nv", l_nvml_bus_id},
    {"get_cuda_compute_capability_nv", l_nvml_cuda_compute_capability},
    {"get_core_temperature_nv", l_nvml_core_temperature},
    {"get_core_temperature_thresholds_nv", l_nvml_temperature_thresholds},
    {"get_max_clock_speeds_nv", l_nvml_max_clock_speeds},
    {"get_current_clock_speeds_nv", l_nvml_current_clock_speeds},
    {"get_current_power_watts_nv", l_nvml_current_power},
    {"get_power_limit_watts_nv", l_nvml_enforced_power_limit},
    {"get_power_management_limits_watts_nv", l_nvml_power_management_limits},
    {"get_power_limits_watts_nv", l_nvml_power_management_limits},
    {"get_pcie_throughput_nv", l_nvml_pcie_throughput},
    {"get_clocks_throttle_reason_nv", l_nvml_clocks_throttle_reason},
    {"get_utilization_nv", l_nvml_utilization},
    {"update_process_utilization_nv", l_nvml_update_process_utilization},
    {"get_process_count_nv", l_nvml_process_count},
    {"get_process_info_nv", l_nvml_process_info},
    {"get_cpu_name", l_get_cpu_name},
    {"get_cpu_mem_size", l_get_cpu_mem_size},
    {"get_cpu_logical_cores", l_get_logical_cores},
    {"get_cpu_physical_cores", l_get_physical_cores},
    {"get_os_name", l_get_os_name},
    {"start_update_thread", l_start_update_thread},
    {"stop_update_thread", l_stop_update_thread},
    {tdn::lua::stop_dump_name, tdn::lua::stop_dump},
    {"nvml_update", l_nvml_update},
    {"nvml_get_num_gpus", l_nvml_num_gpus},
    {"nvml_get_gpu_name", l_nvml_name},
    {"nvml_get_gpu_device_id", l_nvml_device_id},
    {"nvml_get_gpu_bus_id", l_nvml_bus_id},
    {"nvml_get_gpu_cuda_compute_capability", l_nvml_cuda_compute_capability},
    {"nvml_get_gpu_core_temperature", l_nvml_core_temperature},
    {"nvml_get_gpu_temperature_thresholds", l_nvml_temperature_thresholds},
    {"nvml_get_gpu_fan_speed", l_nvml_fan_speed},
    {"nvml_get_gpu_max_clock_speeds", l_nvml_max_clock_speeds},
    {"nvml_get_gpu_current_clock_speeds", l_nvml_current_clock_speeds},
    {"nvml_get_gpu_current_power", l_nvml_current_power},
    {"nvml_get_gpu_enforced_power_limit", l_nvml_enforced_power_limit},
    {"nvml_get_gpu_power_management_limits", l_nvml_power_management_limits},
    {"nvml_get_gpu_pcie_throughput", l_nvml_pcie_throughput},
    {"nvml_get_gpu_clocks_throttle_reason", l_nvml_clocks_throttle_reason},
    {"nvml_get_gpu_utilization", l_nvml_utilization},
    {"nvml_update_process_utilization", l_nvml_update_process_utilization},
    {"nvml_get_gpu_process_count", l_nvml_process_count},
    {"nvml_get_gpu_process_info", l_nvml_process_info},
    {nullptr, nullptr},
};

}  // namespace

// Despite the luaopen_ name this is not a lua_CFunction: it takes a prefix and returns a bool, so
// it has to be called directly and cannot be passed to luaL_requiref.
bool luaopen_td_gml(lua_State* L, const char* prefix) {
    return tdn::lua::register_lua_lib(L, prefix, "gml", entries);
}
