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

// Classes declared inside methods, each with attributes of its own.
#!level = 0
class Outer {
  #!group(key = "outer", flag)
  static inner {
    #!level = 1
    class Middle {
      #!group(key = "middle", flag)
      static inner {
        #!level = 2
        class Inner {
          #!group(key = "inner", flag)
          static inner { this }
        }
        return Inner.inner
      }
    }
    return Middle.inner
  }
}
System.print(Outer.inner.attributes.self)
System.print(Outer.inner.attributes.methods["static inner"]["group"]["key"])
System.print(Outer.attributes.methods["static inner"]["group"]["key"])
