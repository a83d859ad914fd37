class Tree {
  construct new(item, depth) {
    _item = item
    if (depth > 0) {
      var item2 = item + item
      depth = depth - 1
      _left = Tree.new(item2 - 1, depth)
      _right = Tree.new(item2, depth)
    }
  }
  check {
    if (_left == null) return _item
    return _item + _left.check - _right.check
  }
}

class Bench {
  static run() {
    var minDepth = 4
    var maxDepth = 12
    var total = Tree.new(0, maxDepth + 1).check
    var longLived = Tree.new(0, maxDepth)
    var iterations = 1 << maxDepth
    var depth = minDepth
    while (depth <= maxDepth) {
      var check = 0
      for (i in 1..iterations) {
        check = check + Tree.new(i, depth).check + Tree.new(-i, depth).check
      }
      total = total + check
      iterations = iterations / 4
      depth = depth + 2
    }
    return total + longLived.check
  }
}
