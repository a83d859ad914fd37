class Bench {
  static run() {
    var parts = []
    for (i in 1..2000) parts.add("item%(i)")
    var joined = parts.join(",")
    var split = joined.split(",")
    var count = 0
    for (s in split) {
      if (s.startsWith("item1")) count = count + 1
      if (s.contains("99")) count = count + 1
      count = count + s.indexOf("m")
    }
    var text = ""
    for (i in 1..500) text = text + "ab"
    var replaced = text.replace("ab", "xyz")
    return count + replaced.count + joined.count
  }
}
