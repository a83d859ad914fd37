#pragma once
// A started engine with one window and its Lua master state (app/app_fixture.h), with the failure
// traces' repeat memory emptied, so that each case of a table traces afresh.

#include "app/app_fixture.h"
#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"

namespace shared_data_test {

class SharedDataTest : public app_test::AppEngineTest {
protected:
    void SetUp() override {
        tdn::failure_traces_reset();
        AppEngineTest::SetUp();
    }
    void TearDown() override {
        AppEngineTest::TearDown();
        tdn::failure_traces_reset();
    }
};

}  // namespace shared_data_test
