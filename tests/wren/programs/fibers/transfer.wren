var main = Fiber.current
var ping
var pong
ping = Fiber.new {
  System.print("ping 1")
  pong.transfer()
  System.print("ping 2")
  pong.transfer("to pong")
}
pong = Fiber.new {
  System.print("pong 1")
  var got = ping.transfer()
  System.print("pong got %(got)")
  main.transfer("back to main")
}
System.print(ping.transfer())
System.print("main again")

var target = Fiber.new {|v| System.print("target started with %(v)") }
target.transfer("start value")
System.print("unreachable")
