#pragma once
// The exported audio family: sounds played by the plugin of kind "FMOD" (tdc/audio_plugin.h says
// what the engine's own plugin file accepts). Sounds are int ids that the plugin makes; one playing
// instance of a sound is the 64-bit playback handle that tdn_audio_sound_play writes. The engine
// keeps neither and passes both on as given.
//
// The five creators obtain the plugin on first use, loading the file registered for "FMOD"; a
// failed load is tried again on the next creator. Every other function reads the loaded plugin
// only: until a creator has loaded it, each answers false and calls nothing. A creator writes the
// id that the plugin answers, 0 and below included, and answers true only for an id greater than 0;
// a null id answers false before the plugin is called. `flag` (not 0) asks for a streamed sound.

#include "tdn/export.h"

// The plugin's update (it feeds streamed sounds); its answer.
TDN_API bool tdn_audio_update();

// A sound file: the name as given when absolute_path is not 0, else the demo directory joined with it.
TDN_API bool tdn_audio_sound_create(const char* file, int absolute_path, int flag, int* id);
// The entry of the demo's zip sources (the zip file named, which may be null, then the demo's own);
// a missing or empty entry answers false without the plugin's creator being called.
TDN_API bool tdn_audio_sound_create_from_zip(const char* zip_file, const char* entry, int flag, int* id);
// The caller's bytes, which stay the caller's.
TDN_API bool tdn_audio_sound_create_from_buffer(unsigned char* data, unsigned long long size, int flag,
                                                int* id);
// The blob in a column of the current row of a tdc::sqlite3db database; a NULL or empty one answers
// false.
TDN_API bool tdn_audio_sound_create_from_sqlite3_blob(int database, int column, int flag, int* id);
// A generated sound: the six integers and two floats go into tdc::AudioData fields 2, 1, 0, 3, 13,
// 16 and 15, 14 (in argument order: duration in ms, channels, rate, waveform, loop, seed; frequency,
// amplitude).
TDN_API bool tdn_audio_sound_create_v2(int duration_ms, int channels, int sample_rate, int waveform, int loop,
                                       int seed, float frequency, float amplitude, int* id);
// The same eight values copied over the sound's own record, read at its next play; false when the
// plugin holds no record for the sound.
TDN_API bool tdn_audio_sound_update_audio_data_params(int sound, int duration_ms, int channels,
                                                      int sample_rate, int waveform, int loop, int seed,
                                                      float frequency, float amplitude);
// True once the plugin was called.
TDN_API bool tdn_audio_sound_kill(int sound);
// The plugin's open state into *state (a null state answers false) and its second value into *value.
TDN_API bool tdn_audio_sound_get_open_state(int sound, int* state, unsigned int* value);

// The plugin's answers.
TDN_API bool tdn_audio_sound_play(int sound, unsigned long long* handle);
// True once the plugin was called (a null `playing` answers false), its answer in *playing.
TDN_API bool tdn_audio_sound_is_playing(int sound, bool* playing, unsigned long long handle);
TDN_API bool tdn_audio_sound_set_loop_state(int sound, bool loop);
TDN_API bool tdn_audio_sound_set_volume(int sound, float volume, unsigned long long handle);
TDN_API bool tdn_audio_sound_get_volume(int sound, float* volume, unsigned long long handle);
TDN_API bool tdn_audio_sound_set_paused(int sound, bool paused, unsigned long long handle);
TDN_API bool tdn_audio_sound_get_duration_ms(int sound, unsigned int* ms);
TDN_API bool tdn_audio_sound_get_position_ms(int sound, unsigned int* ms, unsigned long long handle);
TDN_API bool tdn_audio_sound_spectrum_read(int sound, unsigned long long handle, const char* option);
TDN_API bool tdn_audio_sound_spectrum_get_num_values(int sound, unsigned long long* count,
                                                     unsigned long long handle);
TDN_API bool tdn_audio_sound_spectrum_get_value(int sound, unsigned long long index, float* value,
                                                unsigned long long handle);
