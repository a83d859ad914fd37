var x = 1
{
  var y = 1
  var y = 2
}
System.print(this)
System.print(_field)
System.print(__static)
break
continue
super.foo()
class Dup {
  foo() {}
  foo() {}
  static bar {}
  static bar {}
  static construct new() {}
  construct make() {
    return 1
  }
}
var z = 1 +
class
