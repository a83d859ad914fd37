// The embedding API from C++: foreign classes and methods, slots, handles,
// calls, variables, module loading, heap settings, and compile errors.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "wren.h"
#include "wren/wren_test_support.h"
#include "wren_host.h"

namespace {

using wren_test::Captured;

// A VM whose output and errors are captured; freed at the end of the test.
class Vm {
public:
    // Output and errors go wherever the given configuration sends them; the member captured is
    // filled only through the default constructor.
    explicit Vm(WrenConfiguration config) : vm_(wrenNewVM(&config)) {}
    Vm() : Vm(wren_test::capturing_config(captured)) {}
    ~Vm() { wrenFreeVM(vm_); }
    // A copy would hold the same pointer, and both destructors would free the one VM.
    Vm(const Vm&) = delete;
    Vm& operator=(const Vm&) = delete;

    WrenVM* get() const { return vm_; }
    WrenInterpretResult run(const char* source, const char* module = "main") {
        return wrenInterpret(vm_, module, source);
    }

    // Declared before vm_, so it is constructed by the time wrenNewVM runs, and it is destroyed
    // after the destructor body has freed the VM.
    Captured captured;

private:
    WrenVM* vm_;
};

// The foreign class Counter: a number behind a pointer, counting finalizers.
int g_finalized = 0;

// Lives in memory that the VM allocates for the foreign object. It is a plain number, so the
// finalizer has nothing to release.
struct CounterData {
    double value;
};

void counter_allocate(WrenVM* vm) {
    // On entry slot 0 holds the class and the constructor's arguments start at slot 1. The new
    // object replaces the class in slot 0, which is where the VM looks for it.
    auto* data = static_cast<CounterData*>(wrenSetSlotNewForeign(vm, 0, 0, sizeof(CounterData)));
    // An argument that is not a number starts the counter at 0 instead of raising an error.
    data->value = wrenGetSlotType(vm, 1) == WREN_TYPE_NUM ? wrenGetSlotDouble(vm, 1) : 0.0;
}

// A finalizer gets the data pointer but no VM, so it cannot reach user data and counts in a
// global. Tests that check the count reset it first.
void counter_finalize(void* data) {
    (void)data;
    ++g_finalized;
}

void counter_add(WrenVM* vm) {
    auto* data = static_cast<CounterData*>(wrenGetSlotForeign(vm, 0));
    // The error value goes into slot 0 and wrenAbortFiber marks the fiber as failed. That call
    // returns to C like any other, so the explicit return is what keeps the addition from running.
    if (wrenGetSlotType(vm, 1) != WREN_TYPE_NUM) {
        wrenSetSlotString(vm, 0, "Amount must be a number.");
        wrenAbortFiber(vm, 0);
        return;
    }
    // The new total is also the result: a counter made with 10 gives 15 after add(5) and 17.5
    // after add(2.5).
    data->value += wrenGetSlotDouble(vm, 1);
    wrenSetSlotDouble(vm, 0, data->value);
}

void counter_value(WrenVM* vm) {
    wrenSetSlotDouble(vm, 0, static_cast<CounterData*>(wrenGetSlotForeign(vm, 0))->value);
}

// Static: builds [true, "bytes", null, {"key": 1.5}] from C.
void counter_make_values(WrenVM* vm) {
    // Slot 0 holds the list being built, slot 1 the next element, and slots 2 and 3 the key and
    // value for the map.
    wrenEnsureSlots(vm, 4);
    wrenSetSlotNewList(vm, 0);
    wrenSetSlotBool(vm, 1, true);
    // Index -1 appends. The list holds the value afterwards, so slot 1 is free to be reused for
    // the next element.
    wrenInsertInList(vm, 0, -1, 1);
    // The explicit length of 5 ends the string before the embedded zero byte, so Wren sees "bytes"
    // and nothing after it.
    wrenSetSlotBytes(vm, 1, "bytes\0ignored", 5);
    wrenInsertInList(vm, 0, -1, 1);
    wrenSetSlotNull(vm, 1);
    wrenInsertInList(vm, 0, -1, 1);
    wrenSetSlotNewMap(vm, 1);
    wrenSetSlotString(vm, 2, "key");
    wrenSetSlotDouble(vm, 3, 1.5);
    wrenSetMapValue(vm, 1, 2, 3);
    wrenInsertInList(vm, 0, -1, 1);
}

// Static: describes the types and contents of its three arguments.
void counter_describe(WrenVM* vm) {
    // Indexed directly by the slot type, so the order has to follow the WrenType enumeration.
    static const char* const names[] = {"bool", "num", "foreign", "list", "map", "null", "string", "unknown"};
    std::string text;
    for (int slot = 1; slot <= 3; ++slot) {
        text += names[wrenGetSlotType(vm, slot)];
        text += ' ';
    }
    if (wrenGetSlotType(vm, 1) == WREN_TYPE_LIST) {
        text += "count=" + std::to_string(wrenGetListCount(vm, 1));
        // Slots 0 to 3 are taken by the receiver and the three arguments, so slot 4 is the first
        // one free for scratch use.
        wrenEnsureSlots(vm, 5);
        // Index -1 counts from the end, so for [1, 2, 3] this reads 3.
        wrenGetListElement(vm, 1, -1, 4);
        text += " last=" + std::to_string(static_cast<int>(wrenGetSlotDouble(vm, 4)));
        // The slot refers to the script's own list and not to a copy, so the script prints [99, 2,
        // 3] afterwards.
        wrenSetSlotDouble(vm, 4, 99);
        wrenSetListElement(vm, 1, 0, 4);
    }
    if (wrenGetSlotType(vm, 2) == WREN_TYPE_MAP) {
        text += " entries=" + std::to_string(wrenGetMapCount(vm, 2));
        wrenSetSlotString(vm, 4, "a");
        text += wrenGetMapContainsKey(vm, 2, 4) ? " has a" : " no a";
        // Slot 4 keeps the key for the lookup and the removal, while slot 5 receives the value
        // from each of them.
        wrenEnsureSlots(vm, 6);
        wrenGetMapValue(vm, 2, 4, 5);
        text += " a=" + std::string(wrenGetSlotString(vm, 5));
        // Removal puts the removed value in the last slot, so "x" can still be read although the
        // entry is gone and the script's map prints {b: y}.
        wrenRemoveMapValue(vm, 2, 4, 5);
        text += " removed=" + std::string(wrenGetSlotString(vm, 5));
    }
    int length = 0;
    // Gives null when the slot holds no string, as with the Counter passed in the second call, and
    // then no byte count is added.
    const char* bytes = wrenGetSlotBytes(vm, 3, &length);
    if (bytes != nullptr) text += " bytes=" + std::to_string(length);
    // Wrong-type reads answer a neutral value rather than crash.
    text += wrenGetSlotString(vm, 1) == nullptr ? " not-a-string" : " string?";
    text += wrenGetSlotForeign(vm, 1) == nullptr ? " not-foreign" : " foreign?";
    // Slot 0 becomes the return value. The VM copies the text, so the local string may go away
    // when this returns.
    wrenSetSlotString(vm, 0, text.c_str());
}

// The signature does not say whether a method is static; that comes in the separate flag, so both
// are matched. A null result tells the VM that there is no such foreign method.
WrenForeignMethodFn bind_method(WrenVM*, const char* module, const char* class_name, bool is_static,
                                const char* signature) {
    if (std::strcmp(module, "main") != 0 || std::strcmp(class_name, "Counter") != 0) return nullptr;
    if (!is_static && std::strcmp(signature, "add(_)") == 0) return counter_add;
    if (!is_static && std::strcmp(signature, "value") == 0) return counter_value;
    if (is_static && std::strcmp(signature, "makeValues()") == 0) return counter_make_values;
    if (is_static && std::strcmp(signature, "describe(_,_,_)") == 0) return counter_describe;
    return nullptr;
}

WrenForeignClassMethods bind_class(WrenVM*, const char* module, const char* class_name) {
    // Classes other than Counter keep the null allocator, and making an instance of one is then a
    // runtime error.
    WrenForeignClassMethods methods{nullptr, nullptr};
    if (std::strcmp(module, "main") == 0 && std::strcmp(class_name, "Counter") == 0) {
        methods.allocate = counter_allocate;
        methods.finalize = counter_finalize;
    }
    return methods;
}

// The constructor body is empty because counter_allocate has already read start from slot 1 when
// the body runs.
const char* const kCounterClass = R"wren(
foreign class Counter {
  construct new(start) {}
  foreign add(amount)
  foreign value
  foreign static makeValues()
  foreign static describe(a, b, c)
}
)wren";

// The configuration points at captured, so the caller has to keep it alive for as long as the VM.
WrenConfiguration foreign_config(Captured& captured) {
    WrenConfiguration config = wren_test::capturing_config(captured);
    config.bindForeignMethodFn = bind_method;
    config.bindForeignClassFn = bind_class;
    return config;
}

TEST(WrenApi, ForeignClassAndMethodsWorkFromWren) {
    g_finalized = 0;
    {
        // The inner block ends the VM's life before the finalizer count is checked. Since vm is
        // declared after captured, it is destroyed first and may still write to it.
        Captured captured;
        Vm vm(foreign_config(captured));
        ASSERT_EQ(vm.run(kCounterClass), WREN_RESULT_SUCCESS);
        const char* script = R"wren(
var c = Counter.new(10)
c.add(5)
System.print(c.add(2.5))
System.print(c.value)
System.print(c is Counter)
System.print(Counter.makeValues())
var list = [1, 2, 3]
var map = {"a": "x", "b": "y"}
System.print(Counter.describe(list, map, "bytes"))
System.print(list)
System.print(map)
System.print(Counter.describe(true, null, Counter.new(0)))
System.print(Fiber.new { c.add("x") }.try())
)wren";
        ASSERT_EQ(vm.run(script), WREN_RESULT_SUCCESS) << captured.err;
        // The describe line for (true, null, Counter) has two spaces before "not-a-string": one
        // ends the list of types and the other begins the next piece. With a list as first
        // argument the text "count=" follows the types directly, so a single space remains.
        EXPECT_EQ(
            captured.out,
            "17.5\n17.5\ntrue\n[true, bytes, null, {key: 1.5}]\n"
            "list map string count=3 last=3 entries=2 has a a=x removed=x bytes=5 not-a-string not-foreign\n"
            "[99, 2, 3]\n{b: y}\n"
            "bool null foreign  not-a-string not-foreign\n"
            "Amount must be a number.\n");
        EXPECT_EQ(captured.err, "");
    }
    // Freeing the VM finalizes the two counters.
    EXPECT_EQ(g_finalized, 2);
}

TEST(WrenApi, CollectionFinalizesUnreachableForeignObjects) {
    g_finalized = 0;
    Captured captured;
    Vm vm(foreign_config(captured));
    ASSERT_EQ(vm.run(kCounterClass), WREN_RESULT_SUCCESS);
    // The module variable kept holds on to the first counter, while nothing refers to the other
    // two once their statements end.
    ASSERT_EQ(vm.run("var kept = Counter.new(1)\nCounter.new(2)\nCounter.new(3)"), WREN_RESULT_SUCCESS);
    wrenCollectGarbage(vm.get());
    // Exactly 2 shows both sides: the unreachable counters were finalized and the one in kept was
    // not.
    EXPECT_EQ(g_finalized, 2);
}

TEST(WrenApi, SmallHeapSettingsCollectWhileRunning) {
    g_finalized = 0;
    Captured captured;
    WrenConfiguration config = foreign_config(captured);
    // With these sizes the first collection comes at about 64 KiB. Later ones come when the heap
    // has grown 10 percent over what survived, but not below 32 KiB.
    config.initialHeapSize = 64 * 1024;
    config.minHeapSize = 32 * 1024;
    config.heapGrowthPercent = 10;
    Vm vm(config);
    ASSERT_EQ(vm.run(kCounterClass), WREN_RESULT_SUCCESS);
    // Each pass drops its counter at once, which makes 5000 pieces of garbage. How many are
    // finalized by the end depends on when collections happen, so the check asks for a lower bound
    // and not an exact number.
    ASSERT_EQ(vm.run("for (i in 1..5000) Counter.new(i)\nSystem.print(\"ok\")"), WREN_RESULT_SUCCESS);
    EXPECT_EQ(captured.out, "ok\n");
    // Garbage was collected during the run, without any explicit collection.
    EXPECT_GT(g_finalized, 1000);
}

TEST(WrenApi, MissingForeignMethodIsARuntimeError) {
    Captured captured;
    Vm vm(foreign_config(captured));
    EXPECT_EQ(vm.run("foreign class Other {\n  construct new() {}\n}\nOther.new()"),
              WREN_RESULT_RUNTIME_ERROR);
    EXPECT_EQ(captured.err,
              "Foreign class 'Other' has no allocator.\n[main line 2] in \n[main line 4] in (script)\n");
}

TEST(WrenApi, CallHandlesInvokeMethodsWithSlotArguments) {
    Vm vm;
    ASSERT_EQ(vm.run(R"wren(
class Api {
  static add(a, b) { a + b }
  static fail() { Fiber.abort("failed in call") }
  static text { "getter" }
  construct new(name) { _name = name }
  greet(other) { "%(_name) greets %(other)" }
  [index] { index * 2 }
}
var instance = Api.new("wren")
)wren"),
              WREN_RESULT_SUCCESS);

    WrenVM* v = vm.get();
    // A call handle stands for a signature and not for a method of one class: a getter has no
    // parentheses, a subscript has brackets, and each underscore is one argument.
    WrenHandle* add = wrenMakeCallHandle(v, "add(_,_)");
    WrenHandle* greet = wrenMakeCallHandle(v, "greet(_)");
    WrenHandle* getter = wrenMakeCallHandle(v, "text");
    WrenHandle* subscript = wrenMakeCallHandle(v, "[_]");
    WrenHandle* fail = wrenMakeCallHandle(v, "fail()");

    wrenEnsureSlots(v, 3);
    wrenGetVariable(v, "main", "Api", 0);
    // wrenCall overwrites slot 0 with the result, so the class is kept in a handle to be put back
    // as receiver for later calls.
    WrenHandle* api = wrenGetSlotHandle(v, 0);
    wrenSetSlotDouble(v, 1, 2);
    wrenSetSlotDouble(v, 2, 40);
    ASSERT_EQ(wrenCall(v, add), WREN_RESULT_SUCCESS);
    EXPECT_EQ(wrenGetSlotType(v, 0), WREN_TYPE_NUM);
    EXPECT_EQ(wrenGetSlotDouble(v, 0), 42.0);

    // The same handle again, with strings this time.
    wrenEnsureSlots(v, 3);
    // The receiver and both arguments are set again. The handle carries no types, so the same "+"
    // now joins "a" and "b" where it added 2 and 40 before.
    wrenSetSlotHandle(v, 0, api);
    wrenSetSlotString(v, 1, "a");
    wrenSetSlotString(v, 2, "b");
    ASSERT_EQ(wrenCall(v, add), WREN_RESULT_SUCCESS);
    EXPECT_STREQ(wrenGetSlotString(v, 0), "ab");

    wrenEnsureSlots(v, 2);
    wrenGetVariable(v, "main", "instance", 0);
    wrenSetSlotString(v, 1, "C++");
    ASSERT_EQ(wrenCall(v, greet), WREN_RESULT_SUCCESS);
    EXPECT_STREQ(wrenGetSlotString(v, 0), "wren greets C++");

    wrenEnsureSlots(v, 1);
    wrenSetSlotHandle(v, 0, api);
    ASSERT_EQ(wrenCall(v, getter), WREN_RESULT_SUCCESS);
    EXPECT_STREQ(wrenGetSlotString(v, 0), "getter");

    wrenEnsureSlots(v, 2);
    wrenGetVariable(v, "main", "instance", 0);
    wrenSetSlotDouble(v, 1, 21);
    ASSERT_EQ(wrenCall(v, subscript), WREN_RESULT_SUCCESS);
    EXPECT_EQ(wrenGetSlotDouble(v, 0), 42.0);

    wrenEnsureSlots(v, 1);
    wrenSetSlotHandle(v, 0, api);
    // The trace ends at fail() with no script line beneath it, because the call came from C++ and
    // not from a module body.
    EXPECT_EQ(wrenCall(v, fail), WREN_RESULT_RUNTIME_ERROR);
    EXPECT_EQ(vm.captured.err, "failed in call\n[main line 4] in fail()\n");

    // The handles must be released while the VM is alive, which holds here because vm is destroyed
    // when the test function ends.
    for (WrenHandle* handle : {add, greet, getter, subscript, fail, api}) wrenReleaseHandle(v, handle);
}

TEST(WrenApi, ErrorCallbackGetsTypesModulesAndLines) {
    struct Report {
        WrenErrorType type;
        std::string module;
        int line;
        std::string message;
    };
    // A lambda without captures can still use a static local. Being static it outlives the test,
    // so it is cleared before use.
    static std::vector<Report> reports;
    reports.clear();
    WrenConfiguration config;
    wrenInitConfiguration(&config);
    config.errorFn = [](WrenVM*, WrenErrorType type, const char* module, int line, const char* message) {
        // The module is null for a runtime error's message, and a std::string must not be built
        // from a null pointer.
        reports.push_back({type, module ? module : "(none)", line, message});
    };
    Vm vm(config);
    EXPECT_EQ(vm.run("var a = 1\nvar a = 2", "first"), WREN_RESULT_COMPILE_ERROR);
    EXPECT_EQ(vm.run("class A {\n  static f() { g() }\n  static g() { null.x }\n}\nA.f()", "second"),
              WREN_RESULT_RUNTIME_ERROR);
    // One report for the compile error, one for the runtime error's message, and one for each of
    // the three stack frames.
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(reports[0].type, WREN_ERROR_COMPILE);
    EXPECT_EQ(reports[0].module, "first");
    EXPECT_EQ(reports[0].line, 2);
    EXPECT_EQ(reports[0].message, "Error at '2': Module variable is already defined.");
    EXPECT_EQ(reports[1].type, WREN_ERROR_RUNTIME);
    EXPECT_EQ(reports[1].module, "(none)");
    EXPECT_EQ(reports[1].line, -1);
    EXPECT_EQ(reports[1].message, "Null does not implement 'x'.");
    const int lines[] = {3, 2, 5};
    const char* const names[] = {"g()", "f()", "(script)"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reports[2 + i].type, WREN_ERROR_STACK_TRACE);
        EXPECT_EQ(reports[2 + i].module, "second");
        EXPECT_EQ(reports[2 + i].line, lines[i]);
        EXPECT_EQ(reports[2 + i].message, names[i]);
    }
}

TEST(WrenApi, ModulesShareOneVmAndKeepTheirVariables) {
    Vm vm;
    ASSERT_EQ(vm.run("var counter = 1\nclass Keep {}"), WREN_RESULT_SUCCESS);
    // The second source runs in the same module and finds counter from the first, so it prints 1 +
    // 1 = 2.
    ASSERT_EQ(vm.run("counter = counter + 1\nSystem.print(counter)"), WREN_RESULT_SUCCESS);
    // Declaring again in the same module fails; another module is separate.
    EXPECT_EQ(vm.run("var counter = 5"), WREN_RESULT_COMPILE_ERROR);
    ASSERT_EQ(vm.run("var counter = 5\nSystem.print(counter)", "other"), WREN_RESULT_SUCCESS);
    EXPECT_EQ(vm.captured.out, "2\n5\n");
    EXPECT_EQ(vm.captured.err, "[main line 1] Error at '5': Module variable is already defined.\n");

    WrenVM* v = vm.get();
    EXPECT_TRUE(wrenHasModule(v, "main"));
    EXPECT_TRUE(wrenHasModule(v, "other"));
    EXPECT_FALSE(wrenHasModule(v, "nowhere"));
    EXPECT_TRUE(wrenHasVariable(v, "main", "Keep"));
    // System was not declared by the script; it is there because a new module receives the core
    // variables.
    EXPECT_TRUE(wrenHasVariable(v, "main", "System"));
    EXPECT_FALSE(wrenHasVariable(v, "main", "missing"));
    EXPECT_FALSE(wrenHasVariable(v, "nowhere", "Keep"));

    wrenEnsureSlots(v, 1);
    // The value is still 2: the rejected "var counter = 5" did not run, and the one in "other" set
    // a different variable.
    wrenGetVariable(v, "main", "counter", 0);
    EXPECT_EQ(wrenGetSlotDouble(v, 0), 2.0);
    // Missing ones leave null rather than crash.
    wrenGetVariable(v, "main", "missing", 0);
    // Slot 0 held 2 just before, so null here means that the lookup overwrote the slot and did not
    // merely leave it alone.
    EXPECT_EQ(wrenGetSlotType(v, 0), WREN_TYPE_NULL);
    wrenGetVariable(v, "nowhere", "counter", 0);
    EXPECT_EQ(wrenGetSlotType(v, 0), WREN_TYPE_NULL);
}

TEST(WrenApi, ResolveAndLoadCallbacksSeeImporterAndComplete) {
    struct State {
        std::vector<std::string> resolved;
        std::vector<std::string> completed;
    };
    static State state;
    state = State();
    // The configuration keeps the only pointer to this object in userData, and owner takes it over
    // on the next line. Declared before vm, owner is destroyed after it, so the callbacks have a
    // valid target until the VM is freed.
    WrenConfiguration config = wren_test::capturing_config(*new Captured);
    std::unique_ptr<Captured> owner(static_cast<Captured*>(config.userData));
    config.resolveModuleFn = [](WrenVM*, const char* importer, const char* name) -> const char* {
        state.resolved.push_back(std::string(importer) + " -> " + name);
        if (std::strcmp(name, "unresolvable") == 0) return nullptr;
        std::string full = std::string("lib/") + name;
        // The VM takes ownership of the returned name and frees it through its reallocation
        // function, which by default uses the C library. The copy must therefore come from malloc
        // and not from new.
        char* copy = static_cast<char*>(malloc(full.size() + 1));
        std::memcpy(copy, full.c_str(), full.size() + 1);
        return copy;
    };
    // Receives the resolved name, "lib/greeting" and not "greeting". A null source means that the
    // module could not be loaded.
    config.loadModuleFn = [](WrenVM*, const char* name) {
        WrenLoadModuleResult result{nullptr, nullptr, nullptr};
        if (std::strcmp(name, "lib/greeting") == 0) {
            result.source = "var Greeting = \"hi from lib\"";
            // Called when the VM has finished with the source. The source is a literal, so there
            // is nothing to free and the call is just recorded.
            result.onComplete = [](WrenVM*, const char* module, WrenLoadModuleResult) {
                state.completed.push_back(module);
            };
        }
        return result;
    };
    Vm vm(config);
    ASSERT_EQ(vm.run("import \"greeting\" for Greeting\nSystem.print(Greeting)"), WREN_RESULT_SUCCESS);
    EXPECT_EQ(owner->out, "hi from lib\n");
    // Loaded once: the second import only resolves.
    ASSERT_EQ(vm.run("import \"greeting\" for Greeting as G\nSystem.print(G)", "second"),
              WREN_RESULT_SUCCESS);
    // The two failures stop at different steps: "unresolvable" gets null from the resolver and is
    // never loaded, while "absent" resolves to "lib/absent" and fails in the loader.
    EXPECT_EQ(vm.run("import \"unresolvable\""), WREN_RESULT_RUNTIME_ERROR);
    EXPECT_EQ(vm.run("import \"absent\""), WREN_RESULT_RUNTIME_ERROR);
    EXPECT_EQ(owner->err,
              "Could not resolve module 'unresolvable' imported from 'main'.\n[main line 1] in (script)\n"
              "Could not load module 'lib/absent'.\n[main line 1] in (script)\n");
    // The resolver runs for each import, so "greeting" appears once per importer. The single entry
    // in completed shows that its source was loaded just once.
    EXPECT_EQ(state.resolved, (std::vector<std::string>{"main -> greeting", "second -> greeting",
                                                        "main -> unresolvable", "main -> absent"}));
    EXPECT_EQ(state.completed, std::vector<std::string>{"lib/greeting"});
}

TEST(WrenApi, CompiledSourceRunsAgainAndAgainWithItsDeclarations) {
    Vm vm;
    WrenVM* v = vm.get();
    // Total starts as null so that the compiled body sets it to 0 on its first run and leaves it
    // alone on later ones.
    ASSERT_EQ(vm.run("class Shared {\n  static greet(n) { \"frame %(n)\" }\n}\nvar Total = null"),
              WREN_RESULT_SUCCESS);
    // This compiles and declares count and PerFrame but runs nothing; the returned function has to
    // be called for that.
    WrenHandle* frame = wrenCompileInModule(v, "main",
                                            "var count = Shared.greet(0)\n"
                                            "class PerFrame {\n  static value { 1 }\n}\n"
                                            "if (Total == null) Total = 0\n"
                                            "Total = Total + PerFrame.value\n");
    ASSERT_NE(frame, nullptr) << vm.captured.err;
    // Declared once, by the compilation: later sources see them.
    ASSERT_EQ(vm.run("System.print(PerFrame is Class)"), WREN_RESULT_SUCCESS);
    WrenHandle* call = wrenMakeCallHandle(v, "call()");
    // Each run adds PerFrame.value, which is 1, so Total is 100 after the loop.
    for (int i = 0; i < 100; ++i) {
        wrenEnsureSlots(v, 1);
        wrenSetSlotHandle(v, 0, frame);
        ASSERT_EQ(wrenCall(v, call), WREN_RESULT_SUCCESS) << vm.captured.err;
    }
    wrenEnsureSlots(v, 1);
    wrenGetVariable(v, "main", "Total", 0);
    EXPECT_EQ(wrenGetSlotDouble(v, 0), 100.0);
    // The one printed line is "false" because PerFrame was declared by then but its body had not
    // yet run, so the variable did not hold a class.
    EXPECT_EQ(vm.captured.out, "false\n");
    EXPECT_EQ(vm.captured.err, "");

    // A changed script compiled anew may declare the same names again.
    WrenHandle* changed = wrenCompileInModule(v, "main",
                                              "var count = 2\n"
                                              "class PerFrame {\n  static value { 10 }\n}\n"
                                              "Total = Total + PerFrame.value\n");
    // Unlike wrenInterpret, this accepts count and PerFrame although both exist, with no list of
    // permitted names.
    ASSERT_NE(changed, nullptr) << vm.captured.err;
    wrenEnsureSlots(v, 1);
    wrenSetSlotHandle(v, 0, changed);
    ASSERT_EQ(wrenCall(v, call), WREN_RESULT_SUCCESS) << vm.captured.err;
    wrenEnsureSlots(v, 1);
    wrenGetVariable(v, "main", "Total", 0);
    // Total kept its 100 across the new compilation, and one run with the new value adds 10.
    EXPECT_EQ(wrenGetSlotDouble(v, 0), 110.0);
    wrenReleaseHandle(v, changed);
    // wrenInterpret still keeps a module's names to one definition.
    EXPECT_EQ(vm.run("var count = 3"), WREN_RESULT_COMPILE_ERROR);
    // Drops the report of the rejected redefinition, so that the next check reads the first line
    // of its own error.
    vm.captured.err.clear();

    // A compile error gives no function, and the error report.
    EXPECT_EQ(wrenCompileInModule(v, "main", "var = 1"), nullptr);
    EXPECT_EQ(vm.captured.err.substr(0, vm.captured.err.find('\n')),
              "[main line 1] Error at '=': Expect variable name.");
    EXPECT_EQ(wrenCompileInModule(v, "main", nullptr), nullptr);

    // Meta called by the host has no module of a caller to compile in.
    ASSERT_EQ(vm.run("import \"meta\" for Meta"), WREN_RESULT_SUCCESS);
    // The method is called from C++, so no Wren code stands above it on the stack. The call itself
    // succeeds and its result is null instead of a function.
    WrenHandle* compile = wrenMakeCallHandle(v, "compile(_)");
    wrenEnsureSlots(v, 2);
    wrenGetVariable(v, "main", "Meta", 0);
    wrenSetSlotString(v, 1, "System.print(1)");
    ASSERT_EQ(wrenCall(v, compile), WREN_RESULT_SUCCESS);
    EXPECT_EQ(wrenGetSlotType(v, 0), WREN_TYPE_NULL);

    wrenReleaseHandle(v, compile);
    wrenReleaseHandle(v, call);
    wrenReleaseHandle(v, frame);
}

TEST(WrenApi, UserDataAndVersion) {
    WrenConfiguration config;
    wrenInitConfiguration(&config);
    int first = 1;
    int second = 2;
    config.userData = &first;
    // The configuration has just defaults and user data, so the VM passes on a pointer that it
    // does not interpret.
    Vm vm(config);
    EXPECT_EQ(wrenGetUserData(vm.get()), &first);
    wrenSetUserData(vm.get(), &second);
    EXPECT_EQ(wrenGetUserData(vm.get()), &second);
    // The number is major * 1000000 + minor * 1000 + patch, so 0.4.0 gives 4000.
    EXPECT_EQ(wrenGetVersionNumber(), 4000);
    EXPECT_STREQ(WREN_VERSION_STRING, "0.4.0");
}

TEST(WrenApi, DefaultConfigurationAndNullCallbacksAreQuiet) {
    // A null configuration means the defaults. Without a write or error callback the text is
    // dropped, yet the result codes still tell compile errors from runtime errors, and an import
    // fails because there is no loader.
    WrenVM* vm = wrenNewVM(nullptr);
    EXPECT_EQ(wrenInterpret(vm, "main", "System.print(\"discarded\")"), WREN_RESULT_SUCCESS);
    EXPECT_EQ(wrenInterpret(vm, "main", "var = 1"), WREN_RESULT_COMPILE_ERROR);
    EXPECT_EQ(wrenInterpret(vm, "main", "null.x"), WREN_RESULT_RUNTIME_ERROR);
    EXPECT_EQ(wrenInterpret(vm, "main", "import \"anything\""), WREN_RESULT_RUNTIME_ERROR);
    wrenFreeVM(vm);
}

// A seeded Random gives the sequence of WELL512 filled from the C library's
// rand() after srand(seed), as on any glibc system.
TEST(WrenApi, SeededRandomMatchesTheCLibrarySeeding) {
    // The last seed is above 2147483647, so it also checks that a large seed reaches srand() as an
    // unsigned number and is not cut down to the signed range.
    for (unsigned seed : {1u, 12345u, 4000000000u}) {
        uint32_t state[16];
        std::srand(seed);
        // The order matters: word 0 takes the first value of rand(). The expected numbers are
        // worked out here and not stored, so they follow the C library in use.
        for (uint32_t& word : state) word = static_cast<uint32_t>(std::rand());
        uint32_t index = 0;
        std::string want;
        for (int i = 0; i < 5; ++i) {
            uint32_t a = state[index];
            // The mask wraps positions around the sixteen words: from index 0 this reads word 13,
            // and from index 15 it reads word 28 & 15 = 12.
            uint32_t c = state[(index + 13) & 15];
            uint32_t b = a ^ c ^ (a << 16) ^ (c << 15);
            c = state[(index + 9) & 15];
            c ^= (c >> 11);
            a = state[index] = b ^ c;
            uint32_t d = a ^ ((a << 5) & 0xda442d24U);
            // Adding 15 modulo 16 steps back by one without going below zero, so index 0 is
            // followed by 15 and then 14.
            index = (index + 15) & 15;
            a = state[index];
            state[index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
            // The whole 32-bit word is the output, written as unsigned decimal with a newline to
            // match what System.print gives for r.int().
            want += std::to_string(state[index]) + "\n";
        }
        Captured captured;
        const std::string source = "import \"random\" for Random\nvar r = Random.new(" +
                                   std::to_string(seed) + ")\nfor (i in 1..5) System.print(r.int())";
        ASSERT_EQ(wren_test::run_program("main", source, captured), WREN_RESULT_SUCCESS) << captured.err;
        EXPECT_EQ(captured.out, want) << "seed " << seed;
    }
}

TEST(WrenApi, DeepNestingIsACompileErrorNotACrash) {
    auto repeat = [](const std::string& text, int times) {
        std::string result;
        for (int i = 0; i < times; ++i) result += text;
        return result;
    };
    // Parentheses, lists, blocks and functions nest through different parts of the compiler, so
    // each needs its own source to show that its recursion is bounded.
    const std::string sources[] = {
        "System.print(" + repeat("(", 50000) + "1" + repeat(")", 50000) + ")",
        "var x = " + repeat("[", 50000) + repeat("]", 50000),
        repeat("{\n", 50000) + repeat("}\n", 50000),
        "var f = " + repeat("Fn.new { ", 5000) + "1" + repeat(" }", 5000),
    };
    for (const std::string& source : sources) {
        Captured captured;
        EXPECT_EQ(wren_test::run_program("main", source, captured), WREN_RESULT_COMPILE_ERROR);
        // The message is searched for anywhere in the output, because the parser may report
        // further errors after it.
        EXPECT_NE(captured.err.find("Code is nested too deeply."), std::string::npos) << captured.err;
    }
    // Deep, but not too deep.
    Captured captured;
    // The 200 parentheses lie inside the argument of System.print, which shows that the limit
    // leaves room for ordinary nesting.
    EXPECT_EQ(wren_test::run_program(
                  "main", "System.print(" + repeat("(", 200) + "1" + repeat(")", 200) + ")", captured),
              WREN_RESULT_SUCCESS);
    EXPECT_EQ(captured.out, "1\n");
}

TEST(WrenApi, EndlessRecursionIsAStackOverflowError) {
    // Only the message: the stack trace has a line per frame.
    static std::string message;
    message.clear();
    WrenConfiguration config;
    wrenInitConfiguration(&config);
    config.errorFn = [](WrenVM*, WrenErrorType type, const char*, int, const char* text) {
        // Stack trace entries come through the same callback with another type and would otherwise
        // overwrite the message.
        if (type == WREN_ERROR_RUNTIME) message = text;
    };
    Vm vm(config);
    // f is declared on a line of its own so that the function body can refer to it. Nothing ends
    // the recursion, so the VM has to stop it with a runtime error that the host can handle.
    EXPECT_EQ(vm.run("var f\nf = Fn.new {|n| f.call(n + 1) }\nf.call(0)"), WREN_RESULT_RUNTIME_ERROR);
    EXPECT_EQ(message, "Stack overflow.");
}

// The first report of each source (what follows it is the parser's cascade).
struct CompileCase {
    const char* source;
    // The full first line of error output, with its newline.
    const char* report;
};

// Takes one row of the table below as its parameter, so each source becomes a separate test and
// one failure does not hide the others.
class WrenCompileError : public testing::TestWithParam<CompileCase> {};

TEST_P(WrenCompileError, ReportsTheErrorOfTheSource) {
    Captured captured;
    EXPECT_EQ(wren_test::run_program("main", GetParam().source, captured), WREN_RESULT_COMPILE_ERROR);
    // Nothing may be printed, since a source with a compile error does not run even in part.
    EXPECT_EQ(captured.out, "");
    // Adding 1 keeps the newline in the compared text. If there is no newline, find gives npos,
    // which wraps to 0, and the comparison fails against an empty string.
    EXPECT_EQ(captured.err.substr(0, captured.err.find('\n') + 1), GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WrenCompileError,
    testing::Values(
        CompileCase{"var list = [1, 2\nSystem.print(list)",
                    "[main line 2] Error at 'System': Expect ']' after list elements.\n"},
        CompileCase{"foo(1", "[main line 1] Error at '(': Expect end of file.\n"},
        CompileCase{"System.print(1", "[main line 1] Error at end of file: Expect ')' after arguments.\n"},
        CompileCase{"var map = {1 2}", "[main line 1] Error at '2': Expect ':' after map key.\n"},
        CompileCase{"if true System.print(1)", "[main line 1] Error at 'true': Expect '(' after 'if'.\n"},
        CompileCase{"1 + 2 3", "[main line 1] Error at '3': Expect end of file.\n"},
        CompileCase{"var", "[main line 1] Error at end of file: Expect variable name.\n"},
        CompileCase{"class {}", "[main line 1] Error at '{': Expect variable name.\n"},
        CompileCase{"class A { 1 }", "[main line 1] Error at '1': Expect method definition.\n"},
        CompileCase{"class A {\n  foo {\n}",
                    "[main line 3] Error at end of file: Expect newline after definition in class.\n"},
        CompileCase{"for (i 1..2) {}", "[main line 1] Error at '1': Expect 'in' after loop variable.\n"},
        CompileCase{"while (true {}", "[main line 1] Error at '{': Expect ')' after while condition.\n"},
        CompileCase{"import meta", "[main line 1] Error at 'meta': Expect a string after 'import'.\n"},
        CompileCase{
            "true ? 1",
            "[main line 1] Error at end of file: Expect ':' after then branch of conditional operator.\n"},
        CompileCase{"x.", "[main line 1] Error at end of file: Expect method name after '.'.\n"},
        CompileCase{"1 = 2", "[main line 1] Error at '=': Expect end of file.\n"},
        CompileCase{"foreign var x", "[main line 1] Error at 'var': Expect 'class' after 'foreign'.\n"},
        CompileCase{"class A {\n  construct new() {}\n  construct new() {}\n}",
                    "[main line 3] Error at ')': Class A already defines a method 'init new()'.\n"},
        CompileCase{"class A {\n  construct new= (v) {}\n}",
                    "[main line 2] Error at '=': A constructor cannot be a setter.\n"},
        CompileCase{"class A {\n  construct new() { super }\n}",
                    "[main line 2] Error at 'super': A superclass constructor must have an argument list.\n"},
        CompileCase{"\"%(1 2)\"", "[main line 1] Error at '2': Expect end of string interpolation.\n"},
        CompileCase{"#!", "[main line 1] Error at '!': Expect an attribute definition after #.\n"},
        CompileCase{"#group()\nclass A {}",
                    "[main line 1] Error at ')': Expected attributes in group, group cannot be empty.\n"},
        CompileCase{"#key = []\nclass A {}",
                    "[main line 1] Error at '=': Expect a Bool, Num, String or Identifier literal for an "
                    "attribute value.\n"},
        CompileCase{"var x = \"\"\"unterminated", "[main line 1] Error: Unterminated raw string.\n"},
        CompileCase{"/* open", "[main line 1] Error: Unterminated block comment.\n"},
        CompileCase{"System.print(\"\\x4g\")", "[main line 1] Error: Invalid byte escape sequence.\n"},
        CompileCase{"var a = \x01", "[main line 1] Error: Invalid byte 0x1.\n"},
        CompileCase{"var thisVariableNameIsMuchLongerThanTheSixtyFourCharactersAWrenNameMayHave = 1",
                    "[main line 1] Error at '1': Variable name cannot be longer than 64 characters.\n"}),
    [](const testing::TestParamInfo<CompileCase>& info) { return "case_" + std::to_string(info.index); });

}  // namespace
