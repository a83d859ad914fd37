// A local shadows the variable of an outer scope only from its declaration on.
var a = "outer"
{
  System.print(a)
  var a = "inner"
  System.print(a)
}
// A variable is not in scope in its own initializer.
{
  var b = "first"
  {
    var b = b + " and second"
    System.print(b)
  }
}
// Closures see assignments made after they were created.
var late = "before"
var show = Fn.new { late }
late = "after"
System.print(show.call())
// Closing over a loop variable of a while loop: one variable for all.
var fns = []
var i = 0
while (i < 3) {
  fns.add(Fn.new { i })
  i = i + 1
}
System.print(fns.map {|f| f.call() }.toList)
// Break and continue close the variables they leave.
var kept = []
for (j in 1..5) {
  var square = j * j
  kept.add(Fn.new { square })
  if (j == 2) continue
  if (j == 4) break
}
System.print(kept.map {|f| f.call() }.toList)
// Parameters are captured like locals.
var adders = [1, 2].map {|n| Fn.new {|x| x + n } }.toList
System.print(adders[0].call(10) + adders[1].call(10))
// Static fields are shared by the closures of every method.
class Registry {
  static add(x) {
    if (__items == null) __items = []
    __items.add(x)
    return Fn.new { __items.count }
  }
}
var counter = Registry.add(1)
Registry.add(2)
System.print(counter.call())
// Imports inside a block stay local to it.
{
  import "random" for Random
  System.print(Random is Class)
}
var Random = "module variable"
System.print(Random)
