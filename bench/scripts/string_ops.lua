function run()
  local parts = {}
  for i = 1, 2000 do parts[#parts + 1] = "item" .. i end
  local joined = table.concat(parts, ",")
  local split = {}
  for s in string.gmatch(joined, "[^,]+") do split[#split + 1] = s end
  local count = 0
  for _, s in ipairs(split) do
    if string.sub(s, 1, 5) == "item1" then count = count + 1 end
    if string.find(s, "99", 1, true) then count = count + 1 end
    count = count + (string.find(s, "m", 1, true) - 1)
  end
  local text = ""
  for i = 1, 500 do text = text .. "ab" end
  local replaced = string.gsub(text, "ab", "xyz")
  return count + #replaced + #joined
end
