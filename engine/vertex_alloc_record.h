#pragma once
// The kernel's current vertex-allocation record: the layout that every mesh creator copies into
// its new mesh. Scripts on their threads and the host set it while creators on other threads copy
// it, so every read and write goes through the record's own lock.

#include <mutex>

#include "tdc/geometry.h"

namespace tdn {

class VertexAllocRecord {
public:
    VertexAllocRecord() { reset(); }

    tdc::MeshDataVertexAttribsAllocParams copy() const {
        std::lock_guard<std::mutex> hold(mutex_);
        return params_;
    }
    // `edit` (tdc::MeshDataVertexAttribsAllocParams&) runs under the lock and must not call back.
    template <class Edit>
    void change(Edit&& edit) {
        std::lock_guard<std::mutex> hold(mutex_);
        edit(params_);
    }
    void reset() {
        change([](tdc::MeshDataVertexAttribsAllocParams& p) { tdc::GeometryCoreAllocParams::reset(&p); });
    }

private:
    mutable std::mutex mutex_;
    tdc::MeshDataVertexAttribsAllocParams params_;
};

}  // namespace tdn
