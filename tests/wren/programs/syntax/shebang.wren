#!/usr/bin/env wren
System.print("shebang skipped")
