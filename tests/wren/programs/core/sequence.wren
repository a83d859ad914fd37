class Countdown is Sequence {
  construct new(from) { _from = from }
  iterate(i) {
    if (i == null) return _from
    if (i == 1) return false
    return i - 1
  }
  iteratorValue(i) { i }
}
var c = Countdown.new(4)
System.print(c.toList)
System.print(c.count)
System.print(c.map {|x| x * x }.toList)
System.print(c.where {|x| x.isInteger && x % 2 == 0 }.toList)
System.print(c.join(","))
System.print(c.join())
System.print(c.contains(2))
System.print(c.isEmpty)
System.print(c.reduce {|a, b| a * b })
System.print(c.skip(1).take(2).toList)
System.print(c.all {|x| x > 2 })
System.print(c.any {|x| x > 3 })
c.each {|x| System.write(x) }
System.print()
System.print([].reduce(0) {|a, b| a + b })
System.print(c.map {|x| x }.map {|x| x + 1 }.toList)
