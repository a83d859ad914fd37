-- A small constraint solver in the style of DeltaBlue: a graph of variables
-- and constraints of several kinds, planned and run over and over.

local function class(parent)
  local c = {}
  c.__index = c
  if parent then setmetatable(c, {__index = parent}) end
  return c
end

local Strength = class()
function Strength.new(value) return setmetatable({value = value}, Strength) end
function Strength:stronger(other) return self.value < other.value end

local REQUIRED = Strength.new(0)
local STRONG = Strength.new(1)
local WEAK = Strength.new(4)

local Variable = class()
function Variable.new(value)
  return setmetatable({value = value, constraints = {}, known = false}, Variable)
end
function Variable:addConstraint(c) self.constraints[#self.constraints + 1] = c end

local Constraint = class()
function Constraint:isInput() return false end

local StayConstraint = class(Constraint)
function StayConstraint.new(v, strength, meta)
  local c = setmetatable({strength = strength, out = v}, meta or StayConstraint)
  v:addConstraint(c)
  return c
end
function StayConstraint:inputsKnown() return true end
function StayConstraint:output() return self.out end
function StayConstraint:execute() end

local EditConstraint = class(StayConstraint)
function EditConstraint.new(v, strength) return StayConstraint.new(v, strength, EditConstraint) end
function EditConstraint:isInput() return true end

local BinaryConstraint = class(Constraint)
function BinaryConstraint.init(c, v1, v2, strength)
  c.strength = strength
  c.v1 = v1
  c.v2 = v2
  c.forward = true
  v1:addConstraint(c)
  v2:addConstraint(c)
  return c
end
function BinaryConstraint:chooseMethod() self.forward = self.v1.known or not self.v2.known end
function BinaryConstraint:inputsKnown()
  self:chooseMethod()
  return self:input().known
end
function BinaryConstraint:input() if self.forward then return self.v1 else return self.v2 end end
function BinaryConstraint:output() if self.forward then return self.v2 else return self.v1 end end

local EqualityConstraint = class(BinaryConstraint)
function EqualityConstraint.new(v1, v2, strength)
  return BinaryConstraint.init(setmetatable({}, EqualityConstraint), v1, v2, strength)
end
function EqualityConstraint:execute() self:output().value = self:input().value end

local ScaleConstraint = class(BinaryConstraint)
function ScaleConstraint.new(src, scale, offset, dst, strength)
  local c = BinaryConstraint.init(setmetatable({}, ScaleConstraint), src, dst, strength)
  c.scale = scale
  c.offset = offset
  return c
end
function ScaleConstraint:execute()
  self:output().value = self:input().value * self.scale.value + self.offset.value
end

local function plan(sources, variables)
  for _, v in ipairs(variables) do v.known = false end
  local result = {}
  local todo = {}
  for _, c in ipairs(sources) do todo[#todo + 1] = c end
  while #todo > 0 do
    local c = table.remove(todo)
    local out = c:output()
    if not out.known and c:inputsKnown() then
      result[#result + 1] = c
      out = c:output()
      out.known = true
      for _, nxt in ipairs(out.constraints) do
        if nxt ~= c then todo[#todo + 1] = nxt end
      end
    end
  end
  return result
end

local function execute(p)
  for _, c in ipairs(p) do c:execute() end
end

local function chain(n)
  local vars = {}
  for i = 0, n do vars[i] = Variable.new(0) end
  for i = 0, n - 1 do EqualityConstraint.new(vars[i], vars[i + 1], REQUIRED) end
  StayConstraint.new(vars[n], STRONG)
  local edit = EditConstraint.new(vars[0], REQUIRED)
  local list = {}
  for i = 0, n do list[#list + 1] = vars[i] end
  local p = plan({edit}, list)
  local result = 0
  for i = 0, 99 do
    vars[0].value = i
    execute(p)
    result = result + vars[n].value
  end
  return result
end

local function projection(n)
  local scale = Variable.new(10)
  local offset = Variable.new(1000)
  local sources = {EditConstraint.new(scale, REQUIRED), EditConstraint.new(offset, REQUIRED)}
  local vars = {scale, offset}
  local dests = {}
  for i = 0, n - 1 do
    local src = Variable.new(i)
    local dst = Variable.new(i)
    vars[#vars + 1] = src
    vars[#vars + 1] = dst
    dests[#dests + 1] = dst
    sources[#sources + 1] = StayConstraint.new(src, WEAK)
    ScaleConstraint.new(src, scale, offset, dst, REQUIRED)
  end
  local p = plan(sources, vars)
  local result = 0
  for i = 0, 19 do
    scale.value = i
    execute(p)
    result = result + dests[n].value
  end
  return result
end

function run() return chain(500) + projection(500) end
