class Thrower {
  construct new() {}
  fail(x) { x.missing }
  static viaStatic() { Thrower.new().fail(1) }
}
var run = Fn.new { Thrower.viaStatic() }
System.print("before")
run.call()
System.print("never")
