// Compiled by the build's slot-table check: a table with every slot compiles, one that leaves a
// slot out must not.

#include "tdc/plugin_slots.h"

namespace tdc {

#if defined(SLOT_TABLE_COMPLETE)
#define TDC_PLUGIN_SLOTS_Check(OP, RESERVED) OP(9, int, first, (int, a, 0)) RESERVED(10) OP(11, void, third)
#else
#define TDC_PLUGIN_SLOTS_Check(OP, RESERVED) OP(9, int, first, (int, a, 0)) OP(11, void, third)
#endif
TDC_PLUGIN_INTERFACE(CheckPlugin, Check, PLUGIN_TYPE_GENERAL, TDC_PLUGIN_SLOTS_Check)

}  // namespace tdc

int main() { return static_cast<int>(tdc::PluginTable<tdc::CheckPlugin>::slots.size()); }
