// Events: the pointer over the bars, clicks that toggle and fold, drags and keys that step
// numbers, and the Windows messages that carry them.

#include <algorithm>
#include <climits>
#include <cmath>

#include "twbar_bars.h"

namespace twbar_plugin {

namespace {

// One pixel of drag or one key press moves a number by this much when no step was defined.
double default_step(int type) { return type == tdc::TWBAR_TYPE_INTEGER ? 1.0 : 0.01; }

// The value moved by `amount` and held within the variable's limits; a value that is not a number
// stays as it is.
double limited(const Var& v, double value) {
    // The lower limit is applied first and the upper one second; each counts only if a definition
    // has set it.
    if (v.has_min && value < v.min) value = v.min;
    if (v.has_max && value > v.max) value = v.max;
    return value;
}

// The shared end of drags and keys. `part` picks the float to move and is ignored for integers; a
// boolean has no floats and is left alone.
void move_value(Var* v, int part, double amount) {
    if (v->type == tdc::TWBAR_TYPE_INTEGER) {
        // The sum is rounded to a whole number before the limits: 7 moved by 2.6 gives 9.6 and so
        // 10.
        double next = limited(*v, std::round(static_cast<double>(v->integer) + amount));
        // Held to the range of int, as converting a double outside it is undefined.
        next = std::fmax(static_cast<double>(INT_MIN), std::fmin(static_cast<double>(INT_MAX), next));
        v->integer = static_cast<int>(next);
        return;
    }
    const int n = floats_of(v->type);
    if (n == 0 || part < 0 || part >= n) return;
    // The sum is taken in double and narrowed to float once, when stored.
    v->values[part] = static_cast<float>(limited(*v, static_cast<double>(v->values[part]) + amount));
}

bool is_number(int type) { return type == tdc::TWBAR_TYPE_INTEGER || floats_of(type) > 0; }

}  // namespace

// The result points into the bar and its rows, so it may be used only under the caller's lock and
// before the rows change. A null bar means the pointer is over none; a null row means the title or
// an area without a row.
Hit TwBarPlugin::hit(int x, int y) {
    Hit h;
    // The bar drawn last is on top.
    for (auto it = bars_.rbegin(); it != bars_.rend(); ++it) {
        Bar& b = **it;
        if (!b.visible) continue;
        if (x < b.x || x >= b.x + b.width || y < b.y || y >= b.y + b.drawn_height()) continue;
        h.bar = &b;
        if (y < b.y + tdc::kTwBarTitleHeight) {
            h.title = true;
            return h;
        }
        if (b.iconified) return h;
        // The title case has returned already, so the difference is not negative and the division
        // gives the row from 0.
        const size_t row = static_cast<size_t>((y - b.y - tdc::kTwBarTitleHeight) / tdc::kTwBarRowHeight);
        // Reached below the last row, in the bottom margin or in a bar whose fixed height exceeds
        // its rows.
        if (row >= b.rows.size()) return h;
        h.row = &b.rows[row];
        if (h.row->kind == Row::VARIABLE) {
            const int n = floats_of(b.vars[h.row->var].type);
            const int value_left = b.x + b.width / 2;
            // The value column is split evenly among the floats, at least one pixel each to avoid
            // dividing by zero. For four floats in a 200 wide bar at x 0, the column starts at 100
            // with cells of 25, so x 160 gives part 2. Clicks on the label clamp to part 0, and
            // leftover pixels go to the last part.
            const int cell = n > 0 ? std::max(1, (b.x + b.width - value_left) / n) : 1;
            h.part = n > 1 ? std::clamp((x - value_left) / cell, 0, n - 1) : 0;
        }
        return h;
    }
    return h;
}

// The bar is looked up by id on every move instead of through a kept pointer, so a drag whose bar
// or variable is gone just ends.
void TwBarPlugin::drag_to(int x) {
    Bar* bar = nullptr;
    for (auto& b : bars_)
        if (b->id == drag_bar_) bar = b.get();
    if (!bar || drag_var_ >= bar->vars.size()) {
        dragging_ = false;
        return;
    }
    Var& v = bar->vars[drag_var_];
    const double step = v.step > 0 ? v.step : default_step(v.type);
    // Only the distance since the last move counts: 15 pixels to the right at a step of 0.01 add
    // 0.15. As the last position moves on even when a limit holds the value, turning back takes
    // effect at once.
    move_value(&v, drag_part_, static_cast<double>(x - drag_last_x_) * step);
    drag_last_x_ = x;
}

// False when there is nothing to step: no variable row, a read-only one or a boolean.
bool TwBarPlugin::step_row(const Hit& h, int direction) {
    if (!h.row || h.row->kind != Row::VARIABLE) return false;
    Var& v = h.bar->vars[h.row->var];
    if (v.readonly || !is_number(v.type)) return false;
    move_value(&v, h.part, direction * (v.step > 0 ? v.step : default_step(v.type)));
    return true;
}

// Returns 1 when the bars take the event. During a drag that holds wherever the pointer is, even
// outside every bar.
int TwBarPlugin::mouse_move(int x, int y) {
    Lock lock(mutex_);
    pointer_x_ = x;
    pointer_y_ = y;
    if (dragging_) {
        drag_to(x);
        return 1;
    }
    return hit(x, y).bar ? 1 : 0;
}

// Works at the last stored pointer position, so the position has to be set before a button is
// reported.
int TwBarPlugin::mouse_button(int action, int button) {
    Lock lock(mutex_);
    if ((action != 0 && action != 1) || button < 1 || button > 3) {
        refuse("mouse_button",
               "action %d and button %d: actions are 1 pressed and 0 released, buttons 1 to 3", action,
               button);
        return 0;
    }
    // Handled before the hit test, so a drag also ends when the button is released away from the
    // bar.
    if (button == 1 && action == 0 && dragging_) {
        dragging_ = false;
        return 1;
    }
    const Hit h = hit(pointer_x_, pointer_y_);
    if (!h.bar) return 0;
    // Other buttons and releases over a bar do nothing but still count as taken.
    if (button != 1 || action != 1) return 1;
    if (h.title) {
        h.bar->iconified = !h.bar->iconified;
        return 1;
    }
    if (!h.row || h.row->kind != Row::VARIABLE) return 1;
    Var& v = h.bar->vars[h.row->var];
    if (v.readonly) return 1;
    if (v.type == tdc::TWBAR_TYPE_BOOLEAN) {
        v.boolean = !v.boolean;
    } else if (is_number(v.type)) {
        // The press only records what is held; the value changes with the moves that follow,
        // measured from this position.
        dragging_ = true;
        drag_bar_ = h.bar->id;
        drag_var_ = h.row->var;
        drag_part_ = h.part;
        drag_last_x_ = pointer_x_;
    }
    return 1;
}

int TwBarPlugin::key_pressed(int key, int modifiers) {
    Lock lock(mutex_);
    (void)modifiers;
    if (key != '+' && key != '-') return 0;
    return step_row(hit(pointer_x_, pointer_y_), key == '+' ? 1 : -1) ? 1 : 0;
}

bool TwBarPlugin::process_message(void* window, unsigned int message, unsigned long long first,
                                  long long second) {
    (void)window;
    // The coordinates are signed 16-bit halves, so a pointer left of or above the window stays
    // negative: 0xFFFB becomes -5.
    const auto low = static_cast<int>(static_cast<short>(second & 0xFFFF));
    const auto high = static_cast<int>(static_cast<short>((second >> 16) & 0xFFFF));
    switch (message) {
        case tdc::kTwBarMessageMouseMove:
            return mouse_move(low, high) != 0;
        case tdc::kTwBarMessageLeftDown:
        case tdc::kTwBarMessageLeftUp:
        case tdc::kTwBarMessageRightDown:
        case tdc::kTwBarMessageRightUp:
        case tdc::kTwBarMessageMiddleDown:
        case tdc::kTwBarMessageMiddleUp: {
            const bool down = message == tdc::kTwBarMessageLeftDown ||
                              message == tdc::kTwBarMessageRightDown ||
                              message == tdc::kTwBarMessageMiddleDown;
            // This relies on the message constants being ordered left, right, middle.
            const int button = message <= tdc::kTwBarMessageLeftUp    ? 1
                               : message <= tdc::kTwBarMessageRightUp ? 3
                                                                      : 2;
            // Held across both steps so that no other thread moves the pointer between them.
            // mouse_button() locks again, so the mutex must be one that a thread can take twice.
            Lock lock(mutex_);
            pointer_x_ = low;
            pointer_y_ = high;
            return mouse_button(down ? 1 : 0, button) != 0;
        }
        case tdc::kTwBarMessageChar:
            return key_pressed(static_cast<int>(first & 0xFFFF), 0) != 0;
        case tdc::kTwBarMessageKeyDown: {
            // The numeric pad's and the main keyboard's plus and minus keys.
            const unsigned long long vk = first & 0xFFFF;
            // 0x6B and 0x6D are the numeric pad's keys, 0xBB and 0xBD the main keyboard's; other
            // keys give 0 and are not taken.
            const int key = vk == 0x6B || vk == 0xBB ? '+' : vk == 0x6D || vk == 0xBD ? '-' : 0;
            return key && key_pressed(key, 0) != 0;
        }
        case tdc::kTwBarMessageSize:
            // The mask undoes the sign extension: a width of 40000 arrives as -25536 and becomes
            // 40000 again. The message is reported as not taken.
            resize(low & 0xFFFF, high & 0xFFFF);
            return false;
        default:
            return false;
    }
}

}  // namespace twbar_plugin
