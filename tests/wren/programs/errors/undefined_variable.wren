System.print("not run")
System.print(Undefined)
var ok = 1
System.print(alsoUndefined)
