class Animal {
  construct new(name) { _name = name }
  name { _name }
  speak { "..." }
  describe { "%(name) says %(speak)" }
  toString { "Animal(%(_name))" }
}
class Dog is Animal {
  construct new(name) {
    super(name)
    _tricks = []
  }
  speak { "Woof" }
  learn(trick) { _tricks.add(trick) }
  tricks { _tricks }
}
class Puppy is Dog {
  construct new(name) { super("little " + name) }
  speak { super.speak + " (squeaky)" }
  describe { "Puppy: " + super.describe }
}
var d = Dog.new("Rex")
d.learn("sit")
System.print(d.describe)
System.print(d.tricks)
System.print(d)
var p = Puppy.new("Bo")
System.print(p.describe)
System.print(p.name)
System.print(p is Puppy)
System.print(p is Dog)
System.print(p is Animal)
System.print(p is Object)
System.print(d is Puppy)
System.print(Puppy.supertype)
System.print(Puppy.supertype.supertype)
System.print(Puppy.supertype.supertype.supertype)

// Fields of each class are separate even with the same name.
class A {
  construct new() { _value = "A's" }
  aValue { _value }
}
class B is A {
  construct new() {
    super()
    _value = "B's"
  }
  bValue { _value }
}
var b = B.new()
System.print(b.aValue)
System.print(b.bValue)

// super calls go to the class above the one defining the method.
class Base {
  construct new() {}
  greet(x) { "base %(x)" }
}
class Middle is Base {
  construct new() { super() }
  greet(x) { "middle " + super.greet(x) }
}
class Bottom is Middle {
  construct new() { super() }
}
System.print(Bottom.new().greet(1))

// super in a closure inside a method.
class Closer is Base {
  construct new() { super() }
  greet(x) { Fn.new { super.greet(x) + "!" }.call() }
}
System.print(Closer.new().greet(2))

// A named constructor calling a differently shaped super constructor.
class Shape {
  construct create(sides) { _sides = sides }
  sides { _sides }
}
class Square is Shape {
  construct create() { super(4) }
}
System.print(Square.create().sides)

// Inheriting from a class stored in an expression.
var classes = [Animal]
class FromList is classes[0] {
  construct new() { super("listed") }
}
System.print(FromList.new().name)
