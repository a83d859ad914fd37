class Native {
  foreign static add(a, b)
}
class Bench {
  static run() {
    var s = 0
    var i = 0
    while (i < 100000) {
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      s = Native.add(i, s)
      i = i + 1
    }
    return s
  }
}
