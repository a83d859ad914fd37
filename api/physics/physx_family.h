#pragma once
// The PhysX kinds' traits (tdc/physx_family.h) with what the engine side adds: the plugin kind
// each reaches and its getter.

#include "engine/plugins.h"
#include "tdc/physx_family.h"

namespace tdn::physx {

using tdc::physx::PhysX3Traits;
using tdc::physx::PhysX4Traits;
using tdc::physx::PhysX5Traits;
using tdc::physx::StartForm;

template <class T>
inline constexpr PluginKind kind_of = T::number == 3   ? PluginKind::PhysX3
                                      : T::number == 4 ? PluginKind::PhysX4
                                                       : PluginKind::PhysX5;

// The kind's getter, through which every loading export goes.
template <class T>
inline constexpr tdc::Plugin* (*getter_of)() = T::number == 3   ? get_physx3_plugin
                                               : T::number == 4 ? get_physx4_plugin
                                                                : get_physx5_plugin;

}  // namespace tdn::physx
