#pragma once
// The recording fake of any slot-table plugin interface (tdc/plugin_slots.h). Every call is
// journalled through tdc::journal as "<kind>.<operation> <arguments>", each pointer argument with
// the elements the table gives, copied at the time of the call ("{1,2}"; a record as its bytes in
// hex, "bytes:0a00..."), or "null". A test
// scripts what the fake answers: results (ids included) in order, values written into output
// pointers, pointer results from storage the test owns (one for every call, or one per value of
// the call's first argument, such as a record per index), and failures (0, false or null, nothing
// written). One script drives every plugin made from it, in process (tdc::PluginFiles) or from a
// plugin file built with tdn_fake_plugin (FakePluginFile below).
//
//     TDN_RECORDING_PLUGIN_OF(Box2D)   // once, at namespace scope: RecordingPlugin<tdc::Box2DPlugin>
//     test_fakes::PluginScript script;
//     script.answer("world_init", {7});
//     tdc::PluginFiles::add("Box2D.so", [&] { return new
//     test_fakes::RecordingPlugin<tdc::Box2DPlugin>(script); });

#include <dlfcn.h>

#include <charconv>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "tdc/journal.h"
#include "tdc/node.h"
#include "tdc/plugin_slots.h"

namespace test_fakes {

class PluginScript {
public:
    // Successive calls of the operation answer these values in order, the last one repeating.
    void answer(const std::string& op, std::vector<double> values) {
        std::lock_guard lock(mutex_);
        Op& o = ops_[op];
        o.answers = std::move(values);
        o.next = 0;
    }
    // A pointer result (a text, a record) that the test owns.
    void answer_pointer(const std::string& op, const void* pointer) {
        std::lock_guard lock(mutex_);
        ops_[op].pointer = pointer;
    }
    // Pointer results chosen by the call's first argument (an index): entry i for index i, null for
    // an index past the list. Takes the place of answer_pointer.
    void answer_pointers(const std::string& op, std::vector<const void*> pointers) {
        std::lock_guard lock(mutex_);
        Op& o = ops_[op];
        o.pointers = std::move(pointers);
        o.indexed = true;
    }
    // Written in order into the operation's output pointers, each taking as many as the table says.
    void outputs(const std::string& op, std::vector<double> values) {
        std::lock_guard lock(mutex_);
        ops_[op].outputs = std::move(values);
    }
    // A failing operation answers 0, false or null and writes nothing (start and stop included).
    void fail(const std::string& op, bool on = true) {
        std::lock_guard lock(mutex_);
        ops_[op].fail = on;
    }
    // A pointer argument at that address is journalled as `name` instead of "ptr" (an object the
    // test owns that has no elements to show, such as a core particle system's pool).
    void name_pointer(const void* pointer, const std::string& name) {
        std::lock_guard lock(mutex_);
        pointer_names_[pointer] = name;
    }
    std::string pointer_name(const void* pointer) const {
        std::lock_guard lock(mutex_);
        auto it = pointer_names_.find(pointer);
        return it == pointer_names_.end() ? std::string("ptr") : it->second;
    }
    // What plugins made from now on report instead of their kind's name and type.
    void report(const std::string& name, tdc::u32 type) {
        std::lock_guard lock(mutex_);
        name_ = name;
        type_ = type;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        ops_.clear();
        pointer_names_.clear();
        name_.clear();
        type_ = 0;
    }

    std::string name_or(const char* kind) const {
        std::lock_guard lock(mutex_);
        return name_.empty() ? kind : name_;
    }
    tdc::u32 type_or(tdc::u32 type) const {
        std::lock_guard lock(mutex_);
        return type_ ? type_ : type;
    }

    // One call's view of the script: taken when the call starts.
    struct Taken {
        bool fail = false;
        bool answered = false;
        double answer = 0;
        const void* pointer = nullptr;
        bool indexed = false;
        std::vector<const void*> pointers;
        std::vector<double> outputs;
    };
    Taken take(const std::string& op) {
        std::lock_guard lock(mutex_);
        Taken t;
        auto it = ops_.find(op);
        if (it == ops_.end()) return t;
        Op& o = it->second;
        t.fail = o.fail;
        t.pointer = o.pointer;
        t.indexed = o.indexed;
        t.pointers = o.pointers;
        t.outputs = o.outputs;
        if (!o.answers.empty()) {
            t.answered = true;
            t.answer = o.answers[o.next];
            if (o.next + 1 < o.answers.size()) ++o.next;
        }
        return t;
    }

private:
    struct Op {
        std::vector<double> answers;
        size_t next = 0;
        const void* pointer = nullptr;
        bool indexed = false;
        std::vector<const void*> pointers;
        std::vector<double> outputs;
        bool fail = false;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Op> ops_;
    std::map<const void*, std::string> pointer_names_;
    std::string name_;
    tdc::u32 type_ = 0;
};

// One call under way: gathers the journal line, writes the outputs, gives the answer.
class RecordedCall {
public:
    RecordedCall(PluginScript& script, const char* kind, const char* op)
        : script_(script), line_(std::string(kind) + "." + op), taken_(script.take(op)) {}

    template <class T>
    void arg(T value, int elements) {
        [[maybe_unused]] const bool first = !has_index_;
        has_index_ = true;
        line_ += ' ';
        if constexpr (std::is_pointer_v<T>) {
            using E = std::remove_cv_t<std::remove_pointer_t<T>>;
            if (!value) {
                line_ += "null";
            } else if constexpr (std::is_same_v<E, char>) {
                line_ += '"';
                line_ += value;
                line_ += '"';
            } else if constexpr (std::is_arithmetic_v<E>) {
                line_ += '{';
                for (int i = 0; i < elements; ++i) {
                    if (i) line_ += ',';
                    number(value[i]);
                }
                line_ += '}';
                if constexpr (!std::is_const_v<std::remove_pointer_t<T>>) write(value, elements);
            } else if constexpr (std::is_base_of_v<tdc::Node, E>) {
                line_ += "node:" + std::to_string(value->getid());
            } else if constexpr (std::is_pointer_v<E> &&
                                 std::is_base_of_v<tdc::Node, std::remove_pointer_t<E>>) {
                // An array of nodes, by their ids.
                line_ += "nodes:{";
                for (int i = 0; i < elements; ++i) {
                    if (i) line_ += ',';
                    line_ += value[i] ? std::to_string(value[i]->getid()) : "null";
                }
                line_ += '}';
            } else if constexpr (std::is_class_v<E> && std::is_trivially_copyable_v<E>) {
                // A record by its bytes, in hex, as the plugin reads them; a table that gives it no
                // elements journals only that a pointer came.
                if (elements <= 0) {
                    line_ += script_.pointer_name(value);
                    return;
                }
                line_ += "bytes:";
                const auto* bytes = reinterpret_cast<const unsigned char*>(value);
                for (size_t i = 0; i < sizeof(E) * static_cast<size_t>(elements); ++i) {
                    constexpr const char* kHex = "0123456789abcdef";
                    line_ += kHex[bytes[i] >> 4];
                    line_ += kHex[bytes[i] & 15];
                }
            } else if constexpr (std::is_function_v<E>) {
                line_ += "ptr";
            } else {
                line_ += script_.pointer_name(value);
            }
        } else {
            if constexpr (std::is_integral_v<T>)
                if (first) first_index_ = static_cast<unsigned long long>(value);
            number(value);
        }
    }

    template <class R>
    R finish() {
        tdc::journal(line_);
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (std::is_pointer_v<R>) {
            if (taken_.fail) return nullptr;
            if (taken_.indexed) {
                if (first_index_ >= taken_.pointers.size()) return nullptr;
                return static_cast<R>(const_cast<void*>(taken_.pointers[first_index_]));
            }
            return static_cast<R>(const_cast<void*>(taken_.pointer));
        } else {
            if (taken_.fail || !taken_.answered) return R{};
            if constexpr (std::is_same_v<R, bool>)
                return taken_.answer != 0;
            else
                return static_cast<R>(taken_.answer);
        }
    }
    // Start, stop and initialize answer true unless scripted otherwise.
    bool finish_base() {
        tdc::journal(line_);
        if (taken_.fail) return false;
        return taken_.answered ? taken_.answer != 0 : true;
    }

private:
    template <class T>
    void number(T v) {
        if constexpr (std::is_same_v<T, bool>) {
            line_ += v ? "true" : "false";
        } else {
            char text[64];
            auto [end, ec] = std::to_chars(text, text + sizeof text, v);
            line_.append(text, ec == std::errc() ? end : text);
        }
    }
    template <class E>
    void write(E* out, int elements) {
        if (taken_.fail) return;
        for (int i = 0; i < elements && written_ < taken_.outputs.size(); ++i)
            out[i] = static_cast<E>(taken_.outputs[written_++]);
    }

    PluginScript& script_;
    std::string line_;
    PluginScript::Taken taken_;
    size_t written_ = 0;
    bool has_index_ = false;
    unsigned long long first_index_ = ~0ull;
};

template <class Interface>
class RecordingPlugin;

}  // namespace test_fakes

#define TDN_RECORDING_ARG(type, name, elements) call_.arg(name, elements);
#define TDN_RECORDING_OP(slot, result, name, ...)                       \
    result name(TDC_SLOT_PARAMS(__VA_ARGS__)) override {                \
        ::test_fakes::RecordedCall call_(script_, table_kind(), #name); \
        TDC_PP_EACH(TDN_RECORDING_ARG, __VA_ARGS__)                     \
        return call_.finish<result>();                                  \
    }
#define TDN_RECORDING_RESERVED(slot)                                                         \
    void reserved_##slot() override {                                                        \
        ::test_fakes::RecordedCall(script_, table_kind(), "reserved_" #slot).finish<void>(); \
    }

// RecordingPlugin<Interface>, the fake of the interface whose table is TABLE; at namespace scope.
#define TDN_RECORDING_PLUGIN(Interface, TABLE)                                               \
    template <>                                                                              \
    class test_fakes::RecordingPlugin<Interface> final : public Interface {                  \
    public:                                                                                  \
        using Table = ::tdc::PluginTable<Interface>;                                         \
        explicit RecordingPlugin(::test_fakes::PluginScript& script)                         \
            : Interface(script.type_or(Table::type), script.name_or(Table::kind).c_str()),   \
              script_(script) {}                                                             \
        static const char* table_kind() { return Table::kind; }                              \
        bool init() override {                                                               \
            return ::test_fakes::RecordedCall(script_, table_kind(), "init").finish_base();  \
        }                                                                                    \
        void terminate() override {                                                          \
            ::test_fakes::RecordedCall(script_, table_kind(), "terminate").finish<void>();   \
        }                                                                                    \
        bool start() override {                                                              \
            return ::test_fakes::RecordedCall(script_, table_kind(), "start").finish_base(); \
        }                                                                                    \
        bool stop() override {                                                               \
            return ::test_fakes::RecordedCall(script_, table_kind(), "stop").finish_base();  \
        }                                                                                    \
        TABLE(TDN_RECORDING_OP, TDN_RECORDING_RESERVED)                                      \
                                                                                             \
    private:                                                                                 \
        ::test_fakes::PluginScript& script_;                                                 \
    };

// The same by the kind's registration name: TDN_RECORDING_PLUGIN_OF(Box2D).
#define TDN_RECORDING_PLUGIN_OF(Kind) TDN_RECORDING_PLUGIN_OF_(Kind)
#define TDN_RECORDING_PLUGIN_OF_(Kind) \
    TDN_RECORDING_PLUGIN(::tdc::PluginInterface_##Kind, TDC_PLUGIN_SLOTS_##Kind)

namespace test_fakes {

// The file symbol through which a test scripts a plugin file made by tdn_fake_plugin.
inline constexpr const char* kFakeScriptSymbol = "tdc_fake_script";
using FakeScriptFn = PluginScript* (*)();

// Holds a fake plugin file open while a test runs, so that its script outlives every load and
// unload of the file by the kernel, and gives the script.
class FakePluginFile {
public:
    explicit FakePluginFile(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) return;
        if (auto fn = reinterpret_cast<FakeScriptFn>(dlsym(handle_, kFakeScriptSymbol))) script_ = fn();
    }
    ~FakePluginFile() {
        if (handle_) dlclose(handle_);
    }
    FakePluginFile(const FakePluginFile&) = delete;
    FakePluginFile& operator=(const FakePluginFile&) = delete;

    // Null when the file did not open or has no script.
    PluginScript* script() const { return script_; }
    const char* error() const { return handle_ ? nullptr : "the fake plugin file did not open"; }

private:
    void* handle_;
    PluginScript* script_ = nullptr;
};

}  // namespace test_fakes
