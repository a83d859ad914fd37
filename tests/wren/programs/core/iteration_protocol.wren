// The iteration protocol of lists and ranges called directly, valid or not.
var l = [1, 2, 3]
System.print(Fiber.new { l.iterate(1.5) }.try())
System.print(Fiber.new { l.iteratorValue(3) }.try())
System.print(Fiber.new { l[-4] }.try())
System.print(l[-3])
System.print(l.iterate(Num.infinity))
System.print(Fiber.new { l.iterate("x") }.try())
System.print(Fiber.new { (1..2).iterate("x") }.try())
System.print((1..2).iteratorValue("anything"))
System.print((2...2).iterate(null))
System.print(Fiber.new { (1..2)[0] }.try())
System.print(Fiber.new { l[Num.nan] }.try())
