var a = "bad \q escape"
var b = "\u12"
var c = 1e
var d = $
var e = "\x4"
var f = "\U0000"
var g = "unterminated
