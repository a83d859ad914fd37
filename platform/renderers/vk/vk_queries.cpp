// Queries and GPU timers of the Vulkan renderer, by their OpenGL names: occlusion queries for the
// two samples names, pipeline statistics of input-assembly primitives for the primitives
// generated, and a pair of timestamps for the elapsed time and for timers.

#include "vk_queries.h"

#include <cmath>
#include <cstring>

#include "tdc/log.h"
#include "vk_renderer.h"
#include "vk_retire.h"

namespace tdc {

namespace {

// Does nothing without a device or a pool, so a query that never started can be passed as it is.
void destroy_pool(const std::shared_ptr<VkSharedDevice>& device, VkQueryPool pool) {
    if (device && pool) device->fn().vkDestroyQueryPool(device->handle(), pool, nullptr);
}

// Hands the pool to the retire list and leaves the query without one. The callback holds its own
// copies of the device pointer and the handle: it does not need the query object, which may be
// erased first, and it keeps the device alive until the pool is destroyed.
void retire_pool(VkQueryObject& q, VkRetireList& retire) {
    if (!q.pool) return;
    retire.retire(vk_object_key(q.pool), [device = q.device, pool = q.pool] { destroy_pool(device, pool); });
    q.pool = VK_NULL_HANDLE;
}

// What a query name means on Vulkan. `statistics` is non-zero only for the pipeline-statistics
// type, and query_record relies on that to decide whether a device feature is needed.
struct QueryKind {
    const char* name;
    VkQueryType type;
    VkQueryPipelineStatisticFlags statistics;
};
// The two samples names share one type and differ only in the precise flag chosen in query_record.
constexpr QueryKind kKinds[] = {
    {"GL_SAMPLES_PASSED", VK_QUERY_TYPE_OCCLUSION, 0},
    {"GL_ANY_SAMPLES_PASSED", VK_QUERY_TYPE_OCCLUSION, 0},
    {"GL_PRIMITIVES_GENERATED", VK_QUERY_TYPE_PIPELINE_STATISTICS,
     VK_QUERY_PIPELINE_STATISTIC_INPUT_ASSEMBLY_PRIMITIVES_BIT},
    {"GL_TIME_ELAPSED", VK_QUERY_TYPE_TIMESTAMP, 0},
};

// A null name matches nothing and is traced like an unknown one. The result points into the
// constant table, so it stays valid.
const QueryKind* kind_of(const char* name, const char* operation) {
    for (const QueryKind& k : kKinds)
        if (name && std::strcmp(k.name, name) == 0) return &k;
    LogMgr::get().tracef_warning("Vulkan renderer: %s: \"%s\" is no query type", operation,
                                 name ? name : "(null)");
    return nullptr;
}

// Nanoseconds per timestamp tick of the device.
f64 tick_ns(const VkSharedDevice& device) {
    for (const VkLimitEntry& e : device.gpu().limits)
        if (std::strcmp(e.name, "timestampPeriod") == 0) return e.f[0];
    // Without that entry a tick counts as one nanosecond.
    return 1.0;
}

}  // namespace

// Destroys the pools at once, without a retire list, so the GPU must be done with them by now.
VkQueries::~VkQueries() {
    for (auto& [id, q] : queries_) destroy_pool(q->device, q->pool);
}

// Ids count up and are not handed out again after a kill. The first is 1, which lets
// gpu_timer_start return 0 for failure.
u32 VkQueries::create() {
    std::lock_guard lock(mutex);
    const u32 id = next_++;
    queries_[id] = std::make_unique<VkQueryObject>();
    return id;
}

void VkQueries::kill(u32 id, VkRetireList& retire) {
    std::lock_guard lock(mutex);
    auto it = queries_.find(id);
    if (it == queries_.end()) return;
    retire_pool(*it->second, retire);
    queries_.erase(it);
}

// The caller must keep holding `mutex` for as long as it uses the pointer, because kill destroys
// the object.
VkQueryObject* VkQueries::get(u32 id) {
    auto it = queries_.find(id);
    return it == queries_.end() ? nullptr : it->second.get();
}

bool VkQueries::prepare(VkQueryObject& q, const std::shared_ptr<VkSharedDevice>& device, VkQueryType type,
                        VkQueryPipelineStatisticFlags statistics, u32 count, VkRetireList& retire) {
    // A pool that a command buffer may still write is not reset under it: the query takes a fresh one.
    if (q.pool && (q.device != device || q.type != type || q.statistics != statistics || q.count != count ||
                   !retire.users(vk_object_key(q.pool)).empty()))
        retire_pool(q, retire);
    if (!q.pool) {
        VkQueryPoolCreateInfo info{VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
        info.queryType = type;
        info.queryCount = count;
        info.pipelineStatistics = statistics;
        if (device->fn().vkCreateQueryPool(device->handle(), &info, nullptr, &q.pool) != VK_SUCCESS) {
            LogMgr::get().tracef_warning("Vulkan renderer: no query pool could be made");
            // Keeps the handle null after a failure, which is how the other methods see that there
            // is no pool.
            q.pool = VK_NULL_HANDLE;
            return false;
        }
        q.device = device;
        q.type = type;
        q.statistics = statistics;
        q.count = count;
    }
    // Runs for new pools too: Vulkan requires a query to be reset before its first use. Resetting
    // from the host needs no command buffer.
    device->fn().vkResetQueryPool(device->handle(), q.pool, 0, count);
    return true;
}

// Returns false until the query has been stopped and the GPU has written every result; `*value` is
// then left alone.
bool VkQueries::read(const VkQueryObject& q, u64* value) {
    if (!q.pool || !q.ended) return false;
    // Each query takes 16 bytes, its value and then its availability. One query fills data[0] and
    // data[1]; a pair of timestamps also fills data[2] and data[3].
    u64 data[4] = {};  // value and availability of each query
    const VkResult r = q.device->fn().vkGetQueryPoolResults(
        q.device->handle(), q.pool, 0, q.count, sizeof(data), data, 2 * sizeof(u64),
        VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WITH_AVAILABILITY_BIT);
    if (r != VK_SUCCESS || !data[1] || (q.count == 2 && !data[3])) return false;
    if (!q.elapsed) {
        *value = data[0];
        return true;
    }
    // An end that is not later than the start gives 0 instead of wrapping round to a huge number.
    // With 2.5 ns a tick, stamps of 100 and 500 make 400 ticks, or 1000 ns.
    const u64 ticks = data[2] > data[0] ? data[2] - data[0] : 0;
    *value = static_cast<u64>(std::llround(static_cast<f64>(ticks) * tick_ns(*q.device)));
    return true;
}

// ---- The renderer's operations ----

bool VkRenderer::query_record(u32 id, const char* type, bool start, const char* operation) {
    // Start and stop share this path, so both find their command buffer the same way and both
    // leave the scene pass first.
    const QueryKind* k = kind_of(type, operation);
    if (!k) return false;
    VkRecording* rec = nullptr;
    const VkCommandBuffer cb = recording_target(nullptr, operation, &rec);
    if (!cb) return false;
    // A query is begun and ended outside the scene draws' pass, which then lies wholly inside it.
    end_scene_pass(cb, *rec);
    const std::shared_ptr<VkSharedDevice> d = device();
    // Held to the end of the call, because `q` is a plain pointer that a kill on another thread
    // would destroy.
    std::lock_guard lock(queries_.mutex);
    VkQueryObject* q = queries_.get(id);
    if (!q) {
        LogMgr::get().tracef_warning("Vulkan renderer: %s: no query %u", operation, id);
        return false;
    }
    const bool elapsed = k->type == VK_QUERY_TYPE_TIMESTAMP;
    if (start) {
        if (k->statistics && !d->gpu().features10.pipelineStatisticsQuery) {
            LogMgr::get().tracef_warning("Vulkan renderer: %s: the device counts no primitives", operation);
            return false;
        }
        if (!VkQueries::prepare(*q, d, k->type, k->statistics, elapsed ? 2 : 1, retire_)) return false;
        q->elapsed = elapsed;
        q->open = true;
        // Hides the result of the previous run: read returns nothing until this run has been
        // stopped.
        q->ended = false;
    } else if (!q->open || q->type != k->type || q->statistics != k->statistics) {
        LogMgr::get().tracef_warning("Vulkan renderer: %s: query %u was not started as \"%s\"", operation, id,
                                     type);
        return false;
    }
    const VkDeviceFunctions& fn = d->fn();
    // Marks the pool as used by this command buffer. prepare looks at these users to decide
    // whether the pool can be reset, and retirement depends on them too.
    retire_.use(cb, vk_object_key(q->pool));
    if (elapsed) {
        // Slot 0 takes the start and slot 1 the stop, the order in which read subtracts them.
        fn.vkCmdWriteTimestamp2(cb, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, q->pool, start ? 0 : 1);
    } else if (start) {
        // Only GL_SAMPLES_PASSED needs an exact count; for the other name zero or non-zero is
        // enough. Vulkan allows the precise flag only where the device has the feature.
        const bool precise =
            std::strcmp(k->name, "GL_SAMPLES_PASSED") == 0 && d->gpu().features10.occlusionQueryPrecise;
        fn.vkCmdBeginQuery(cb, q->pool, 0, precise ? VK_QUERY_CONTROL_PRECISE_BIT : 0);
    } else {
        fn.vkCmdEndQuery(cb, q->pool, 0);
    }
    if (!start) {
        q->open = false;
        // Says that the end was recorded, not that the GPU has reached it; read still checks
        // availability.
        q->ended = true;
    }
    return true;
}

u32 VkRenderer::query_create() { return queries_.create(); }
void VkRenderer::query_kill(u32 id) { queries_.kill(id, retire_); }
bool VkRenderer::query_start(u32 id, const char* type) { return query_record(id, type, true, "query_start"); }
bool VkRenderer::query_stop(u32 id, const char* type) { return query_record(id, type, false, "query_stop"); }

bool VkRenderer::query_is_available(u32 id) {
    std::lock_guard lock(queries_.mutex);
    const VkQueryObject* q = queries_.get(id);
    u64 value = 0;
    return q && VkQueries::read(*q, &value);
}

// 0 stands for an unknown id and a result that is not ready as well as for a true zero;
// query_is_available tells them apart.
i32 VkRenderer::query_get(u32 id) {
    std::lock_guard lock(queries_.mutex);
    const VkQueryObject* q = queries_.get(id);
    u64 value = 0;
    return q && VkQueries::read(*q, &value) ? static_cast<i32>(value) : 0;
}

// A timer is a query of a pair of timestamps, read in microseconds.
u32 VkRenderer::gpu_timer_start() {
    // The query is removed again if its first timestamp cannot be recorded, so a failed start
    // leaves nothing to clean up.
    const u32 id = queries_.create();
    if (query_record(id, "GL_TIME_ELAPSED", true, "gpu_timer_start")) return id;
    queries_.kill(id, retire_);
    return 0;
}

void VkRenderer::gpu_timer_stop(u32 id) { query_record(id, "GL_TIME_ELAPSED", false, "gpu_timer_stop"); }

u32 VkRenderer::gpu_timer_read(u32 id) {
    std::lock_guard lock(queries_.mutex);
    const VkQueryObject* q = queries_.get(id);
    u64 ns = 0;
    // Whole microseconds, rounded down: 2999 ns reads as 2. A query that is not a pair of
    // timestamps gives 0.
    return q && q->elapsed && VkQueries::read(*q, &ns) ? static_cast<u32>(ns / 1000) : 0;
}

}  // namespace tdc
