class Counter {
  static count { __count }
  static increment() {
    if (__count == null) __count = 0
    __count = __count + 1
  }
  construct new() { Counter.increment() }
  instances { __count }
  static create() { new() }
}
System.print(Counter.count)
Counter.new()
Counter.new()
System.print(Counter.count)
System.print(Counter.new().instances)
Counter.create()
System.print(Counter.count)

class StaticAndInstance {
  construct new() {}
  static name { "static name" }
  name { "instance name" }
  static value=(v) { __value = v }
  static value { __value }
}
System.print(StaticAndInstance.name)
System.print(StaticAndInstance.new().name)
StaticAndInstance.value = 42
System.print(StaticAndInstance.value)

class StaticClosure {
  static make() {
    __hits = 0
    return Fn.new { __hits = __hits + 1 }
  }
  static hits { __hits }
}
var hit = StaticClosure.make()
hit.call()
hit.call()
System.print(StaticClosure.hits)

class Base {
  static inherited { "not inherited" }
}
class Derived is Base {}
System.print(Fiber.new { Derived.inherited }.try())
System.print(Counter.type)
System.print(Counter.type.type)
