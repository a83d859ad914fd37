var name = "w\u00f6rld \U0001F600 \x41\n\t\"\\\%\0"
var raw = """
  raw "text" %(not interpolated)
"""
var s = "Hello, %(name.count > 3 ? "long %(name[0..2])" : name)!"
System.print(s.bytes.count + s.codePoints.count)
System.print("%(s.indexOf("o")) %(s.replace("l", "L")) %(s.split(", ")) %(s.trim("H!"))")
System.print("abc" * 3 + String.fromCodePoint(0x263A) + String.fromByte(65) + raw)
System.print(s.startsWith("Hell") && s.endsWith("!") && s.contains("\%"))
System.print(1.5.toString + 10.sqrt.floor.toString + (-7 % 3).toString + (1 << 4 | 3 & ~1 ^ 2).toString)
