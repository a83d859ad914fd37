#pragma once
// The names under which a host registers plugin files (AppEngine::register_plugin_filename), one
// per plugin kind, case-sensitive, in the engine's record order.

#include <array>

namespace tdn {

inline constexpr std::array<const char*, 25> kPluginKindNames = {
    "OpenCL",         "PhysX3",      "PhysX4",      "PhysX5",          "FFmpeg",     "GpuMonitor", "FMOD",
    "DemoLib",        "AntTweakBar", "LeapMotion",  "ArtifactScanner", "FreeTypeGL", "Spout",      "heman",
    "LogitechLedSdk", "OpenVR",      "AsusAuraSdk", "ImageMagick",     "Bullet3",    "CUDA",       "FleX",
    "FreeImage",      "Assimp",      "FBX",         "Box2D",
};

}  // namespace tdn
