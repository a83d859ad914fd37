import "random" for Random
var a = Random.new(12345)
var b = Random.new(12345)
var same = true
for (i in 1..20) {
  if (a.float() != b.float()) same = false
}
System.print(same)
var c = Random.new([1, 2, 3])
var d = Random.new([1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1])
System.print(c.int() == d.int())
var r = Random.new(7)
var inRange = true
for (i in 1..1000) {
  var f = r.float()
  if (f < 0 || f >= 1) inRange = false
  var g = r.float(10)
  if (g < 0 || g >= 10) inRange = false
  var h = r.float(-5, 5)
  if (h < -5 || h >= 5) inRange = false
  var n = r.int(6)
  if (n < 0 || n >= 6 || !n.isInteger) inRange = false
  var m = r.int(3, 9)
  if (m < 3 || m >= 9 || !m.isInteger) inRange = false
  var big = r.int()
  if (big < 0 || big > 4294967295 || !big.isInteger) inRange = false
}
System.print(inRange)
var seen = {}
for (i in 1..200) seen[r.int(4)] = true
System.print(seen.count)
var list = (1..10).toList
var picked = r.sample(list)
System.print(list.contains(picked))
var several = r.sample(list, 4)
System.print(several.count)
var distinct = {}
for (x in several) distinct[x] = true
System.print(distinct.count)
System.print(r.sample(list, 10).count)
System.print(r.sample(list, 0))
var shuffled = (1..20).toList
r.shuffle(shuffled)
System.print(shuffled.count)
var sorted = shuffled.toList.sort()
System.print(sorted == (1..20).toList || sorted.join(",") == (1..20).join(","))
var empty = []
r.shuffle(empty)
System.print(empty)
System.print(Random.new() is Random)
System.print(Fiber.new { Random.new("seed") }.try())
System.print(Fiber.new { Random.new(true) }.try())
System.print(Fiber.new { Random.new([]) }.try())
System.print(Fiber.new { Random.new(["a"]) }.try())
System.print(Fiber.new { r.sample([]) }.try())
System.print(Fiber.new { r.sample([1], 2) }.try())
