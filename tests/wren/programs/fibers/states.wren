var done = Fiber.new { "x" }
done.call()
System.print(Fiber.new { done.call() }.try())
System.print(Fiber.new { done.transfer() }.try())

var aborted = Fiber.new { Fiber.abort("bad") }
aborted.try()
System.print(Fiber.new { aborted.call() }.try())
System.print(Fiber.new { aborted.try() }.try())
System.print(Fiber.new { aborted.transfer() }.try())

var reentrant
reentrant = Fiber.new { reentrant.call() }
System.print(reentrant.try())

var waiting = Fiber.new { Fiber.yield() }
var caller = Fiber.new {
  waiting.call()
}
caller.call()
System.print(Fiber.new { caller.call() }.try())

System.print(Fiber.new { Fiber.new("not a fn") }.try())
System.print(Fiber.new { Fiber.new {|a, b| a } }.try())
System.print(Fiber.new { Fn.new(3) }.try())

var suspended = Fiber.new {
  System.print("before suspend")
  Fiber.suspend()
  System.print("never printed")
}
suspended.call()
System.print("not printed either")
