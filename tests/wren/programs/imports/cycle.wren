import "./_cycle_a" for A
System.print(A)
