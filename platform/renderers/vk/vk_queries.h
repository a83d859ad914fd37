#pragma once
// Queries and GPU timers of the Vulkan renderer: each query is a pool of its own on the device,
// reset from the host when it starts, begun and ended (or timestamped) in the command buffer that
// draws record into, and read without waiting.

#include <map>
#include <memory>
#include <mutex>

#include "vk_device.h"

namespace tdc {

class VkRetireList;

struct VkQueryObject {
    std::shared_ptr<VkSharedDevice> device;  // of the pool
    VkQueryPool pool = VK_NULL_HANDLE;
    VkQueryType type = VK_QUERY_TYPE_MAX_ENUM;
    VkQueryPipelineStatisticFlags statistics = 0;
    u32 count = 0;         // queries in the pool: 2 for a pair of timestamps
    bool open = false;     // started and not yet stopped
    bool ended = false;    // stopped since it last started: there is a result to wait for
    bool elapsed = false;  // a pair of timestamps
};

class VkQueries {
public:
    VkQueries() = default;
    ~VkQueries();
    VkQueries(const VkQueries&) = delete;
    VkQueries& operator=(const VkQueries&) = delete;

    // Ids from 1; a new query has no pool until it starts.
    u32 create();
    // The pool goes once no command buffer that recorded it may still run.
    void kill(u32 id, VkRetireList& retire);
    // Under `mutex`: the query of the id, or null.
    VkQueryObject* get(u32 id);
    // Gives the query a reset pool of that shape on the device (a fresh one while a command buffer
    // that recorded the old one may still run); false with a trace.
    static bool prepare(VkQueryObject& q, const std::shared_ptr<VkSharedDevice>& device, VkQueryType type,
                        VkQueryPipelineStatisticFlags statistics, u32 count, VkRetireList& retire);
    // Its results when every query of its pool has one: the value, or for a pair of timestamps the
    // nanoseconds between them. Does not wait.
    static bool read(const VkQueryObject& q, u64* value);

    std::mutex mutex;

private:
    std::map<u32, std::unique_ptr<VkQueryObject>> queries_;
    u32 next_ = 1;
};

}  // namespace tdc
