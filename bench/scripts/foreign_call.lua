function run()
  local s = 0
  local i = 0
  while i < 100000 do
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
  end
  return s
end
