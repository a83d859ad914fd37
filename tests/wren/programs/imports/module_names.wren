// Modules are named as wren_run names them: a relative path keeps its "./".
import "meta" for Meta
import "./sub/_nested" for Nested
System.print(Meta.getModuleVariables("./imports/module_names").contains("Nested"))
System.print(Meta.getModuleVariables("./imports/sub/_nested").contains("Nested"))
System.print(Meta.getModuleVariables("./imports/_lib").contains("Value"))
System.print(Fiber.new { Meta.getModuleVariables("imports/module_names") }.try())
System.print(Fiber.new { Meta.eval("import \"./_broken\"") }.try())
