// A class definition that runs more than once makes a new class each time;
// every one of them keeps working.
class Base {
  construct new() { _base = "base field" }
  base { _base }
}
class Wider {
  construct new() {
    _a = 1
    _b = 2
    _c = 3
  }
}
var make = Fn.new {|parent|
  class Made is parent {
    construct new(v) {
      super()
      _value = v
    }
    value { _value }
    both { Fn.new { "%(_value) %(super.toString)" }.call() }
  }
  return Made
}
var classes = []
for (i in 1..3) classes.add(make.call(Base))
var objects = classes.map {|c| c.new(classes.indexOf(c)) }.toList
for (o in objects) System.print("%(o.value) %(o.base)")
System.print(classes[0] == classes[1])
var wide = make.call(Wider).new("wide")
System.print(wide.value)
System.print(wide.both)
// The classes made before still read their own fields.
System.print(objects[0].value)
System.print(objects[0].base)
var again = make.call(Base).new("again")
System.print(again.value)
System.print(again.base)

// Same fields, other superclass: each class's super calls go to its own.
class Left {
  construct new() {}
  name { "left" }
}
class Right {
  construct new() {}
  name { "right" }
}
var makeNamed = Fn.new {|parent|
  class Named is parent {
    construct new() { super() }
    name { "named " + super.name }
  }
  return Named
}
var left = makeNamed.call(Left).new()
var right = makeNamed.call(Right).new()
System.print(left.name)
System.print(right.name)
