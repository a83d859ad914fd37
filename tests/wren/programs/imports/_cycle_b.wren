import "./_cycle_a" for A
var B = "b (a was %(A))"
