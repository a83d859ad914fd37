import "./_lib" for Value, Helper
import "./_lib" for other as renamed
import "./sub/_nested" for Nested
import "./sub/../_lib"
System.print(Value)
System.print(Helper.greet("import"))
System.print(renamed)
System.print(Nested)
var Value2 = Value
import "./_lib" for Helper as H
System.print(H == Helper)
