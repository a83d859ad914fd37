// A line comment.
System.print("one") // After code.
/* A block comment. */ System.print("two")
/* Nested /* block */ comments. */
System.print(/* inside */ "three")
/*
  multi
  line
*/
System.print("four")
// The end of the file is a comment without newline
