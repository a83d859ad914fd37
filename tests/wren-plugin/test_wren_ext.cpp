// Compiling a module body once and running it many times, recompiling an edited text over the
// variables it defined, and reading a module's variable names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wren.h"
#include "wren_ext.h"

namespace {

// Each test gets a VM of its own. The error callback gathers reports in errors, compile() puts the
// handles it makes in bodies, and TearDown gives those back while the VM still exists.
class WrenExtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WrenConfiguration config;
        wrenInitConfiguration(&config);
        // A lambda without captures converts to the plain function pointer the configuration
        // wants, so the fixture is reached through the VM's user data. Compile errors are stored
        // as "main:1: text"; runtime errors and stack trace entries keep just their message.
        config.errorFn = [](WrenVM* vm, WrenErrorType type, const char* module, int line,
                            const char* message) {
            auto* self = static_cast<WrenExtTest*>(wrenGetUserData(vm));
            if (type == WREN_ERROR_COMPILE)
                self->errors.push_back(std::string(module) + ":" + std::to_string(line) + ": " + message);
            else
                self->errors.push_back(message);
        };
        config.userData = this;
        vm = wrenNewVM(&config);
        ASSERT_NE(vm, nullptr);
        // The signature has no parameters, so a call needs slot 0 for the function and nothing
        // more, and one handle serves for running any compiled body.
        call = wrenMakeCallHandle(vm, "call()");
    }
    void TearDown() override {
        for (WrenHandle* h : bodies) wrenReleaseHandle(vm, h);
        wrenReleaseHandle(vm, call);
        wrenFreeVM(vm);
    }

    // Compiles without running. A null result means the compile failed and is not stored. With the
    // default empty list the caller permits no existing name to be defined again.
    WrenHandle* compile(const char* source, std::vector<const char*> redefinable = {}) {
        WrenHandle* body = wrenCompileModuleBody(vm, "main", source, redefinable.data(),
                                                 static_cast<int>(redefinable.size()));
        if (body) bodies.push_back(body);
        return body;
    }
    WrenInterpretResult run(WrenHandle* body) {
        // The receiver has to be set before each call, because wrenCall leaves its result in slot
        // 0.
        wrenEnsureSlots(vm, 1);
        wrenSetSlotHandle(vm, 0, body);
        return wrenCall(vm, call);
    }
    double number(const char* name) {
        wrenEnsureSlots(vm, 1);
        wrenGetVariable(vm, "main", name, 0);
        return wrenGetSlotDouble(vm, 0);
    }
    // Called with the count taken before a compile, this gives just the names that the compile
    // added, in the order of their definition.
    std::vector<std::string> names_from(int first) {
        std::vector<std::string> out;
        for (int i = first; i < wrenGetModuleVariableCount(vm, "main"); ++i)
            out.emplace_back(wrenGetModuleVariableName(vm, "main", i));
        return out;
    }

    WrenVM* vm = nullptr;
    WrenHandle* call = nullptr;
    std::vector<WrenHandle*> bodies;
    std::vector<std::string> errors;
};

TEST_F(WrenExtTest, ABodyWithDefinitionsRunsAgainAndAgain) {
    // Runs is defined outside the body, as a definition inside it would reset the total on each
    // run.
    ASSERT_EQ(wrenInterpret(vm, "main", "var Runs = 0"), WREN_RESULT_SUCCESS);
    WrenHandle* body = compile(
        "var Step = 2\n"
        "class Point {\n"
        "  construct new(x) { _x = x }\n"
        "  x { _x }\n"
        "}\n"
        "Runs = Runs + Point.new(Step).x\n");
    ASSERT_NE(body, nullptr);
    // Each run defines Step and Point anew and adds 2, so 50 runs give 100.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(run(body), WREN_RESULT_SUCCESS) << i;
    EXPECT_EQ(number("Runs"), 100.0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(WrenExtTest, NamesAddedByACompileMayBeDefinedAgainByTheEditedText) {
    ASSERT_EQ(wrenInterpret(vm, "main", ""), WREN_RESULT_SUCCESS);  // main and its core variables
    const int before = wrenGetModuleVariableCount(vm, "main");
    ASSERT_NE(compile("var Speed = 1\nclass Ship {}"), nullptr);
    const std::vector<std::string> added = names_from(before);
    EXPECT_EQ(added, (std::vector<std::string>{"Speed", "Ship"}));

    // A reader compiled before the edit keeps seeing the same variable.
    ASSERT_EQ(wrenInterpret(vm, "main", "var Read = Fn.new { Speed }"), WREN_RESULT_SUCCESS);
    // Extra is new and needs no permission. It reads Speed after the redefinition, so it becomes 2
    // and not 1.
    WrenHandle* edited = compile("var Speed = 2\nclass Ship {}\nvar Extra = Speed", {"Speed", "Ship"});
    ASSERT_NE(edited, nullptr) << (errors.empty() ? "" : errors.back());
    ASSERT_EQ(run(edited), WREN_RESULT_SUCCESS);
    ASSERT_EQ(wrenInterpret(vm, "main", "var Seen = Read.call()"), WREN_RESULT_SUCCESS);
    EXPECT_EQ(number("Seen"), 2.0);
    EXPECT_EQ(number("Extra"), 2.0);

    // Names the caller does not give stay protected.
    errors.clear();
    EXPECT_EQ(compile("var Speed = 3"), nullptr);
    // Permission holds for one call and for the names listed in it: naming Speed does not open
    // Read.
    EXPECT_EQ(compile("var Read = 3", {"Speed"}), nullptr);
    EXPECT_EQ(errors,
              (std::vector<std::string>{"main:1: Error at '3': Module variable is already defined.",
                                        "main:1: Error at '3': Module variable is already defined."}));
}

TEST_F(WrenExtTest, AFailedCompileLeavesTheModuleVariablesAsTheyWere) {
    ASSERT_NE(compile("var Kept = 1"), nullptr);
    const int before = wrenGetModuleVariableCount(vm, "main");
    // The error comes on the third line, after Fresh and Later were already declared, so both must
    // be taken back.
    EXPECT_EQ(compile("var Fresh = 1\nclass Later {}\nvar 2 = 3"), nullptr);
    EXPECT_EQ(compile("Unknown.call()"), nullptr);
    EXPECT_EQ(wrenGetModuleVariableCount(vm, "main"), before);
    EXPECT_FALSE(wrenHasVariable(vm, "main", "Fresh"));
    errors.clear();
    // The corrected text compiles: nothing of the failed one is "already defined".
    WrenHandle* fixed = compile("var Fresh = 1\nclass Later {}\nvar Unknown = Fn.new {}\nUnknown.call()");
    // back() on an empty vector is undefined, hence the check for an empty list first.
    ASSERT_NE(fixed, nullptr) << (errors.empty() ? "" : errors.back());
    EXPECT_EQ(run(fixed), WREN_RESULT_SUCCESS);
}

TEST_F(WrenExtTest, AMissingModuleIsMadeWithTheCoreVariables) {
    EXPECT_EQ(wrenGetModuleVariableCount(vm, "fresh"), 0);
    // List resolves only if the new module got the core variables. An empty list has count 0, so Z
    // is 5.
    WrenHandle* body = wrenCompileModuleBody(vm, "fresh", "var Z = List.new().count + 5", nullptr, 0);
    ASSERT_NE(body, nullptr);
    bodies.push_back(body);
    ASSERT_EQ(run(body), WREN_RESULT_SUCCESS);
    wrenEnsureSlots(vm, 1);
    wrenGetVariable(vm, "fresh", "Z", 0);
    EXPECT_EQ(wrenGetSlotDouble(vm, 0), 5.0);
    const int count = wrenGetModuleVariableCount(vm, "fresh");
    // Core variables come first, which puts the module's own Z at the last index.
    EXPECT_STREQ(wrenGetModuleVariableName(vm, "fresh", count - 1), "Z");
}

TEST_F(WrenExtTest, BadArgumentsGiveNothing) {
    EXPECT_EQ(wrenCompileModuleBody(vm, nullptr, "var A = 1", nullptr, 0), nullptr);
    EXPECT_EQ(wrenCompileModuleBody(vm, "main", nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(wrenCompileModuleBody(nullptr, "main", "var A = 1", nullptr, 0), nullptr);
    // A null entry in the list of names is tolerated and the compile still succeeds.
    const char* names[] = {nullptr};
    WrenHandle* body = wrenCompileModuleBody(vm, "main", "var A = 1", names, 1);
    EXPECT_NE(body, nullptr);
    bodies.push_back(body);
    EXPECT_EQ(wrenGetModuleVariableCount(nullptr, "main"), 0);
    EXPECT_EQ(wrenGetModuleVariableCount(vm, nullptr), 0);
    EXPECT_EQ(wrenGetModuleVariableName(vm, "main", -1), nullptr);
    // The count is one past the last valid index.
    EXPECT_EQ(wrenGetModuleVariableName(vm, "main", wrenGetModuleVariableCount(vm, "main")), nullptr);
    EXPECT_EQ(wrenGetModuleVariableName(vm, "missing", 0), nullptr);
}

}  // namespace
