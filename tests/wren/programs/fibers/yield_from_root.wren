System.print("before")
Fiber.yield("ends the program")
System.print("after")
