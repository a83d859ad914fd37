var A = "a"
import "./_cycle_b" for B
System.print("a sees %(B)")
