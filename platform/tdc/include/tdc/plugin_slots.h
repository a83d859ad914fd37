#pragma once
// Plugin interfaces as slot tables. Each interface is written once, as one table of its operations
// in slot order, and everything that must agree with it is expanded from that table: the abstract
// interface class, the table of operation names by slot, the check that no slot is missing, and
// the recording fake of the tests (tests/fakes/recording_plugin.h).
//
// A table is a macro of two macro arguments, one line per slot:
//
//     #define TDC_PLUGIN_SLOTS_Example(OP, RESERVED) <backslash>
//         OP(9, int, world_init, (const float*, gravity, 4)) <backslash>
//         OP(10, void, world_set_gravity, (int, world, 0), (float, x, 0)) <backslash>
//         RESERVED(11) <backslash>
//         OP(12, bool, get_size, (int, world, 0), (float*, size, 2))
//     TDC_PLUGIN_INTERFACE(ExamplePlugin, Example, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_Example)
//
// OP gives the slot, the result type, the operation's name and its parameters, each as
// (type, name, elements): for a pointer, the number of elements it points to (0 for a text, a node
// or any other pointer whose elements are not numbers); for a value, 0. A pointer to const goes in,
// any other pointer to numbers comes out. Types other than the built-in ones are written in full
// (::tdc::Node*): the fakes expand the table outside the interface's namespace. A slot the interface keeps
// free is RESERVED(n), which declares reserved_<n>(). Slots run from 9, after the nine base operations of
// tdc::Plugin, with no gap: a table that leaves one out does not compile.
//
// TDC_PLUGIN_INTERFACE is written inside namespace tdc. The table is named TDC_PLUGIN_SLOTS_<kind> after the
// kind's registration name, so that the build can find an interface by its kind (tdn_fake_plugin).
//
// Every operation has a default body that answers 0, false or null and writes nothing: a plugin
// overrides what it offers. The interface's destructor is defined out of line in the core library
// (one TDC_PLUGIN_INTERFACE_DESTRUCTOR line in platform/tdc/src/plugin_slots.cpp), so that its type
// information exists once, in the engine library, and plugin files take it from there.

#include <array>
#include <cstddef>
#include <type_traits>

#include "tdc/plugin.h"

namespace tdc {

// The first slot after the base operations.
inline constexpr u32 kFirstFamilySlot = 9;

struct SlotName {
    u32 slot;
    const char* name;
};

// What an interface's table gives besides the class itself; specialised by TDC_PLUGIN_INTERFACE.
template <class Interface>
struct PluginTable;

// Whether the slots run kFirstFamilySlot, kFirstFamilySlot + 1, ... without a gap.
template <size_t N>
constexpr bool slots_run_without_gap(const std::array<SlotName, N>& slots) {
    for (size_t i = 0; i < N; ++i)
        if (slots[i].slot != kFirstFamilySlot + i) return false;
    return true;
}

// The operation's name at a slot of the interface, for journals and traces; null for a slot that
// the interface does not have (the base slots included).
template <class Interface>
constexpr const char* slot_name(u32 slot) {
    for (const SlotName& s : PluginTable<Interface>::slots)
        if (s.slot == slot) return s.name;
    return nullptr;
}

// The answer of an operation that a plugin leaves out.
template <class T>
constexpr T slot_zero() {
    if constexpr (!std::is_void_v<T>) return T{};
}

}  // namespace tdc

// Expansion helpers: a macro applied to each parenthesised parameter of a line.
#define TDC_PP_PARENS ()
#define TDC_PP_EXPAND(...) TDC_PP_EXPAND3(TDC_PP_EXPAND3(TDC_PP_EXPAND3(TDC_PP_EXPAND3(__VA_ARGS__))))
#define TDC_PP_EXPAND3(...) TDC_PP_EXPAND2(TDC_PP_EXPAND2(TDC_PP_EXPAND2(TDC_PP_EXPAND2(__VA_ARGS__))))
#define TDC_PP_EXPAND2(...) TDC_PP_EXPAND1(TDC_PP_EXPAND1(TDC_PP_EXPAND1(TDC_PP_EXPAND1(__VA_ARGS__))))
#define TDC_PP_EXPAND1(...) __VA_ARGS__
// M applied to each parameter, the results separated by commas.
#define TDC_PP_LIST(M, ...) __VA_OPT__(TDC_PP_EXPAND(TDC_PP_LIST_STEP(M, __VA_ARGS__)))
#define TDC_PP_LIST_STEP(M, p, ...) M p __VA_OPT__(, TDC_PP_LIST_AGAIN TDC_PP_PARENS(M, __VA_ARGS__))
#define TDC_PP_LIST_AGAIN() TDC_PP_LIST_STEP
// M applied to each parameter, the results one after the other.
#define TDC_PP_EACH(M, ...) __VA_OPT__(TDC_PP_EXPAND(TDC_PP_EACH_STEP(M, __VA_ARGS__)))
#define TDC_PP_EACH_STEP(M, p, ...) M p __VA_OPT__(TDC_PP_EACH_AGAIN TDC_PP_PARENS(M, __VA_ARGS__))
#define TDC_PP_EACH_AGAIN() TDC_PP_EACH_STEP

// Parameters as declared, and as passed on.
#define TDC_SLOT_PARAM(type, name, elements) type name
#define TDC_SLOT_UNUSED_PARAM(type, name, elements) [[maybe_unused]] type name
#define TDC_SLOT_ARG(type, name, elements) name
#define TDC_SLOT_PARAMS(...) TDC_PP_LIST(TDC_SLOT_PARAM, __VA_ARGS__)
#define TDC_SLOT_ARGS(...) TDC_PP_LIST(TDC_SLOT_ARG, __VA_ARGS__)

// The interface's lines.
#define TDC_SLOT_DECLARE(slot, result, name, ...)                          \
    virtual result name(TDC_PP_LIST(TDC_SLOT_UNUSED_PARAM, __VA_ARGS__)) { \
        return ::tdc::slot_zero<result>();                                 \
    }
#define TDC_SLOT_DECLARE_RESERVED(slot) \
    virtual void reserved_##slot() {}
#define TDC_SLOT_NAME(slot, result, name, ...) ::tdc::SlotName{slot, #name},
#define TDC_SLOT_NAME_RESERVED(slot) ::tdc::SlotName{slot, "reserved_" #slot},

// The interface class `Class` of the kind registered as `Kind` (a bare word: Box2D), reporting
// `Type` and the kind's name, with the operations of `TABLE`; and its PluginTable.
#define TDC_PLUGIN_INTERFACE(Class, Kind, Type, TABLE)                                                     \
    class Class : public ::tdc::Plugin {                                                                   \
    public:                                                                                                \
        Class() : ::tdc::Plugin(Type, #Kind) {}                                                            \
        ~Class() override;                                                                                 \
        TABLE(TDC_SLOT_DECLARE, TDC_SLOT_DECLARE_RESERVED)                                                 \
                                                                                                           \
    protected:                                                                                             \
        /* For fakes that report another type or name. */                                                  \
        Class(::tdc::u32 type, const char* name) : ::tdc::Plugin(type, name) {}                            \
    };                                                                                                     \
    template <>                                                                                            \
    struct PluginTable<Class> {                                                                            \
        static constexpr const char* kind = #Kind;                                                         \
        static constexpr ::tdc::u32 type = Type;                                                           \
        static constexpr std::array slots = {TABLE(TDC_SLOT_NAME, TDC_SLOT_NAME_RESERVED)};                \
    };                                                                                                     \
    static_assert(::tdc::slots_run_without_gap(PluginTable<Class>::slots),                                 \
                  "the slots of " #Class " must run from 9 without a gap: a missing slot is RESERVED(n)"); \
    using PluginInterface_##Kind = Class;

#define TDC_PLUGIN_INTERFACE_DESTRUCTOR(Class) Class::~Class() = default;
