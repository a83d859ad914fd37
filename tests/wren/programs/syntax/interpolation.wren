// Interpolated pieces: strings, numbers, bools and null as text; anything
// else through its toString, each called once, after every piece is made.
class Loud {
  construct new(name) { _name = name }
  toString {
    System.print("toString of %(_name)")
    return "<%(_name)>"
  }
}
var n = 0
var next = Fn.new {
  n = n + 1
  return n
}
System.print("a%(1)b%(2.5)c%(true)d%(null)e%("str")f")
System.print("%(next.call())%(next.call())%(next.call())")
System.print("%("")")
System.print("outer %("inner %(1 + 1) done") end")
System.print("list %([1, "two", null]) map %({"k": 3})")
System.print("loud %(Loud.new("a")) and %(next.call()) then %(Loud.new("b"))")
System.print("range %(1..3) class %(Loud) fn %(Fn.new {})")
System.print("multi %(
  1 +
  2
) line")
var failing = Fiber.new { "before %(Loud.new("x")) %(Fiber.abort("aborted"))" }
System.print(failing.try())
class Bad {
  construct new() {}
  toString { Fiber.abort("no text") }
}
System.print(Fiber.new { "bad %(Bad.new())" }.try())
System.print("after")
