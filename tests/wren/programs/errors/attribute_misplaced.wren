#attribute
var x = 1
