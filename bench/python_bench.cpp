// A td_* entry called from Python beside a bare C-extension function that makes the same reads and
// the same push: td_utils.extract_file_name(path) and bare_ext.extract_file_name(path), each called
// 10,000 times by one Python loop per iteration, through the Python plugin file.
// scripts/bench.sh turns the pair into a ratio.

#include <Python.h>
#include <benchmark/benchmark.h>

#include "bench_engine.h"
#include "engine/kernel.h"
#include "engine/script_plugins.h"
#include "tdn/kmod_script.h"
#include "tdn/system_info.h"

namespace {

PyObject* bare_extract_file_name(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    const char* path = nargs > 0 && PyUnicode_Check(args[0]) ? PyUnicode_AsUTF8(args[0]) : nullptr;
    char name[1024] = {};
    tdn_utils_extract_file_name(path, name, sizeof(name));
    return PyUnicode_FromString(name);
}

PyMethodDef bare_methods[] = {
    {"extract_file_name", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(bare_extract_file_name)),
     METH_FASTCALL, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef bare_module = {
    PyModuleDef_HEAD_INIT, "bare_ext", nullptr, -1, bare_methods, nullptr, nullptr, nullptr, nullptr};

// The plugin, started once, with the bare module beside the libraries.
tdn::KmodScript* python() {
    static tdn::KmodScript* plugin = [] {
        if (bench::engine().load_python_plugin(TDN_PYTHON_PLUGIN, 3, 11) == 0)
            return static_cast<tdn::KmodScript*>(nullptr);
        tdn::KmodScript* p = tdn::kernel_get_python_plugin(&bench::kernel(), 3, 11);
        if (!p) return p;
        PyGILState_STATE g = PyGILState_Ensure();
        PyObject* module = PyModule_Create(&bare_module);
        const bool ok = module && PyDict_SetItemString(PyImport_GetModuleDict(), "bare_ext", module) == 0;
        Py_XDECREF(module);
        PyGILState_Release(g);
        return ok ? p : nullptr;
    }();
    return plugin;
}

void run_loop(benchmark::State& state, const char* call) {
    tdn::KmodScript* p = python();
    if (!p) {
        state.SkipWithError("the Python plugin did not load");
        return;
    }
    const std::string loop = std::string("import bare_ext\nf = ") + call +
                             "\nfor i in range(10000):\n    f('/work/demos/fonts/charset.fnt')\n";
    for (auto _ : state) {
        if (!p->execute_command(loop.c_str(), false)) {
            state.SkipWithError("the loop failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void PythonCall_td_entry(benchmark::State& state) { run_loop(state, "td_utils.extract_file_name"); }
void PythonCall_bare_extension(benchmark::State& state) { run_loop(state, "bare_ext.extract_file_name"); }

}  // namespace

BENCHMARK(PythonCall_td_entry)->Name("PythonCall/td_entry")->Unit(benchmark::kMillisecond);
BENCHMARK(PythonCall_bare_extension)->Name("PythonCall/bare_extension")->Unit(benchmark::kMillisecond);
