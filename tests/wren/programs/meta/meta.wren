import "meta" for Meta
var value = "module variable"
Meta.eval("System.print(value)")
Meta.eval("var evaluated = 42")
Meta.eval("System.print(evaluated + 1)")
var fn = Meta.compile("System.print(\"compiled\")")
System.print(fn is Fn)
fn.call()
var expr = Meta.compileExpression("1 + 2")
System.print(expr.call())
System.print(Meta.compile("var = ") == null)
System.print(Fiber.new { Meta.eval("var = ") }.try())
System.print(Fiber.new { Meta.eval(1) }.try())
System.print(Fiber.new { Meta.compile(1) }.try())
System.print(Fiber.new { Meta.getModuleVariables(1) }.try())
System.print(Fiber.new { Meta.getModuleVariables("nowhere") }.try())
var names = Meta.getModuleVariables("./meta/meta")
System.print(names.contains("value"))
System.print(names.contains("evaluated"))
System.print(names.contains("Object"))
System.print(names.contains("Meta"))
System.print(Meta.getModuleVariables("meta").contains("Meta"))
class Calc {
  static run(source) { Meta.compileExpression(source).call() }
}
System.print(Calc.run("[1, 2, 3].count"))
