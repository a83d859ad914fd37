class Point {
  construct new(x, y) {
    _x = x
    _y = y
  }
  construct origin() {
    _x = 0
    _y = 0
  }
  x { _x }
  y { _y }
  x=(value) { _x = value }
  toString { "(%(_x), %(_y))" }
  +(other) { Point.new(_x + other.x, _y + other.y) }
  -(other) { Point.new(_x - other.x, _y - other.y) }
  - { Point.new(-_x, -_y) }
  ==(other) { other is Point && _x == other.x && _y == other.y }
  ! { "not a point" }
  ~ { "tilde" }
  [index] { index == 0 ? _x : _y }
  [index]=(value) {
    if (index == 0) {
      _x = value
    } else {
      _y = value
    }
  }
  [a, b] { "two subscripts %(a) %(b)" }
  call(a) { "called with %(a)" }
  call(a, b) { "called with %(a) and %(b)" }
  <(other) { _x < other.x }
  is(other) { "custom is" }
  ..(other) { "range op" }
}
var p = Point.new(1, 2)
System.print(p)
System.print(Point.origin())
System.print(p + Point.new(10, 20))
System.print(p - Point.new(1, 1))
System.print(-p)
System.print(p == Point.new(1, 2))
System.print(p != Point.new(1, 2))
System.print(!p)
System.print(~p)
System.print(p[0])
p[1] = 5
System.print(p[1])
System.print(p[1, 2])
System.print(p.x = 7)
System.print(p)
System.print(p.call(1))
System.print(p.call(1, 2))
System.print(p < Point.new(8, 0))
System.print(p is Point)
System.print(p..p)

class Empty {}
System.print(Empty)

class Chained {
  construct new() { _items = [] }
  add(x) {
    _items.add(x)
    return this
  }
  items { _items }
}
System.print(Chained.new().add(1).add(2).items)

class Fields {
  construct new() {}
  read { _unset }
  write(v) { _unset = v }
}
var f = Fields.new()
System.print(f.read)
f.write(3)
System.print(f.read)

class Getter {
  construct new() {}
  value { "getter" }
  value() { "method" }
  value(a) { "method with %(a)" }
}
var g = Getter.new()
System.print(g.value)
System.print(g.value())
System.print(g.value(1))

class SelfCall {
  construct new() {}
  helper { "helped" }
  run { helper + " " + this.helper }
  twice(x) { double(double(x)) }
  double(x) { x * 2 }
}
System.print(SelfCall.new().run)
System.print(SelfCall.new().twice(3))

class Block {
  construct new() {}
  each(fn) { fn.call(1) }
  with(a, fn) { fn.call(a) }
}
Block.new().each {|x| System.print("block %(x)") }
Block.new().with(2) {|x| System.print("block %(x)") }

class ReturnEarly {
  construct new(v) {
    _v = v
    if (v < 0) return
    _v = v * 2
  }
  v { _v }
}
System.print(ReturnEarly.new(-1).v)
System.print(ReturnEarly.new(2).v)

var localClass = Fn.new {
  class Local {
    construct new() {}
    name { "local class" }
  }
  return Local.new().name
}
System.print(localClass.call())
