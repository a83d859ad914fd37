// Each line: the message a runtime error carries, caught with try.
var check = Fn.new {|fn| System.print(Fiber.new(fn).try()) }
check.call { 1.unknown }
check.call { 1.unknown(2, 3) }
check.call { null.foo }
check.call { Object.bar }
check.call { 1 + "a" }
check.call { 1 < null }
check.call { 1 & "x" }
check.call { "a" + 1 }
check.call { [1, 2][2] }
check.call { [1, 2][-3] }
check.call { [1, 2][1.5] }
check.call { [1, 2]["x"] }
check.call { [1, 2][0..5] }
check.call { [1, 2][5..6] }
check.call { [1, 2][0] = [][0] }
check.call { [].removeAt(0) }
check.call { [].insert(2, 0) }
check.call { List.filled(-1, 0) }
check.call { List.filled(1.5, 0) }
check.call { {}[[]] }
check.call { {}[[]] = 1 }
check.call { "abc"[3] }
check.call { "abc".indexOf(1) }
check.call { "abc".indexOf("a", 10) }
check.call { "abc".split("") }
check.call { "abc".replace("", "x") }
check.call { "abc" * -1 }
check.call { [1] * 1.5 }
check.call { String.fromCodePoint(-1) }
check.call { String.fromCodePoint(0x110000) }
check.call { String.fromByte(256) }
check.call { 1 is 2 }
check.call { Fn.new {|a| a }.call() }
check.call { Fn.new {|a, b| a }.call(1) }
check.call { 1..."a" }
check.call { 1.pow("x") }
check.call { 1.min(null) }
check.call { 1.clamp(0, "x") }
check.call { 1.atan("x") }
check.call { Num.fromString(3) }
check.call { [].reduce {|a, b| a } }
check.call { [1].skip(-1) }
check.call { [1].take(1.5) }
check.call { [3, 1].sort(1) }
check.call { "x".trim(1) }
check.call {
  class Bad is 3 {}
}
check.call {
  class Bad is Num {}
}
check.call {
  class Bad is List {}
}
check.call {
  class Bad is String {}
}
check.call {
  class Bad is Fn {}
}
check.call { Fiber.abort("custom") }
check.call { (1..2).iterate("x") }
check.call { {1: 2}.keyIteratorValue_(3) }
check.call { [1, 2].swap(2, 0) }
check.call { [1, 2].swap(0, -3) }
check.call { [1, 2].swap("a", 0) }
check.call { [1, 2].swap(0, 1.5) }
