import "meta" for Meta
import "random" for Random
System.print(Meta is Class)
System.print(Random is Class)
