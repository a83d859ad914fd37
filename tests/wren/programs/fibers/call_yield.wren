var fiber = Fiber.new {
  System.print("started")
  var got = Fiber.yield(1)
  System.print("resumed with %(got)")
  Fiber.yield()
  System.print("last")
  return "done"
}
System.print(fiber.isDone)
System.print(fiber.call())
System.print(fiber.call("value"))
System.print(fiber.call())
System.print(fiber.isDone)
System.print(fiber.error)

var withParam = Fiber.new {|x| "got %(x)" }
System.print(withParam.call("arg"))

var noArg = Fiber.new {|x| "param is %(x)" }
System.print(noArg.call())

// A generator.
var generator = Fn.new {|n|
  return Fiber.new {
    for (i in 1..n) Fiber.yield(i)
  }
}
var gen = generator.call(3)
while (true) {
  var v = gen.call()
  if (gen.isDone) break
  System.print("gen %(v)")
}

// Nested fibers: yield goes to the direct caller.
var inner = Fiber.new {
  Fiber.yield("from inner")
  "inner done"
}
var outer = Fiber.new {
  System.print(inner.call())
  Fiber.yield("from outer")
  System.print(inner.call())
}
System.print(outer.call())
outer.call()

System.print(Fiber.current is Fiber)
var self
self = Fiber.new { Fiber.current == self }
System.print(self.call())

// The fiber's stack survives between calls.
var deep = Fiber.new {
  var recurse
  recurse = Fn.new {|n|
    if (n == 0) {
      Fiber.yield("bottom")
      return 0
    }
    return 1 + recurse.call(n - 1)
  }
  return recurse.call(50)
}
System.print(deep.call())
System.print(deep.call())
