local function tree(item, depth)
  if depth > 0 then
    local item2 = item + item
    depth = depth - 1
    return {item, tree(item2 - 1, depth), tree(item2, depth)}
  end
  return {item}
end

local function check(t)
  if t[2] == nil then return t[1] end
  return t[1] + check(t[2]) - check(t[3])
end

function run()
  local minDepth = 4
  local maxDepth = 12
  local total = check(tree(0, maxDepth + 1))
  local longLived = tree(0, maxDepth)
  local iterations = 1 << maxDepth
  local depth = minDepth
  while depth <= maxDepth do
    local c = 0
    for i = 1, iterations do
      c = c + check(tree(i, depth)) + check(tree(-i, depth))
    end
    total = total + c
    iterations = iterations // 4
    depth = depth + 2
  end
  return total + check(longLived)
end
