if (true) System.print("if")
if (false) System.print("no") else System.print("else")
if (null) {
  System.print("no")
} else if (0) {
  System.print("else if")
} else {
  System.print("no")
}
var i = 0
while (i < 3) {
  System.print("while %(i)")
  i = i + 1
}
while (true) {
  i = i + 1
  if (i > 6) break
  if (i % 2 == 0) continue
  System.print("odd %(i)")
}
for (j in 1..10) {
  if (j == 2) continue
  if (j == 5) break
  System.print("for %(j)")
}
for (outer in 1..2) {
  for (inner in 1..3) {
    if (inner == 2) break
    System.print("%(outer),%(inner)")
  }
}
var found = null
for (x in [5, 7, 9]) {
  var doubled = x * 2
  if (doubled > 12) {
    found = doubled
    break
  }
}
System.print(found)
{
  var scoped = "block"
  System.print(scoped)
}
var scoped = "outer"
System.print(scoped)
var fn = Fn.new {
  for (k in 1..3) {
    if (k == 2) return k * 100
  }
}
System.print(fn.call())
var w = 0
while (w < 3) w = w + 1
System.print(w)
for (c in "ab") System.print(c)
