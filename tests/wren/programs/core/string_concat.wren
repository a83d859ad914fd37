// Concatenation and interpolation: the pieces, the edges and the keys they make.
System.print("[" + ("" + "") + "]")
System.print("[" + ("" + "x") + "]")
System.print("[" + ("x" + "") + "]")
System.print(("" + "").count)

// A built string finds the same entry as the literal it spells.
var map = {"ab": 1, "": 2, "abababab": 3, "é!": 4}
System.print(map["a" + "b"])
System.print(map["" + ""])
var built = ""
for (i in 1..4) built = built + "ab"
System.print(map[built])
System.print(built == "ab" * 4)
System.print(map["é" + "!"])
System.print(map["%("a")%("b")"])
System.print(map["%("")"])
System.print(map["ab%(4 * 2)"] == null)

// The right operand must be a string; the left one stays as it was.
var left = "kept"
System.print(Fiber.new { left + 1 }.try())
System.print(Fiber.new { left + null }.try())
System.print(Fiber.new { left + ["x"] }.try())
System.print(left)

// Interpolated values that are not strings go through their toString.
class Named {
  construct new(name) { _name = name }
  toString { "<" + _name + ">" }
}
System.print("%(Named.new("n")) and %(1.5) %(true) %(false) %(null)")
System.print("%([1, "two", Named.new("3")])|%({"k": Named.new("v")})")
System.print("%("")%("")|")
System.print("%(-0) %(1/0) %(100000000000000)")
System.print("%(Named)")

// join with a separator over mixed elements sizes its text the same way.
System.print([1, "b", null, false, 2.25].join(", "))
System.print(["", "", ""].join("-"))
System.print([].join("-") == "")
System.print(["solo"].join("---"))
System.print([Named.new("a"), 1].join("+"))
