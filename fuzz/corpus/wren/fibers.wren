var gen = Fiber.new {|start|
  var i = start
  while (true) {
    Fiber.yield(i)
    i = i * 2
    if (i > 100) break
  }
  return "done"
}
var values = []
var v = gen.call(3)
while (!gen.isDone) {
  values.add(v)
  v = gen.call()
}
var failing = Fiber.new { Fiber.abort("stop %(values.count)") }
var error = failing.try()
System.print("%(values) %(error) %(failing.error)")
var t = Fiber.new { Fiber.suspend() }
t.transfer()
