class Shape {
  construct new(name) { _name = name }
  name { _name }
  area { 0 }
  toString { "%(name) of area %(area)" }
  static describe(shapes) { shapes.map {|s| s.toString }.join(", ") }
}

class Rect is Shape {
  construct new(w, h) {
    super("rect")
    _w = w
    _h = h
  }
  area { _w * _h }
  [i] { i == 0 ? _w : _h }
  +(other) { Rect.new(_w + other[0], _h + other[1]) }
  -{ Rect.new(-_w, -_h) }
  w=(value) { _w = value }
}

foreign class Handle {
  construct new() {}
  foreign size
}

var r = Rect.new(2, 3) + Rect.new(1, 1)
r.w = 10
System.print(Shape.describe([r, -r]))
System.print(r is Shape && !(r is Num))
