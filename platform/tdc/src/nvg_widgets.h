#pragma once
// What the layer's widgets and demo drawings share: a drawing scope on the current context that
// gives the caller's state and an empty path back at its end, and the face their labels use.

#include "nvg_context.h"

namespace tdc::nvg {

inline constexpr const char* kWidgetFace = "sans";

struct Drawing {
    Drawing();
    ~Drawing();
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;
    explicit operator bool() const { return c != nullptr; }
    // A label in the widget face; nothing without that font or a text.
    void label(double x, double y, const char* text, float size, int align, const Colour& colour);

    Context* c;
    State saved;
};

}  // namespace tdc::nvg
