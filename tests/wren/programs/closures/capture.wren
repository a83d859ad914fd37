var makeCounter = Fn.new {
  var count = 0
  return Fn.new {
    count = count + 1
    return count
  }
}
var c1 = makeCounter.call()
var c2 = makeCounter.call()
System.print(c1.call())
System.print(c1.call())
System.print(c2.call())
System.print(c1.call())

// Two closures share one captured variable.
var get
var set
{
  var shared = "initial"
  get = Fn.new { shared }
  set = Fn.new {|v| shared = v }
}
System.print(get.call())
set.call("changed")
System.print(get.call())

// Each loop iteration captures its own variable.
var fns = []
for (i in 1..3) fns.add(Fn.new { i })
System.print(fns.map {|f| f.call() }.toList)

var fns2 = []
var j = 0
while (j < 3) {
  var k = j
  fns2.add(Fn.new { k })
  j = j + 1
}
System.print(fns2.map {|f| f.call() }.toList)

// Capturing through several levels.
var outer = Fn.new {
  var x = "deep"
  return Fn.new {
    return Fn.new { x + "!" }
  }
}
System.print(outer.call().call().call())

// Captured after the variable went out of scope, then changed by the closure.
var adder
{
  var total = 10
  adder = Fn.new {|n|
    total = total + n
    return total
  }
}
System.print(adder.call(5))
System.print(adder.call(5))

System.print(Fn.new {|a, b| a + b }.call(1, 2))
System.print(Fn.new {|a, b| a }.arity)
System.print(Fn.new { "no params" }.call(1, 2, 3))
System.print(Fn.new {}.call())
System.print(Fn.new { 1 }.toString)
System.print(Fn.new { 1 } is Fn)
System.print(Fn.new(Fn.new { "from fn" }).call())

var recursive
recursive = Fn.new {|n| n <= 1 ? 1 : n * recursive.call(n - 1) }
System.print(recursive.call(10))

class Holder {
  construct new(v) { _v = v }
  closure { Fn.new { _v + this.suffix } }
  suffix { "?" }
}
System.print(Holder.new("field").closure.call())
