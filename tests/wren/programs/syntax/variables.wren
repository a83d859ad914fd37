var a = "global"
{
  var a = "shadow"
  System.print(a)
}
System.print(a)
var b
System.print(b)
var early = Fn.new { Later2 }
var Later2 = "defined later"
System.print(early.call())
class UsesLater {
  static value { Later.name }
}
class Later {}
System.print(UsesLater.value)
var Capital = 1
Capital = Capital + 1
System.print(Capital)
var list = [1, 2]
list[0] = list[1] = 7
System.print(list)
