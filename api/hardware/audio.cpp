// The exported audio family: each function obtains the plugin (loading it, or from the cache only),
// builds the path, bytes or record a creator needs, and forwards to one operation of
// tdc::FmodPlugin.

#include "tdn/audio.h"

#include <vector>

#include "api/gpu/texture_create.h"
#include "api/physics/plugin_access.h"
#include "scripting/demo_sources.h"
#include "tdc/audio_data.h"
#include "tdc/audio_plugin.h"
#include "tdc/sqlite3db.h"

namespace {

using tdc::FmodPlugin;
using tdn::CallSite;

// The creators use this one, so the first sound made loads the plugin.
FmodPlugin* loaded(const CallSite& site = CallSite::current()) {
    return tdn::loading<FmodPlugin>(tdn::PluginKind::FMOD, site);
}
// Never loads: updates, playback and queries answer false until something has loaded the plugin.
FmodPlugin* cached(const CallSite& site = CallSite::current()) {
    return tdn::cached<FmodPlugin>(tdn::PluginKind::FMOD, "a sound creator", site);
}

// Creators must pass this check before they reach created, which writes through the pointer
// without testing it.
bool has_out(const void* out, const char* what, const CallSite& site = CallSite::current()) {
    return out || tdn::fail_at(site, "no out-pointer for the %s", what);
}

// A creator writes whatever id the plugin made and answers true only for a real one.
bool created(int made, int* id, const CallSite& site = CallSite::current()) {
    *id = made;
    // The plugin's answer is stored before it is judged, so a failed call still changes the
    // caller's id. An answer of 0 leaves 0 there and returns false.
    return made > 0 || tdn::fail_at(site, "the plugin made no sound (it answered %d)", made);
}

// The eight values by field position, every other field as constructed.
void fill(tdc::AudioData& data, int i1, int i2, int i3, int i4, int i5, int i6, float f1, float f2) {
    // The parameters do not follow field order. The first three integers are reversed and the two
    // floats are swapped: with i1 = 7 and i3 = 9, field 0 gets 9 and field 2 gets 7. Reordering
    // the parameters to look tidy would change the record.
    data.set_field(0, i3);
    data.set_field(1, i2);
    data.set_field(2, i1);
    data.set_field(3, i4);
    data.set_field(13, i5);
    data.set_field(14, f2);
    data.set_field(15, f1);
    data.set_field(16, i6);
}

}  // namespace

bool tdn_audio_update() {
    FmodPlugin* p = cached();
    // The plugin's own answer is returned, so false can mean either no loaded plugin or a failed
    // update.
    return p && p->update();
}

bool tdn_audio_sound_create(const char* file, int absolute_path, int flag, int* id) {
    // The arguments are checked before the plugin is obtained, so a call without a file name or an
    // out-pointer does not load it.
    if (!file) return TDN_FAIL("no sound file name");
    if (!has_out(id, "sound id")) return false;
    FmodPlugin* p = loaded();
    if (!p) return false;
    // The path must stay a named string until the plugin call is over, because c_str points into
    // it. Any non-zero absolute_path counts as true.
    const std::string path = tdn::texture_path(tdn::engine_kernel(), file, absolute_path != 0);
    return created(p->sound_create(path.c_str(), flag != 0), id);
}

bool tdn_audio_sound_create_from_zip(const char* zip_file, const char* entry, int flag, int* id) {
    if (!entry) return TDN_FAIL("no zip entry name");
    if (!has_out(id, "sound id")) return false;
    FmodPlugin* p = loaded();
    if (!p) return false;
    tdn::u64 size = 0;
    // `bytes` owns the unpacked entry and lives until the function returns, so the pointer given
    // to the plugin holds for the whole call. An entry without bytes is treated as missing.
    const tdc::utils::ZipBlock bytes = tdn::demo_read_entry(tdn::engine_kernel(), zip_file, entry, &size);
    if (!bytes) return TDN_FAIL("no entry %s with bytes in the demo's zip sources", entry);
    return created(p->sound_create_from_buffer(bytes.get(), size, flag != 0), id);
}

bool tdn_audio_sound_create_from_buffer(unsigned char* data, unsigned long long size, int flag, int* id) {
    FmodPlugin* p = loaded();
    if (!p) return false;
    // The plugin is obtained first here, so even a call without bytes can load it.
    if (!data || size == 0) return TDN_FAIL("no bytes");
    if (!has_out(id, "sound id")) return false;
    return created(p->sound_create_from_buffer(data, size, flag != 0), id);
}

bool tdn_audio_sound_create_from_sqlite3_blob(int database, int column, int flag, int* id) {
    FmodPlugin* p = loaded();
    if (!p || !has_out(id, "sound id")) return false;
    const tdn::u8* blob = nullptr;
    tdn::u64 size = 0;
    // A failed read, a null pointer and a zero length all count as no blob, so the copy below has
    // at least one byte.
    if (!tdc::sqlite3db::column_get_blob(database, column, &blob, &size) || !blob || size == 0)
        return TDN_FAIL("no blob in column %d of database %d", column, database);
    // A copy: the database's bytes live only until its next step.
    const std::vector<tdn::u8> copy(blob, blob + size);
    return created(p->sound_create_from_buffer(copy.data(), copy.size(), flag != 0), id);
}

bool tdn_audio_sound_create_v2(int i1, int i2, int i3, int i4, int i5, int i6, float f1, float f2, int* id) {
    FmodPlugin* p = loaded();
    if (!p || !has_out(id, "sound id")) return false;
    // The record lives on this stack frame and is passed by address. Fields that fill does not set
    // keep the values of the constructor.
    tdc::AudioData data;
    fill(data, i1, i2, i3, i4, i5, i6, f1, f2);
    return created(p->sound_create_v2(&data), id);
}

bool tdn_audio_sound_update_audio_data_params(int sound, int i1, int i2, int i3, int i4, int i5, int i6,
                                              float f1, float f2) {
    FmodPlugin* p = cached();
    if (!p) return false;
    // The record stays the plugin's and is changed in place through copy_from; it must not be
    // deleted here.
    tdc::AudioData* record = p->sound_get_audio_data(sound);
    if (!record) return TDN_FAIL("the plugin holds no audio data for sound %d", sound);
    // A fresh record is filled and then copied over. Whatever copy_from takes beyond the eight
    // values therefore comes from construction, not from the sound's earlier settings.
    tdc::AudioData data;
    fill(data, i1, i2, i3, i4, i5, i6, f1, f2);
    record->copy_from(data);
    return true;
}

bool tdn_audio_sound_kill(int sound) {
    FmodPlugin* p = cached();
    // The comma drops whatever sound_kill does with the id, so true means only that the plugin was
    // there, not that the sound existed.
    return p && (p->sound_kill(sound), true);
}

bool tdn_audio_sound_get_open_state(int sound, int* state, unsigned int* value) {
    FmodPlugin* p = cached();
    // Only `state` is required. `value` goes to the plugin as the caller gave it.
    if (!p || !has_out(state, "open state")) return false;
    *state = p->sound_get_open_state(sound, value);
    return true;
}

bool tdn_audio_sound_play(int sound, unsigned long long* handle) {
    FmodPlugin* p = cached();
    return p && p->sound_play(sound, handle);
}

bool tdn_audio_sound_is_playing(int sound, bool* playing, unsigned long long handle) {
    FmodPlugin* p = cached();
    // The return value tells whether the question could be asked, and `*playing` holds the answer.
    // A silent sound gives true with `*playing` false.
    if (!p || !has_out(playing, "playing state")) return false;
    *playing = p->sound_is_playing(sound, handle);
    return true;
}

bool tdn_audio_sound_set_loop_state(int sound, bool loop) {
    FmodPlugin* p = cached();
    // The loop state is set by sound id alone, whereas volume and pause also take a handle.
    return p && p->sound_set_loop_state(sound, loop);
}

bool tdn_audio_sound_set_volume(int sound, float volume, unsigned long long handle) {
    FmodPlugin* p = cached();
    return p && p->sound_set_volume(sound, volume, handle);
}

bool tdn_audio_sound_get_volume(int sound, float* volume, unsigned long long handle) {
    FmodPlugin* p = cached();
    // The out-pointer goes straight to the plugin without has_out, and the plugin's answer decides
    // success. Duration, position and the spectrum values work the same way.
    return p && p->sound_get_volume(sound, volume, handle);
}

bool tdn_audio_sound_set_paused(int sound, bool paused, unsigned long long handle) {
    FmodPlugin* p = cached();
    return p && p->sound_set_paused(sound, paused, handle);
}

bool tdn_audio_sound_get_duration_ms(int sound, unsigned int* ms) {
    FmodPlugin* p = cached();
    return p && p->sound_get_duration_ms(sound, ms);
}

bool tdn_audio_sound_get_position_ms(int sound, unsigned int* ms, unsigned long long handle) {
    FmodPlugin* p = cached();
    return p && p->sound_get_position_ms(sound, ms, handle);
}

bool tdn_audio_sound_spectrum_read(int sound, unsigned long long handle, const char* option) {
    FmodPlugin* p = cached();
    // The option text is passed on as given. The two spectrum getters below read by the same sound
    // and handle, so a caller should use one pair throughout.
    return p && p->sound_spectrum_read(sound, handle, option);
}

bool tdn_audio_sound_spectrum_get_num_values(int sound, unsigned long long* count,
                                             unsigned long long handle) {
    FmodPlugin* p = cached();
    return p && p->sound_spectrum_get_num_values(sound, count, handle);
}

bool tdn_audio_sound_spectrum_get_value(int sound, unsigned long long index, float* value,
                                        unsigned long long handle) {
    FmodPlugin* p = cached();
    return p && p->sound_spectrum_get_value(sound, index, value, handle);
}
