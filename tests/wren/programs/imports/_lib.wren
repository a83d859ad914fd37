System.print("lib runs once")
var Value = "lib value"
var other = "lib other"
class Helper {
  static greet(name) { "hello %(name)" }
}
