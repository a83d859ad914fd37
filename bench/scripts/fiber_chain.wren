// count fibers, each calling the next one: the chain of callers grows to count.
class Bench {
  static run(count) {
    var fibers = List.filled(count, null)
    var sum = 0
    for (i in 0...count) {
      fibers[i] = Fiber.new {
        sum = sum + i
        if (i + 1 < count) fibers[i + 1].call()
      }
    }
    fibers[0].call()
    return sum
  }
}
