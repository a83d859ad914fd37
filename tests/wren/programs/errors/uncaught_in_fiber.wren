var fiber = Fiber.new {
  var nested = Fn.new { Fiber.abort("aborted inside") }
  nested.call()
}
fiber.call()
