/*
 * Gathers the shader stages of GPU programs, from separate strings or from one file split by
 * bracketed headers, and has the renderer build them. A manager init call checks the node, names
 * it, stores the stages in the program's GpuProgramData and ends in detail::build_gpu_program,
 * which also sorts out the error logs. Each data object guards its fields with its own mutex. A
 * separate table of live data objects and their ids lets code that kept a raw pointer ask whether
 * it still means the same object.
 */
#include "tdc/gpu_program.h"

#include "gpu_program_internal.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "os/files.h"

#include "tdc/log.h"
#include "tdc/node.h"
#include "tdc/renderer.h"
#include "tdc/resource.h"
#include "tdc/thread.h"

namespace tdc {

namespace {

// Allocated once and not deleted, so that data objects destroyed late, while the process exits,
// still find a working mutex. The table below is kept the same way for the same reason.
std::mutex& live_mutex() {
    static auto* m = new std::mutex;
    return *m;
}
// Maps the address of each living data object to its id. Hold live_mutex() while using it.
std::unordered_map<const GpuProgramData*, u32>& live_data() {
    static auto* m = new std::unordered_map<const GpuProgramData*, u32>;
    return *m;
}

// An empty text is no text: a stage without source.
std::optional<std::string> text_of(const char* text, u64 length) {
    // Stops at the first NUL or at length, whichever comes first: "ab\0cd" with length 5 is stored
    // as "ab", and a text without a terminator is fine if its length is right.
    const size_t size = text ? ::strnlen(text, length) : 0;
    if (size == 0) return std::nullopt;
    return std::string(text, size);
}

// The position in the table is the stage number, so the order must follow the stage constants. It
// fixes the header words that program files may use.
const char* keyword_of(u32 stage) {
    static constexpr const char* kKeywords[kGpuShaderStageCount] = {
        "vertex", "pixel", "geometry", "tess_control", "tess_eval", "compute", "mesh", "task"};
    return stage < kGpuShaderStageCount ? kKeywords[stage] : "";
}

// The bracketed keyword of a header line, or none for any other line.
std::optional<std::string> header_keyword(std::string_view line) {
    // Lets files with CRLF line ends work: the caller has cut the newline, and the carriage return
    // would otherwise hide the closing bracket.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    const auto last = line.find_last_not_of(" \t");
    line = line.substr(first, last - first + 1);
    // Three characters is the least that holds a word, so "[]" is an ordinary line.
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
    const std::string_view word = line.substr(1, line.size() - 2);
    // Lowercase letters and underscores alone make a header. "[0]" or "[Vertex]" therefore stays
    // shader text, while "[foo]" counts as a header and is later refused as an unknown stage.
    for (char c : word)
        if (!(c == '_' || (c >= 'a' && c <= 'z'))) return std::nullopt;
    return std::string(word);
}

}  // namespace

namespace detail {

// Gives null, after logging which of the two cases it was, for a missing node or one of another
// type.
GpuProgram* as_gpu_program(Node* node, const char* operation) {
    auto* program =
        node && node->get_type() == NODE_TYPE_GPU_PROGRAM ? dynamic_cast<GpuProgram*>(node) : nullptr;
    if (!program)
        LogMgr::get().tracef_error("tdc::GpuProgramMgr: %s: %s", operation,
                                   node ? "the node is not a GPU program" : "no GPU program");
    return program;
}

// The stages must already be in the program's data. Failing for want of a stage or a renderer
// returns before the logs are cleared, so messages from an earlier build stay readable then.
bool build_gpu_program(Renderer* renderer, GpuProgram* program, const char* name) {
    GpuProgramData* data = program->get_data();
    const bool any = data->has_any_stage();
    // For messages: the name passed in, else the node's own, else an empty string.
    const char* shown = name ? name : (program->get_name() ? program->get_name() : "");
    if (!any) {
        LogMgr::get().tracef_error("tdc::GpuProgramMgr: GPU program %s has no stage", shown);
        return false;
    }
    if (!renderer) {
        LogMgr::get().tracef_error("tdc::GpuProgramMgr: GPU program %s: no renderer to build it", shown);
        return false;
    }
    // Old messages go first, so whatever is found after a failure comes from this build.
    data->clear_shader_info_logs();
    if (renderer->gpu_program_create(data)) return true;
    // A filled info log is taken as a link failure. The pointer refers to the string inside data,
    // so it must be used before that log is set or cleared.
    if (const char* log = data->get_info_log(); log && *log)
        LogMgr::get().tracef_error("tdc::GpuProgramMgr: GPU program %s did not link: %s", shown, log);
    else
        // Nothing was linked: the program's log is then what its stages' compiles said, so that a
        // caller asking the program why it failed reads the driver's messages.
        data->set_info_log(program->get_shaders_info_log().c_str());
    return false;
}

}  // namespace detail

// ---- Data objects ----

GpuProgramData::GpuProgramData() : id_(GenId::next()) {
    // The id is stored next to the address because a later object may be given the same address.
    std::lock_guard lock(live_mutex());
    live_data()[this] = id_;
}

// Runs before the members are destroyed, so the object stops counting as live before its contents
// go.
GpuProgramData::~GpuProgramData() {
    std::lock_guard lock(live_mutex());
    live_data().erase(this);
}

int gpu_program_data_add_destroy_listener(std::function<void(const GpuProgramData*)> listener) {
    // Destroy events arrive for resources of several kinds; the wrapper passes on those of GPU
    // programs. The handle is the resource list's own, which is why the remove function can hand
    // it straight back.
    return resource_add_destroy_listener(
        [listener = std::move(listener)](ResourceKind kind, const void* object) {
            if (kind == ResourceKind::GPU_PROGRAM) listener(static_cast<const GpuProgramData*>(object));
        });
}

void gpu_program_data_remove_destroy_listener(int handle) { resource_remove_destroy_listener(handle); }

// The pointer serves as a key and is not dereferenced, so it may dangle. If an object with id 7
// dies and one with id 9 takes its address, asking for id 7 gives false. The answer holds for the
// moment of the call, as the lock ends with it.
bool gpu_program_data_is_live(const GpuProgramData* data, u32 id) {
    if (!data) return false;
    std::lock_guard lock(live_mutex());
    auto it = live_data().find(data);
    return it != live_data().end() && it->second == id;
}

// Null means no source or no such stage. The pointer leads into the stored string and the lock
// ends on return, so it must not be used after the stage is set again.
const char* GpuProgramData::get_shader_source(u32 stage) const {
    if (stage >= kGpuShaderStageCount) return nullptr;
    std::lock_guard lock(mutex_);
    return sources_[stage] ? sources_[stage]->c_str() : nullptr;
}

// Null or empty text removes the stage's source; a stage number out of range is ignored without a
// message.
void GpuProgramData::set_shader_source(u32 stage, const char* text, u64 length) {
    if (stage >= kGpuShaderStageCount) return;
    std::lock_guard lock(mutex_);
    sources_[stage] = text_of(text, length);
}

const char* GpuProgramData::get_shader_info_log(u32 stage) const {
    if (stage >= kGpuShaderStageCount) return nullptr;
    std::lock_guard lock(mutex_);
    return logs_[stage] ? logs_[stage]->c_str() : nullptr;
}

void GpuProgramData::set_shader_info_log(u32 stage, const char* text, u64 length) {
    if (stage >= kGpuShaderStageCount) return;
    std::lock_guard lock(mutex_);
    // Unlike a source, an empty log is kept as an empty string; null alone removes it.
    if (!text)
        logs_[stage].reset();
    else
        logs_[stage] = std::string(text, ::strnlen(text, length));
}

void GpuProgramData::clear_shader_info_logs() {
    std::lock_guard lock(mutex_);
    for (auto& l : logs_) l.reset();
    info_log_.clear();
}

// Gives an empty string, not null, when there is no log.
const char* GpuProgramData::get_info_log() const {
    std::lock_guard lock(mutex_);
    return info_log_.c_str();
}

void GpuProgramData::set_info_log(const char* text) {
    std::lock_guard lock(mutex_);
    info_log_ = text ? text : "";
}

// Copies the bytes; null or size 0 removes the stage's binary.
void GpuProgramData::set_gl_spirv_binary(u32 stage, const u8* bytes, u64 size) {
    if (stage >= kGpuShaderStageCount) return;
    std::lock_guard lock(mutex_);
    if (!bytes || size == 0)
        gl_spirv_[stage].clear();
    else
        gl_spirv_[stage].assign(bytes, bytes + size);
}

const u8* GpuProgramData::get_gl_spirv_binary(u32 stage, u64* size) const {
    if (stage >= kGpuShaderStageCount) return nullptr;
    std::lock_guard lock(mutex_);
    // Written as 0 when the stage has no binary, but left alone when the stage number is out of
    // range.
    if (size) *size = gl_spirv_[stage].size();
    return gl_spirv_[stage].empty() ? nullptr : gl_spirv_[stage].data();
}

// Looks at sources and GL SPIR-V binaries. What set_module and set_d3d_source store does not
// count, so a program with nothing else is refused by build_gpu_program.
bool GpuProgramData::has_any_stage() const {
    std::lock_guard lock(mutex_);
    for (u32 s = 0; s < kGpuShaderStageCount; ++s)
        if (sources_[s] || !gl_spirv_[s].empty()) return true;
    return false;
}

// Bounded by the module stage count, not the shader stage count used elsewhere. Without bytes a
// module with empty code is still stored, so get_module then gives a module and not null.
void GpuProgramData::set_module(u32 stage, const u8* bytes, u64 size, const char* entry_point) {
    if (stage >= kGpuModuleStageCount) return;
    std::lock_guard lock(mutex_);
    Module m;
    if (bytes && size) m.code.assign(bytes, bytes + size);
    m.entry_point = entry_point ? entry_point : "main";
    modules_[stage] = std::move(m);
}

const GpuProgramData::Module* GpuProgramData::get_module(u32 stage) const {
    if (stage >= kGpuModuleStageCount) return nullptr;
    std::lock_guard lock(mutex_);
    return modules_[stage] ? &*modules_[stage] : nullptr;
}

void GpuProgramData::set_d3d_source(u32 stage, const char* text, u64 length, const char* entry_point) {
    if (stage >= kGpuShaderStageCount) return;
    std::lock_guard lock(mutex_);
    // Null text is stored as an empty string, so get_d3d_source afterwards returns "" where a
    // stage never set gives null.
    d3d_[stage] = std::make_pair(std::string(text ? text : "", text ? ::strnlen(text, length) : 0),
                                 std::string(entry_point ? entry_point : "main"));
}

const char* GpuProgramData::get_d3d_source(u32 stage) const {
    if (stage >= kGpuShaderStageCount) return nullptr;
    std::lock_guard lock(mutex_);
    return d3d_[stage] ? d3d_[stage]->first.c_str() : nullptr;
}

const char* GpuProgramData::get_d3d_entry_point(u32 stage) const {
    if (stage >= kGpuShaderStageCount) return nullptr;
    std::lock_guard lock(mutex_);
    return d3d_[stage] ? d3d_[stage]->second.c_str() : nullptr;
}

// Starts the list afresh in both cases, dropping names set earlier; without defaults it ends up
// empty.
bool GpuProgramData::init_default_vertex_attribs(bool defaults) {
    std::lock_guard lock(mutex_);
    attribs_.clear();
    if (defaults)
        for (const DefaultVertexAttrib& a : kDefaultVertexAttribs)
            attribs_.emplace_back(a.name, static_cast<i32>(a.location));
    return true;
}

bool GpuProgramData::set_vertex_attrib(const char* name, i32 location) {
    if (!name || !*name || location < 0) return false;
    std::lock_guard lock(mutex_);
    // A known name keeps its place and gets the new location; a new one goes to the end. Indices
    // for get_vertex_attrib_name thus stay the same until the list is started afresh.
    for (auto& [n, l] : attribs_)
        if (n == name) {
            l = location;
            return true;
        }
    attribs_.emplace_back(name, location);
    return true;
}

// The index is the place in the list, not the attribute's location.
const char* GpuProgramData::get_vertex_attrib_name(i32 index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || static_cast<size_t>(index) >= attribs_.size()) return nullptr;
    return attribs_[static_cast<size_t>(index)].first.c_str();
}

// Returns a copy, so the caller can walk it without the lock.
std::vector<std::pair<std::string, i32>> GpuProgramData::vertex_attribs() const {
    std::lock_guard lock(mutex_);
    return attribs_;
}

// Looks at the size and the first word; the instructions are not examined. If why is given, it is
// set on success too, to null.
bool spirv_module_shape_ok(const u8* bytes, u64 size, const char** why) {
    const char* reason = nullptr;
    if (!bytes || size == 0)
        reason = "no module bytes";
    else if (size % 4 != 0)
        reason = "a SPIR-V module is a whole number of 32-bit words";
    else if (size < 20)
        reason = "a SPIR-V module holds at least its five header words";
    else if (size > kGpuStageMaxBytes)
        reason = "the module is larger than a stage may be";
    else {
        u32 magic = 0;
        // Copied because the bytes need not be aligned for a u32. The word is compared in the
        // machine's own byte order, so a module with swapped bytes is refused.
        std::memcpy(&magic, bytes, 4);
        if (magic != kSpirvMagic) reason = "the module does not start with the SPIR-V magic number";
    }
    if (why) *why = reason;
    return reason == nullptr;
}

// ---- Program files ----

std::optional<u32> gpu_program_file_stage(const std::string& keyword) {
    for (u32 s = 0; s < kGpuShaderStageCount; ++s)
        if (keyword == keyword_of(s)) return s;
    return std::nullopt;
}

// Splits the text at its header lines: "[vertex]\nA\nB\n[pixel]\nC\n" gives vertex "A\nB\n" and
// pixel "C\n". After a failure, stages may hold what was read up to that line, so use it on
// success alone.
bool parse_gpu_program_file(const char* text, u64 length, GpuProgramStageTexts* stages, std::string* error) {
    auto refuse = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!stages) return refuse("no place for the stages");
    stages->fill(std::nullopt);
    if (!text) return refuse("no text");
    const std::string_view all(text, ::strnlen(text, length));
    std::optional<u32> current;
    size_t line_no = 0;
    for (size_t at = 0; at < all.size();) {
        const size_t end = all.find('\n', at);
        // A last line without a newline runs to the end of the text. next lies past at in both
        // cases, so the loop ends.
        const size_t next = end == std::string_view::npos ? all.size() : end + 1;
        const std::string_view line = all.substr(at, next - at);
        ++line_no;
        at = next;
        std::string_view bare = line;
        if (!bare.empty() && bare.back() == '\n') bare.remove_suffix(1);
        if (auto keyword = header_keyword(bare)) {
            const auto stage = gpu_program_file_stage(*keyword);
            if (!stage)
                return refuse("line " + std::to_string(line_no) + ": no stage is named [" + *keyword + "]");
            // A header stores an empty string for its stage at once, so a repeat is caught even if
            // no line followed the first one.
            if ((*stages)[*stage])
                return refuse("line " + std::to_string(line_no) + ": stage [" + *keyword +
                              "] is given twice");
            (*stages)[*stage] = std::string();
            current = stage;
            continue;
        }
        // Lines before the first header are dropped. The others keep their newline, so the stage's
        // text has the same line breaks as the file.
        if (current) (*stages)[*current]->append(line);
    }
    // current is set by the first header and not cleared again, so it is empty just when none was
    // found.
    if (!current) return refuse("no stage header");
    return true;
}

// ---- Programs ----

GpuProgram::GpuProgram() : Node(NODE_TYPE_GPU_PROGRAM), data_(std::make_unique<GpuProgramData>()) {}

GpuProgram::~GpuProgram() = default;

// Adds the program to the manager's resources after the base class has been set up.
bool GpuProgram::init(Renderer* renderer, Node* parent) {
    Node::init(renderer, parent);
    GpuProgramMgr::get().add_resource(this);
    return true;
}

const char* GpuProgram::get_shader_source_code(u32 stage) const { return data_->get_shader_source(stage); }

// The program's own uniform buffer goes to its block's binding point with every bind.
bool GpuProgram::bind(Renderer* renderer) {
    // Stops at the first step that fails. If the uniform buffer cannot be bound, the result is
    // false although the program is already bound.
    return renderer && renderer->gpu_program_bind(data_.get()) && data_->bind_gpu_buffer(renderer);
}

// Binds no program at all, without asking whether this one was bound.
bool GpuProgram::unbind(Renderer* renderer) { return renderer && renderer->gpu_program_bind(nullptr); }

// ---- Manager ----

bool GpuProgramMgr::init_gpu_program_from_file(Renderer* renderer, Node* node, const char* path,
                                               const char* name) {
    GpuProgram* program = detail::as_gpu_program(node, "init_gpu_program_from_file");
    if (!program) return false;
    // Set before the file is read, so the node keeps the new name even if loading fails.
    if (name) program->set_name(name);
    std::string text;
    os::FileReadFailure failure;
    if (!path || !os::read_file(path, &text, &failure)) {
        if (failure.found)
            LogMgr::get().tracef_error("tdc::GpuProgramMgr: cannot read the program file %s: %s", path,
                                       failure.reason.c_str());
        else
            LogMgr::get().tracef_error("tdc::GpuProgramMgr: cannot open the program file %s",
                                       path ? path : "(none)");
        return false;
    }
    GpuProgramStageTexts stages;
    std::string why;
    // The length counts the terminator of c_str(), where the parser's strnlen stops. A NUL inside
    // the file would end the text early.
    if (!parse_gpu_program_file(text.c_str(), text.size() + 1, &stages, &why)) {
        LogMgr::get().tracef_error("tdc::GpuProgramMgr: program file %s: %s", path, why.c_str());
        return false;
    }
    GpuProgramData* data = program->get_data();
    // Stages the file lacks are set to null, so that none survive from an earlier load. This comes
    // after parsing, so an unreadable or malformed file leaves the former sources alone. A header
    // with no lines under it gives an empty text, which is stored as no source.
    for (u32 s = 0; s < kGpuShaderStageCount; ++s)
        data->set_shader_source(s, stages[s] ? stages[s]->c_str() : nullptr,
                                stages[s] ? stages[s]->size() : 0);
    return detail::build_gpu_program(renderer, program, name);
}

bool GpuProgramMgr::init_gpu_program_from_shaders_v2(Renderer* renderer, Node* node, const char* vertex,
                                                     const char* pixel, const char* geometry,
                                                     const char* tess_control, const char* tess_evaluation,
                                                     const char* compute, const char* mesh, const char* task,
                                                     const char* name) {
    GpuProgram* program = detail::as_gpu_program(node, "init_gpu_program_from_shaders_v2");
    if (!program) return false;
    if (name) program->set_name(name);
    // Listed in stage number order, the same as the keyword table, since the index is used as the
    // stage.
    const char* texts[kGpuShaderStageCount] = {vertex,          pixel,   geometry, tess_control,
                                               tess_evaluation, compute, mesh,     task};
    GpuProgramData* data = program->get_data();
    // A null argument clears its stage, so a program initialised a second time does not keep old
    // sources. GL SPIR-V binaries are not touched.
    for (u32 s = 0; s < kGpuShaderStageCount; ++s)
        data->set_shader_source(s, texts[s], texts[s] ? std::strlen(texts[s]) : 0);
    return detail::build_gpu_program(renderer, program, name);
}

// Null and nodes of other types are ignored without a message.
void GpuProgramMgr::add_gpu_program(Node* program) {
    if (program && program->get_type() == NODE_TYPE_GPU_PROGRAM) add_resource(program);
}

}  // namespace tdc
