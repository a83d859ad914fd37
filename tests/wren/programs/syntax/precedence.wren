System.print(2 + 3 * 4)
System.print((2 + 3) * 4)
System.print(10 - 4 - 3)
System.print(2 * 3 % 4)
System.print(1 + 2 < 4)
System.print(1 < 2 == true)
System.print(1 | 2 ^ 3 & 4)
System.print(1 << 2 + 1)
System.print(1 + 1..2 + 2)
System.print(-2.abs)
System.print(!true == false)
System.print(true || false && false)
System.print(false ? 1 : true ? 2 : 3)
System.print(1 is Num == true)
System.print("a" + "b" * 2)
System.print(~1 + 1)
var a = 1
var b = 2
a = b = 3
System.print([a, b])
System.print(1 +
  2)
var numbers = [1, 2, 3]
var doubled = numbers
  .map {|x| x * 2 }
  .toList
System.print(doubled)
System.print("chained"
  .count)
System.print([3, 1, 2]
  .sort()
  .map {|x| x + 1 }
  .toList)
System.print((1 + 2)
  .toString
  .count)
