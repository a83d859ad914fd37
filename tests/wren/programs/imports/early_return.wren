// A module body that returns early still hands out what it defined.
import "./_returns_early" for Early
System.print(Early)
import "./_lib" for Value
System.print(Value)
