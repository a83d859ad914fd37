// The tweak-bar plugin file: bars, their variables and the getters. Definition texts are read in
// twbar_definitions.cpp, events in twbar_input.cpp, drawing in twbar_draw.cpp.

#include <algorithm>
#include <climits>
#include <cmath>

#include "twbar_bars.h"

namespace twbar_plugin {

// Tells how many entries of a variable's `values` are in use, 0 for integers and booleans.
// Drawing, hit tests, stepping and the getters all rely on it, so a new float type must be added
// here.
int floats_of(int type) {
    switch (type) {
        case tdc::TWBAR_TYPE_DIR3F:
        case tdc::TWBAR_TYPE_RGB:
            return 3;
        case tdc::TWBAR_TYPE_RGBA:
        case tdc::TWBAR_TYPE_QUAT4F:
            return 4;
        case tdc::TWBAR_TYPE_FLOAT:
            return 1;
        default:
            return 0;
    }
}

int Bar::drawn_height() const {
    // A folded bar is its title alone, whatever height was set; the set height is kept for
    // unfolding.
    if (iconified) return tdc::kTwBarTitleHeight;
    if (height > 0) return height;
    // Height 0 fits the bar to its rows, with 4 pixels of margin below the last one.
    return tdc::kTwBarTitleHeight + static_cast<int>(rows.size()) * tdc::kTwBarRowHeight + 4;
}

TwBarPlugin::~TwBarPlugin() { terminate(); }

// Goes further than shut_down(): it also gives up the font and forgets the renderer, so drawing
// needs set_renderer() again. The renderer is not released here. A second call finds nothing left
// to release.
void TwBarPlugin::terminate() {
    Lock lock(mutex_);
    bars_.clear();
    dragging_ = false;
    initialized_ = false;
    if (font_) font_->release();
    font_ = nullptr;
    renderer_ = nullptr;
}

bool TwBarPlugin::initialize(bool flag) {
    Lock lock(mutex_);
    init_flag_ = flag;
    initialized_ = true;
    return true;
}

bool TwBarPlugin::is_initialized() {
    Lock lock(mutex_);
    return initialized_;
}

// Drops the bars but keeps font, renderer and display size, so new bars can be drawn right away.
// The id counter is not reset, so an old id does not come to mean a new bar.
void TwBarPlugin::shut_down() {
    Lock lock(mutex_);
    bars_.clear();
    dragging_ = false;
    initialized_ = false;
}

void TwBarPlugin::resize(int width, int height) {
    Lock lock(mutex_);
    // A size out of range is refused and the old one kept. Zero is accepted, and draw() then does
    // nothing.
    if (width < 0 || height < 0 || width > tdc::kTwBarMaxSide || height > tdc::kTwBarMaxSide) {
        refuse("resize", "%d x %d is outside 0 to %d a side; the size stays %d x %d", width, height,
               tdc::kTwBarMaxSide, width_, height_);
        return;
    }
    width_ = width;
    height_ = height;
}

// Reports a missing bar under the name of the calling operation. The caller must hold the lock;
// the pointer stays good while other bars are added, since each bar is allocated on its own.
Bar* TwBarPlugin::find_bar(int bar, const char* op) {
    for (auto& b : bars_)
        if (b->id == bar) return b.get();
    refuse(op, "no bar %d", bar);
    return nullptr;
}

// Silent when nothing is found, because bar_create() uses it to make sure that a name is free.
Bar* TwBarPlugin::find_bar_by_name(const std::string& name) {
    for (auto& b : bars_)
        if (b->name == name) return b.get();
    return nullptr;
}

// The result points into the bar's vector, so it must not be kept across an add, which may move
// the variables.
Var* TwBarPlugin::find_var(int bar, unsigned long long index, const char* op) {
    Bar* b = find_bar(bar, op);
    if (!b) return nullptr;
    if (index >= b->vars.size()) {
        // Printed as signed, so a caller's -1, which arrives as a huge index and fails the test,
        // shows up as -1.
        refuse(op, "bar %d has no variable %lld (it has %zu)", bar, static_cast<long long>(index),
               b->vars.size());
        return nullptr;
    }
    return &b->vars[index];
}

// The bar is built aside and listed only when everything has succeeded. A refused definition
// therefore leaves no bar, uses up no id and does not write `*bar`.
bool TwBarPlugin::bar_create(const char* name, const char* definition, int* bar) {
    Lock lock(mutex_);
    if (!bar) return refuse("bar_create", "no out-pointer for the bar id");
    if (!name || !*name) return refuse("bar_create", "a bar needs a name");
    if (bars_.size() >= tdc::kTwBarMaxBars)
        return refuse("bar_create", "there are %llu bars already, the most there may be",
                      static_cast<unsigned long long>(tdc::kTwBarMaxBars));
    // Names must be unique because define() finds its bar by name.
    if (find_bar_by_name(name)) return refuse("bar_create", "a bar named \"%.64s\" exists", name);
    // Tested first, as raising the counter past INT_MAX would overflow.
    if (last_id_ == INT_MAX) return refuse("bar_create", "no ids are left");
    auto b = std::make_unique<Bar>();
    b->name = name;
    b->label = b->name.substr(0, tdc::kTwBarMaxLabel);
    // New bars step down and right, so that several stay apart.
    b->x = 16 + static_cast<int>(bars_.size() % 8) * 24;
    b->y = 16 + static_cast<int>(bars_.size() % 8) * 24;
    if (definition && !apply_bar_pairs(b.get(), definition, "bar_create")) return false;
    b->id = ++last_id_;
    *bar = b->id;
    bars_.push_back(std::move(b));
    return true;
}

bool TwBarPlugin::bar_kill(int bar) {
    Lock lock(mutex_);
    for (auto it = bars_.begin(); it != bars_.end(); ++it)
        if ((*it)->id == bar) {
            // The drag is tied to this bar, so it ends along with it.
            if (dragging_ && drag_bar_ == bar) dragging_ = false;
            bars_.erase(it);
            return true;
        }
    return refuse("bar_kill", "no bar %d", bar);
}

bool TwBarPlugin::add_separator(int bar) {
    Lock lock(mutex_);
    Bar* b = find_bar(bar, "add_separator");
    if (!b) return false;
    Row row;
    row.kind = Row::SEPARATOR;
    b->rows.push_back(row);
    return true;
}

// A caption is a row with its own text and no variable behind it, so it does not count in
// get_num_vars().
bool TwBarPlugin::add_caption(int bar, const char* text) {
    Lock lock(mutex_);
    Bar* b = find_bar(bar, "add_caption");
    if (!b) return false;
    if (!text) return refuse("add_caption", "no text");
    Row row;
    row.kind = Row::CAPTION;
    row.text = std::string(text).substr(0, tdc::kTwBarMaxLabel);
    b->rows.push_back(row);
    return true;
}

// The common end of the typed adders, which pass the type and value in `var` and their own name as
// `op` for messages. The variable and its row are added together after all checks, so a refusal
// leaves the bar as it was.
bool TwBarPlugin::add_var(int bar, const char* name, Var var, const char* definition, const char* op) {
    Lock lock(mutex_);
    Bar* b = find_bar(bar, op);
    if (!b) return false;
    if (!name || !*name) return refuse(op, "a variable needs a name");
    if (b->vars.size() >= tdc::kTwBarMaxVars)
        return refuse(op, "bar %d holds %llu variables already, the most there may be", bar,
                      static_cast<unsigned long long>(tdc::kTwBarMaxVars));
    // Names need be unique only within a bar, as definitions address variables as "bar/variable".
    for (const Var& v : b->vars)
        if (v.name == name) return refuse(op, "bar %d has a variable named \"%.64s\" already", bar, name);
    var.name = name;
    var.label = var.name.substr(0, tdc::kTwBarMaxLabel);
    if (definition && !apply_var_pairs(&var, definition, op)) return false;
    Row row;
    row.kind = Row::VARIABLE;
    // Taken before the push, so it is the index the new variable is about to get. Rows refer to
    // variables by index, which still holds when the vector grows.
    row.var = b->vars.size();
    b->vars.push_back(std::move(var));
    b->rows.push_back(row);
    return true;
}

bool TwBarPlugin::add_var_float(int bar, const char* name, float value, const char* definition) {
    Var v;
    v.type = tdc::TWBAR_TYPE_FLOAT;
    v.values[0] = value;
    return add_var(bar, name, std::move(v), definition, "add_var_float");
}

bool TwBarPlugin::add_var_integer(int bar, const char* name, int value, const char* definition) {
    Var v;
    v.type = tdc::TWBAR_TYPE_INTEGER;
    v.integer = value;
    return add_var(bar, name, std::move(v), definition, "add_var_integer");
}

bool TwBarPlugin::add_var_boolean(int bar, const char* name, bool value, const char* definition) {
    Var v;
    v.type = tdc::TWBAR_TYPE_BOOLEAN;
    v.boolean = value;
    return add_var(bar, name, std::move(v), definition, "add_var_boolean");
}

namespace {
// Fills all four floats; types with three pass 0 for the last, which their getters do not return.
Var floats_var(int type, float a, float b, float c, float d) {
    Var v;
    v.type = type;
    v.values[0] = a, v.values[1] = b, v.values[2] = c, v.values[3] = d;
    return v;
}
}  // namespace

bool TwBarPlugin::add_var_rgba(int bar, const char* name, float r, float g, float b, float a,
                               const char* definition) {
    // Parts are expected from 0 to 1, the scale on which draw() packs the swatch.
    return add_var(bar, name, floats_var(tdc::TWBAR_TYPE_RGBA, r, g, b, a), definition, "add_var_rgba");
}

bool TwBarPlugin::add_var_rgb(int bar, const char* name, float r, float g, float b, const char* definition) {
    return add_var(bar, name, floats_var(tdc::TWBAR_TYPE_RGB, r, g, b, 0), definition, "add_var_rgb");
}

bool TwBarPlugin::add_var_dir3f(int bar, const char* name, float x, float y, float z,
                                const char* definition) {
    return add_var(bar, name, floats_var(tdc::TWBAR_TYPE_DIR3F, x, y, z, 0), definition, "add_var_dir3f");
}

bool TwBarPlugin::add_var_quat4f(int bar, const char* name, float x, float y, float z, float w,
                                 const char* definition) {
    return add_var(bar, name, floats_var(tdc::TWBAR_TYPE_QUAT4F, x, y, z, w), definition, "add_var_quat4f");
}

unsigned long long TwBarPlugin::get_num_bars() {
    Lock lock(mutex_);
    return bars_.size();
}

// The index is the bar's place in order of creation. Killing a bar moves later ones down by one,
// while their ids stay, so ids are the ones to keep.
int TwBarPlugin::get_bar_id(unsigned long long index) {
    Lock lock(mutex_);
    // The comma drops the result of refuse(), so the caller gets -1.
    if (index >= bars_.size())
        return refuse("get_bar_id", "no bar at index %lld (there are %zu)", static_cast<long long>(index),
                      bars_.size()),
               -1;
    return bars_[index]->id;
}

bool TwBarPlugin::get_num_vars(int bar, unsigned long long* count) {
    Lock lock(mutex_);
    if (!count) return refuse("get_num_vars", "no out-pointer");
    Bar* b = find_bar(bar, "get_num_vars");
    if (!b) return false;
    *count = b->vars.size();
    return true;
}

bool TwBarPlugin::get_var_type(int bar, unsigned long long index, int* type) {
    Lock lock(mutex_);
    if (!type) return refuse("get_var_type", "no out-pointer");
    const Var* v = find_var(bar, index, "get_var_type");
    // `*type` is written only when the variable was found.
    return v && (*type = v->type, true);
}

bool TwBarPlugin::get_var_name(int bar, unsigned long long index, char** name) {
    Lock lock(mutex_);
    if (!name) return refuse("get_var_name", "no out-pointer");
    Var* v = find_var(bar, index, "get_var_name");
    // The text stays the plugin's, valid while the variable lives.
    return v && (*name = v->name.data(), true);
}

// The checks shared by the value getters: an out-pointer, an existing variable and a type that
// `accepts` allows. `what` names the expected type in the message. A null result has been reported
// already, so the getter just returns false.
const Var* TwBarPlugin::typed_var(int bar, unsigned long long index, const void* out,
                                  bool (*accepts)(int type), const char* what, const char* op) {
    if (!out) return refuse(op, "no out-pointer"), nullptr;
    const Var* v = find_var(bar, index, op);
    if (v && !accepts(v->type))
        return refuse(op, "variable %lld of bar %d is of type %d, not %s", static_cast<long long>(index), bar,
                      v->type, what),
               nullptr;
    return v;
}

bool TwBarPlugin::get_var_float(int bar, unsigned long long index, float* value) {
    Lock lock(mutex_);
    const Var* v = typed_var(
        bar, index, value, [](int t) { return t == tdc::TWBAR_TYPE_FLOAT; }, "a float", "get_var_float");
    return v && (*value = v->values[0], true);
}

bool TwBarPlugin::get_var_integer(int bar, unsigned long long index, int* value) {
    Lock lock(mutex_);
    const Var* v = typed_var(
        bar, index, value, [](int t) { return t == tdc::TWBAR_TYPE_INTEGER; }, "an integer",
        "get_var_integer");
    return v && (*value = v->integer, true);
}

bool TwBarPlugin::get_var_boolean(int bar, unsigned long long index, bool* value) {
    Lock lock(mutex_);
    const Var* v = typed_var(
        bar, index, value, [](int t) { return t == tdc::TWBAR_TYPE_BOOLEAN; }, "a boolean",
        "get_var_boolean");
    return v && (*value = v->boolean, true);
}

bool TwBarPlugin::get_var_xyzw(int bar, unsigned long long index, float* values) {
    Lock lock(mutex_);
    // Accepts colours with alpha and quaternions alike; `values` must have room for four floats.
    const Var* v = typed_var(
        bar, index, values, [](int t) { return floats_of(t) == 4; }, "four floats", "get_var_xyzw");
    return v && (std::copy(v->values, v->values + 4, values), true);
}

bool TwBarPlugin::get_var_xyz(int bar, unsigned long long index, float* values) {
    Lock lock(mutex_);
    // Accepts RGB colours and directions; `values` must have room for three floats.
    const Var* v = typed_var(
        bar, index, values, [](int t) { return floats_of(t) == 3; }, "three floats", "get_var_xyz");
    return v && (std::copy(v->values, v->values + 3, values), true);
}

// Null is allowed and stops the drawing. For a new renderer the font is dropped and an earlier
// failure forgotten, so the next draw() with bars loads it afresh.
void TwBarPlugin::set_renderer(tdc::Renderer* renderer) {
    Lock lock(mutex_);
    if (renderer == renderer_) return;
    // The atlas is uploaded again for the new renderer; the old copy goes with its texture.
    if (font_) font_->release();
    font_ = nullptr;
    font_failed_ = false;
    renderer_ = renderer;
}

}  // namespace twbar_plugin

// Each call makes a separate plugin and keeps no pointer to it, so its lifetime is in the caller's
// hands.
TDC_PLUGIN_EXPORT tdc::Plugin* tdc_plugin_create() { return new twbar_plugin::TwBarPlugin; }
