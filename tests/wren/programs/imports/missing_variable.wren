import "./_lib" for Missing
