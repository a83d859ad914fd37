#pragma once
// A started engine with the recording PhysX 5 fake offered in process as "PhysX5.so" and
// registered for its kind.

#include "fakes/physx_fake_test.h"
#include "fakes/recording_plugin.h"
#include "tdc/physx_plugins.h"
#include "tdn/physx5.h"

TDN_RECORDING_PLUGIN_OF(PhysX5)

namespace physx5_test {

using FakePhysX5 = test_fakes::RecordingPlugin<tdc::PhysX5Plugin>;
using FakeTest = test_fakes::PhysXFakeTest<tdc::PhysX5Plugin>;

}  // namespace physx5_test
