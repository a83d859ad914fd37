System.print("print")
System.print()
System.write("write ")
System.print(System.write(42))
System.printAll([1, "two", 3])
System.writeAll(["a", "b"])
System.print()
System.print(System.print("returns"))
System.print(System.clock is Num)
System.print(System.clock >= 0)
System.gc()
System.print("after gc")
class Weird {
  construct new() {}
  toString { 123 }
}
System.print(Weird.new())
System.printAll([Weird.new(), "ok"])
