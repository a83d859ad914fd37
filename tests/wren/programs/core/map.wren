var m = {"a": 1}
System.print(m)
System.print(m["a"])
System.print(m["missing"])
m["b"] = 2
System.print(m.count)
System.print(m.containsKey("b"))
System.print(m.containsKey("c"))
System.print(m.remove("a"))
System.print(m.remove("a"))
System.print(m)
var keys = {1: "one", true: "yes", null: "nothing", "s": "string", (1..2): "range", Num: "class"}
System.print(keys[1])
System.print(keys[true])
System.print(keys[null])
System.print(keys["s"])
System.print(keys[1..2])
System.print(keys[Num])
System.print(keys.count)
var sum = 0
for (k in {1: 10, 2: 20, 3: 30}.keys) sum = sum + k
System.print(sum)
var values = 0
for (v in {1: 10, 2: 20, 3: 30}.values) values = values + v
System.print(values)
for (entry in {"only": 1}) System.print("%(entry.key)=%(entry.value) %(entry)")
var big = {}
for (i in 0...100) big[i] = i * i
System.print(big.count)
System.print(big[99])
for (i in 0...90) big.remove(i)
System.print(big.count)
System.print(big.keys.toList.sort())
big.clear()
System.print(big.count)
System.print({})
System.print({}.isEmpty)
System.print({"k": "v"}.type)
System.print({
  "x": 1,
  "y": 2,
}.count)
