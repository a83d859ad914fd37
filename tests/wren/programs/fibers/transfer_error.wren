var main = Fiber.current
var catcher = Fiber.new {
  var worker = Fiber.new {
    Fiber.yield()
  }
  worker.call()
  var result = Fiber.new { worker.transferError("sent error") }.try()
  System.print(result)
  System.print(worker.error)
}
catcher.call()
System.print("done")
