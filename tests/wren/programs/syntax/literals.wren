System.print(123)
System.print(-45.5)
System.print(0x1F)
System.print(0xabcdef)
System.print(1e3)
System.print(2.5E-2)
System.print(1e+2)
System.print("escapes: [\a\b\e\f\v]".bytes.toList)
System.print("tab\there")
System.print("line1\nline2")
System.print("cr\rx".bytes.count)
System.print("""raw string with \n and %(no interpolation)""")
System.print("""
    first line dropped when blank
  kept indentation
    """)
System.print("""
""".count)
System.print("""""".count)
System.print("""  inline  """)
System.print("""a "quoted" word""")
System.print("%("%("%("deep")")")")
System.print("a %("b %("c")") d")
var x = 10
System.print("x = %(x), x + 1 = %(x + 1), list = %([x, x])")
System.print("map in interpolation %({1: x})")
System.print("%(x)%(x)")
System.print(true)
System.print(null)
