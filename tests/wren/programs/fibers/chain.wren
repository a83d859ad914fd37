// A chain of fibers, each calling the next: every one returns to its caller,
// and none that waits for its callee can be called.
var main = Fiber.current
var fibers = []
var visited = 0
for (i in 0...2000) {
  fibers.add(Fiber.new {
    visited = visited + 1
    if (i + 1 < fibers.count) {
      var got = fibers[i + 1].call()
      if (got != i + 1) System.print("fiber %(i) got %(got)")
    } else {
      System.print("deepest of %(visited)")
      System.print(Fiber.new { fibers[0].call() }.try())
      System.print(Fiber.new { fibers[1000].call() }.try())
      System.print(Fiber.new { Fiber.current.call() }.try())
    }
    if (i == 0) main.transfer("chain done")
    return i
  })
}
// Started by a transfer, the first fiber has no caller of its own.
System.print(fibers[0].transfer())
System.print(fibers.count {|f| f.isDone })
System.print(fibers[0].call())

// A fiber waits for its callee even while the callee runs elsewhere.
var callee = Fiber.new {
  main.transfer()
  System.print("callee resumed")
  return "from callee"
}
var waiter = Fiber.new {
  System.print("waiter got %(callee.call())")
  main.transfer()
}
waiter.transfer()
System.print(Fiber.new { waiter.call() }.try())
callee.transfer()
System.print(waiter.isDone)
