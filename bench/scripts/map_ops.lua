function run()
  local map = {}
  for i = 1, 20000 do map[i] = i * 2 end
  local sum = 0
  for i = 1, 20000 do sum = sum + map[i] end
  for i = 1, 20000 do map[i] = nil end
  local names = {}
  for i = 1, 5000 do names["key" .. i] = i end
  for i = 1, 5000 do
    local v = names["key" .. i]
    if v ~= nil then sum = sum + v end
  end
  for key in pairs(names) do sum = sum + #key end
  return sum
end
