var failing = Fiber.new {
  System.print("before")
  Fiber.abort("boom")
  System.print("never")
}
System.print(failing.try())
System.print(failing.error)
System.print(failing.isDone)

var runtime = Fiber.new { 1 + "x" }
System.print(runtime.try())

var ok = Fiber.new { "fine" }
System.print(ok.try())
System.print(ok.error)

var nullAbort = Fiber.new {
  Fiber.abort(null)
  "kept going"
}
System.print(nullAbort.try())

var objectAbort = Fiber.new { Fiber.abort([1, 2]) }
System.print(objectAbort.try())

// An error passes through fibers that did not use try.
var innermost = Fiber.new { Fiber.abort("deep error") }
var middle = Fiber.new { innermost.call() }
var top = Fiber.new { middle.call() }
System.print(top.try())
System.print(middle.error)
System.print(innermost.error)

var yieldsThenFails = Fiber.new {
  Fiber.yield("first")
  Fiber.abort("second")
}
System.print(yieldsThenFails.try())
System.print(yieldsThenFails.try())

var withValue = Fiber.new {|v| Fiber.abort("got %(v)") }
System.print(withValue.try("value"))

System.print(Fiber.new { Fiber.abort(42) }.try())
