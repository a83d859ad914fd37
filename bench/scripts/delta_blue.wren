// A small constraint solver in the style of DeltaBlue: a graph of variables
// and constraints of several kinds, planned and run over and over.

class Strength {
  construct new(value) { _value = value }
  value { _value }
  stronger(other) { _value < other.value }
}

var REQUIRED = Strength.new(0)
var STRONG = Strength.new(1)
var WEAK = Strength.new(4)

class Variable {
  construct new(value) {
    _value = value
    _constraints = []
    _known = false
  }
  value { _value }
  value=(v) { _value = v }
  constraints { _constraints }
  known { _known }
  known=(k) { _known = k }
  addConstraint(c) { _constraints.add(c) }
}

class Constraint {
  construct new(strength) { _strength = strength }
  strength { _strength }
  isInput { false }
}

class StayConstraint is Constraint {
  construct new(v, strength) {
    super(strength)
    _output = v
    v.addConstraint(this)
  }
  inputsKnown { true }
  output { _output }
  execute {}
}

class EditConstraint is StayConstraint {
  construct new(v, strength) { super(v, strength) }
  isInput { true }
}

class BinaryConstraint is Constraint {
  construct new(v1, v2, strength) {
    super(strength)
    _v1 = v1
    _v2 = v2
    _forward = true
    v1.addConstraint(this)
    v2.addConstraint(this)
  }
  chooseMethod() { _forward = _v1.known || !_v2.known }
  inputsKnown {
    chooseMethod()
    return input.known
  }
  input { _forward ? _v1 : _v2 }
  output { _forward ? _v2 : _v1 }
}

class EqualityConstraint is BinaryConstraint {
  construct new(v1, v2, strength) { super(v1, v2, strength) }
  execute { output.value = input.value }
}

class ScaleConstraint is BinaryConstraint {
  construct new(src, scale, offset, dst, strength) {
    super(src, dst, strength)
    _scale = scale
    _offset = offset
  }
  execute { output.value = input.value * _scale.value + _offset.value }
}

class Planner {
  static plan(sources, variables) {
    for (v in variables) v.known = false
    var plan = []
    var todo = []
    for (c in sources) todo.add(c)
    while (todo.count > 0) {
      var c = todo.removeAt(-1)
      if (!c.output.known && c.inputsKnown) {
        plan.add(c)
        c.output.known = true
        for (next in c.output.constraints) {
          if (next != c) todo.add(next)
        }
      }
    }
    return plan
  }
  static run(plan) {
    for (c in plan) c.execute
  }
}

class Bench {
  static chain(n) {
    var vars = []
    for (i in 0..n) vars.add(Variable.new(0))
    for (i in 0...n) EqualityConstraint.new(vars[i], vars[i + 1], REQUIRED)
    StayConstraint.new(vars[n], STRONG)
    var edit = EditConstraint.new(vars[0], REQUIRED)
    var plan = Planner.plan([edit], vars)
    var result = 0
    for (i in 0...100) {
      vars[0].value = i
      Planner.run(plan)
      result = result + vars[n].value
    }
    return result
  }

  static projection(n) {
    var scale = Variable.new(10)
    var offset = Variable.new(1000)
    var sources = [EditConstraint.new(scale, REQUIRED), EditConstraint.new(offset, REQUIRED)]
    var vars = [scale, offset]
    var dests = []
    for (i in 0...n) {
      var src = Variable.new(i)
      var dst = Variable.new(i)
      vars.add(src)
      vars.add(dst)
      dests.add(dst)
      sources.add(StayConstraint.new(src, WEAK))
      ScaleConstraint.new(src, scale, offset, dst, REQUIRED)
    }
    var plan = Planner.plan(sources, vars)
    var result = 0
    for (i in 0...20) {
      scale.value = i
      Planner.run(plan)
      result = result + dests[n - 1].value
    }
    return result
  }

  static run() { chain(500) + projection(500) }
}
