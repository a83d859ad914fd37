import "random" for Random
import "meta" for Meta
import "missing/module" for Thing, Other as Alias
import "./relative"

var rand = Random.new(12)
Meta.eval("System.print(1)")
System.print(Thing)
