// Calls that would make a fiber its own caller fail instead.
System.print(Fiber.new { Fiber.current.call() }.try())
var a
var b
a = Fiber.new {
  System.print(Fiber.new { b.call() }.try())
  System.print("b is done: %(b.isDone), with %(b.error)")
}
b = Fiber.new { a.call() }
a.call()

// A fiber whose caller ended meanwhile (it was resumed by a transfer) ends
// the run like a fiber without caller.
var f
var g
f = Fiber.new {
  g.call()
  System.print("f resumed, ends")
}
g = Fiber.new {
  f.transfer()
  System.print("g resumed by transfer, ends")
}
var e = Fiber.new {
  f.call()
  System.print("e saw f end")
  g.transfer()
}
e.call()
System.print("not reached")
