// A library without the plugin entry symbol.
extern "C" __attribute__((visibility("default"))) int not_a_plugin() { return 42; }
