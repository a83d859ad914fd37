// Calling a fiber that waits for the caller is an error.
var a
var b
a = Fiber.new {
  System.print("a calls b")
  b.call()
  System.print("a done")
}
b = Fiber.new {
  System.print("b calls a")
  a.call()
  System.print("b done")
}
a.transfer()
System.print("end")
