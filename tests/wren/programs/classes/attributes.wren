#!runtime = "yes"
#compileOnly = true
#!group(a = 1, b, c = "s")
#!group(a = 2)
class Tagged {
  #!method = true
  tagged() {}

  #!doc = "static one"
  static helper() {}

  #skipped
  untagged() {}
}
System.print(Tagged.attributes.self[null]["runtime"])
System.print(Tagged.attributes.self[null].containsKey("compileOnly"))
System.print(Tagged.attributes.self["group"]["a"])
System.print(Tagged.attributes.self["group"]["b"])
System.print(Tagged.attributes.self["group"]["c"])
System.print(Tagged.attributes.methods["tagged()"])
System.print(Tagged.attributes.methods["static helper()"])
System.print(Tagged.attributes.methods.containsKey("untagged()"))

#plain
class CompileTimeOnly {}
System.print(CompileTimeOnly.attributes)

class Bare {}
System.print(Bare.attributes)
