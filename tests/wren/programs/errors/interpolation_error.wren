class Bad {
  construct new() {}
  toString { Fiber.abort("no text") }
}
System.print("bad %(Bad.new())")
