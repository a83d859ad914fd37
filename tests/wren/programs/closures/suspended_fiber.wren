// A closure made in a fiber keeps the variable it captured while the fiber
// waits, even when nothing else refers to the fiber any more.
var read
var fiber = Fiber.new {
  var local = "captured"
  read = Fn.new { local }
  Fiber.yield()
  local = "changed by the fiber"
  Fiber.yield()
}
fiber.call()
var resume = Fn.new { fiber.call() }
fiber = null
System.gc()
var junk = []
for (i in 1..200) junk.add("junk %(i)")
System.print(read.call())

// The same fiber, resumed: the closure sees the fiber's change.
var write
var shared = Fiber.new {
  var value = 1
  write = Fn.new {|v| value = v }
  Fiber.yield(Fn.new { value })
  Fiber.yield(value)
}
var reader = shared.call()
write.call(2)
System.print(reader.call())
System.print(shared.call())

// A fiber aborted with its variables captured.
var after
Fiber.new {
  var kept = "kept after abort"
  after = Fn.new { kept }
  Fiber.abort("stop")
}.try()
System.gc()
System.print(after.call())
