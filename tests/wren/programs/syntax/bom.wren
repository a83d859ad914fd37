System.print("byte order mark skipped")
