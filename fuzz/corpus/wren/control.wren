var i = 0
while (i < 10) {
  i = i + 1
  if (i == 3) continue
  if (i > 7) break
}
var kind = Fn.new {|x|
  if (x is String) return "string"
  if (x == null) return "null" else if (x is Num) {
    return x.isInteger ? "integer" : "float"
  }
  return x.type.name
}
System.print([kind.call(1), kind.call(1.5), kind.call("a"), kind.call(null), kind.call(kind)])
class Static {
  static count { __count = (__count == null ? 0 : __count) + 1 }
  static ==(other) { true }
  #!attr = "value"
  #group(key = 1, flag)
  method(a, b, c) { a..b..c }
}
System.print(Static.count + Static.count)
