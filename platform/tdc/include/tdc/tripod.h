#pragma once
// The tripod visualizers of the core library's auxiliary objects: small axis drawings that a
// window may own. Whoever owns one releases its GPU side with the renderer before deleting it.

namespace tdc {
class Renderer;
}

namespace tdc::aux {

class TripodVisualizerCamera {
  public:
    virtual ~TripodVisualizerCamera() = default;
    virtual void release(Renderer* renderer) {}
};

class TripodVisualizerObject {
  public:
    virtual ~TripodVisualizerObject() = default;
    virtual void release(Renderer* renderer) {}
};

}  // namespace tdc::aux
