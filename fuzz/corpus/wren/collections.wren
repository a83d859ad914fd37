var list = [3, 1, 2, "x", null, true, 1.5e3, 0xff, -0]
list.insert(1, [4, 5])
list.removeAt(-1)
list[0] = list[0..1] + list[-2...list.count]
var map = {"a": 1, 2: "two", null: [], false: {}, (1..3): 1}
map["b"] = map.containsKey("a") ? map.remove("a") : map.count
for (key in map.keys) System.write(key)
var sorted = [5, 2, 9, 1].sort {|a, b| a > b }
var squares = (1..10).where {|n| n % 2 == 0 }.map {|n| n * n }.toList
var range = 10..1
System.print("%(sorted) %(squares) %(range.min) %(range.isInclusive) %(list.indexOf(2))")
System.print(list.reduce(0) {|acc, x| x is Num ? acc + x : acc })
