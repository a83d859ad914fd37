#pragma once
// What every network test shares: the loopback seam on, the engine's own version-check server
// unset, no server in the environment, and the traces written meanwhile.

#include <gtest/gtest.h>

#include <cstdlib>

#include "api/utils/data/version_check.h"
#include "engine/failure_trace.h"
#include "fakes/captured_traces.h"
#include "fixtures/loopback_http_server.h"
#include "os/socket.h"

namespace network_test {

using namespace loopback_test;

class NetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        os::set_loopback_only(true);
        ::unsetenv(tdn::kVersionCheckServerVariable);
        tdn::version_check_server_reset();
        tdn::failure_traces_reset();
    }
    void TearDown() override {
        tdn::version_check_server_reset();
        tdn::failure_traces_reset();
    }
    test_fakes::CapturedTraces traces;
};

// A reply of fixed bytes.
inline LoopbackHttpServer::Answer answering(std::string reply) {
    return [reply](const std::string&) { return Reply{bytes(reply)}; };
}

}  // namespace network_test
