System.print(later)
var later = 1
