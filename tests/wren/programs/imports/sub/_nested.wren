import "../_lib" for Value
var Nested = "nested sees %(Value)"
