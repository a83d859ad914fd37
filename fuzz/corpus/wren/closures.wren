var counter = Fn.new {
  var n = 0
  return Fn.new {|step|
    n = n + step
    return n
  }
}
var c = counter.call()
for (i in 1..3) c.call(i)
var compose = Fn.new {|f, g| Fn.new {|x| f.call(g.call(x)) } }
var twice = compose.call(Fn.new {|x| x * 2 }, Fn.new {|x| x + 1 })
System.print([c.call(0), twice.call(4), twice.arity])
{
  var shadow = "block"
  var inner = Fn.new { shadow = shadow + "!" }
  inner.call()
  System.print(shadow)
}
