class Bench {
  static run() {
    var map = {}
    for (i in 1..20000) map[i] = i * 2
    var sum = 0
    for (i in 1..20000) sum = sum + map[i]
    for (i in 1..20000) map.remove(i)
    var names = {}
    for (i in 1..5000) names["key%(i)"] = i
    for (i in 1..5000) {
      var v = names["key%(i)"]
      if (v != null) sum = sum + v
    }
    for (key in names.keys) sum = sum + key.count
    return sum
  }
}
