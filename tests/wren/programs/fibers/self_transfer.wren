// A fiber may transfer to itself: the transfer just returns the value.
var fiber = Fiber.new {|start|
  System.print("started with %(start)")
  for (i in 1..50) {
    var got = Fiber.current.transfer(i)
    if (got != i) System.print("wrong value %(got)")
  }
  System.print(Fiber.current.transfer())
  return "done"
}
System.print(fiber.call("go"))
