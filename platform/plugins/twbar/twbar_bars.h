#pragma once
// The tweak-bar plugin's state: bars with their rows and variables, the pointer, and the font it
// draws with. What it accepts is documented in tdc/twbar_plugin.h.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tdc/font.h"
#include "tdc/twbar_plugin.h"

namespace twbar_plugin {

struct Var {
    std::string name;
    std::string label;
    int type = 0;
    int integer = 0;
    bool boolean = false;
    float values[4] = {0, 0, 0, 0};
    double min = 0, max = 0;  // limits apply when has_min / has_max
    bool has_min = false, has_max = false;
    double step = 0;  // 0: the type's default
    bool readonly = false;
};

struct Row {
    enum Kind { VARIABLE, SEPARATOR, CAPTION } kind = VARIABLE;
    size_t var = 0;    // the variable's index, for VARIABLE
    std::string text;  // the caption, cut to kMaxLabel
};

struct Bar {
    int id = 0;
    std::string name;
    std::string label;
    int x = 16, y = 16;
    int width = tdc::kTwBarDefaultWidth, height = 0;  // height 0: as tall as its rows
    float colour[3] = {40, 60, 90};
    float alpha = 210;
    bool visible = true;
    bool iconified = false;
    std::vector<Var> vars;
    std::vector<Row> rows;

    // The drawn height: the title alone while folded.
    int drawn_height() const;
};

// The number of floats of a variable type (0 for the others).
int floats_of(int type);

// Where the pointer is over the bars.
struct Hit {
    Bar* bar = nullptr;
    bool title = false;
    const Row* row = nullptr;  // null over the title or outside any row
    int part = 0;              // the float under the pointer, for rows of several
};

class TwBarPlugin final : public tdc::TwBarPlugin {
public:
    ~TwBarPlugin() override;
    void terminate() override;

    bool initialize(bool flag) override;
    bool is_initialized() override;
    void shut_down() override;
    void resize(int width, int height) override;
    void draw() override;
    bool process_message(void* window, unsigned int message, unsigned long long first,
                         long long second) override;
    int mouse_move(int x, int y) override;
    int mouse_button(int action, int button) override;
    int key_pressed(int key, int modifiers) override;
    bool define(const char* definition) override;
    bool bar_create(const char* name, const char* definition, int* bar) override;
    bool bar_kill(int bar) override;
    bool add_separator(int bar) override;
    bool add_caption(int bar, const char* text) override;
    bool add_var_float(int bar, const char* name, float value, const char* definition) override;
    bool add_var_integer(int bar, const char* name, int value, const char* definition) override;
    bool add_var_boolean(int bar, const char* name, bool value, const char* definition) override;
    bool add_var_rgba(int bar, const char* name, float r, float g, float b, float a,
                      const char* definition) override;
    bool add_var_rgb(int bar, const char* name, float r, float g, float b, const char* definition) override;
    bool add_var_dir3f(int bar, const char* name, float x, float y, float z, const char* definition) override;
    bool add_var_quat4f(int bar, const char* name, float x, float y, float z, float w,
                        const char* definition) override;
    unsigned long long get_num_bars() override;
    int get_bar_id(unsigned long long index) override;
    bool get_num_vars(int bar, unsigned long long* count) override;
    bool get_var_type(int bar, unsigned long long index, int* type) override;
    bool get_var_name(int bar, unsigned long long index, char** name) override;
    bool get_var_float(int bar, unsigned long long index, float* value) override;
    bool get_var_integer(int bar, unsigned long long index, int* value) override;
    bool get_var_boolean(int bar, unsigned long long index, bool* value) override;
    bool get_var_xyzw(int bar, unsigned long long index, float* values) override;
    bool get_var_xyz(int bar, unsigned long long index, float* values) override;
    void set_renderer(tdc::Renderer* renderer) override;

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    Bar* find_bar(int bar, const char* op);
    Bar* find_bar_by_name(const std::string& name);
    Var* find_var(int bar, unsigned long long index, const char* op);
    // The variable whose value a getter reads into `out`: null (refused) for a null out-pointer, a
    // missing variable, or a type the getter does not read (`what` it reads).
    const Var* typed_var(int bar, unsigned long long index, const void* out, bool (*accepts)(int type),
                         const char* what, const char* op);
    bool add_var(int bar, const char* name, Var var, const char* definition, const char* op);

    // twbar_definitions.cpp: the pairs applied to a copy, kept only when all of them read.
    bool apply_bar_pairs(Bar* bar, const char* text, const char* op);
    bool apply_var_pairs(Var* var, const char* text, const char* op);
    // Whether a definition text is within kTwBarMaxDefinition bytes (refused otherwise).
    bool text_fits(const char* text, const char* op);

    // twbar_input.cpp.
    Hit hit(int x, int y);
    void drag_to(int x);
    bool step_row(const Hit& h, int direction);

    // twbar_draw.cpp.
    bool ensure_font();

    std::recursive_mutex mutex_;
    std::vector<std::unique_ptr<Bar>> bars_;
    int last_id_ = 0;
    bool initialized_ = false;
    bool init_flag_ = false;
    int width_ = 0, height_ = 0;
    tdc::Renderer* renderer_ = nullptr;
    tdc::Font* font_ = nullptr;
    bool font_failed_ = false;

    // The pointer, and the number row being dragged.
    int pointer_x_ = 0, pointer_y_ = 0;
    int drag_bar_ = 0;
    size_t drag_var_ = 0;
    int drag_part_ = 0;
    int drag_last_x_ = 0;
    bool dragging_ = false;
};

}  // namespace twbar_plugin
