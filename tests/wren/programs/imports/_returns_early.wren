var Early = "defined before the return"
if (true) return
var Late = "never defined"
