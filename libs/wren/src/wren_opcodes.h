// The bytecode instructions, each with its effect on the stack depth, which
// the compiler uses to size a function's stack. Included with OPCODE defined.

// Loads the constant at the short argument.
OPCODE(CONSTANT, 1)

OPCODE(NULL, 1)
OPCODE(FALSE, 1)
OPCODE(TRUE, 1)

// Loads local slots 0 to 8 without an argument.
OPCODE(LOAD_LOCAL_0, 1)
OPCODE(LOAD_LOCAL_1, 1)
OPCODE(LOAD_LOCAL_2, 1)
OPCODE(LOAD_LOCAL_3, 1)
OPCODE(LOAD_LOCAL_4, 1)
OPCODE(LOAD_LOCAL_5, 1)
OPCODE(LOAD_LOCAL_6, 1)
OPCODE(LOAD_LOCAL_7, 1)
OPCODE(LOAD_LOCAL_8, 1)

// Byte argument: the local slot.
OPCODE(LOAD_LOCAL, 1)
OPCODE(STORE_LOCAL, 0)

// Byte argument: the upvalue index.
OPCODE(LOAD_UPVALUE, 1)
OPCODE(STORE_UPVALUE, 0)

// Short argument: the module variable.
OPCODE(LOAD_MODULE_VAR, 1)
OPCODE(STORE_MODULE_VAR, 0)

// Byte argument: the field of the receiver in slot 0.
OPCODE(LOAD_FIELD_THIS, 1)
OPCODE(STORE_FIELD_THIS, 0)

// Byte argument: the field of the instance on the top of the stack.
OPCODE(LOAD_FIELD, 0)
OPCODE(STORE_FIELD, -1)

OPCODE(POP, -1)

// A string interpolation. Short arguments: the number of pieces on the stack,
// then the symbol of "join()". Pieces that are all strings, numbers, bools or
// null are replaced by their text; otherwise by a list of them, on which
// join() is called. The compiler accounts for the pieces it pops.
OPCODE(INTERPOLATE, 0)

// Short argument: the method symbol. The receiver and the N arguments are on
// the stack and are replaced by the result.
OPCODE(CALL_0, 0)
OPCODE(CALL_1, -1)
OPCODE(CALL_2, -2)
OPCODE(CALL_3, -3)
OPCODE(CALL_4, -4)
OPCODE(CALL_5, -5)
OPCODE(CALL_6, -6)
OPCODE(CALL_7, -7)
OPCODE(CALL_8, -8)
OPCODE(CALL_9, -9)
OPCODE(CALL_10, -10)
OPCODE(CALL_11, -11)
OPCODE(CALL_12, -12)
OPCODE(CALL_13, -13)
OPCODE(CALL_14, -14)
OPCODE(CALL_15, -15)
OPCODE(CALL_16, -16)

// As CALL, with a second short argument: the constant that holds the
// superclass once the method is bound.
OPCODE(SUPER_0, 0)
OPCODE(SUPER_1, -1)
OPCODE(SUPER_2, -2)
OPCODE(SUPER_3, -3)
OPCODE(SUPER_4, -4)
OPCODE(SUPER_5, -5)
OPCODE(SUPER_6, -6)
OPCODE(SUPER_7, -7)
OPCODE(SUPER_8, -8)
OPCODE(SUPER_9, -9)
OPCODE(SUPER_10, -10)
OPCODE(SUPER_11, -11)
OPCODE(SUPER_12, -12)
OPCODE(SUPER_13, -13)
OPCODE(SUPER_14, -14)
OPCODE(SUPER_15, -15)
OPCODE(SUPER_16, -16)

// Short argument: how far to jump forward.
OPCODE(JUMP, 0)

// Short argument: how far to jump back.
OPCODE(LOOP, 0)

// Pops the condition; jumps forward when it is false or null.
OPCODE(JUMP_IF, -1)

// Jump forward if the top is falsy (and), truthy (or), keeping it there;
// otherwise pop it.
OPCODE(AND, -1)
OPCODE(OR, -1)

// Closes the upvalue of the top slot, then pops it.
OPCODE(CLOSE_UPVALUE, -1)

OPCODE(RETURN, 0)

// Short argument: the function constant; then a pair of bytes per upvalue
// (is local, index).
OPCODE(CLOSURE, 1)

// Replaces the class in slot 0 by a new instance of it.
OPCODE(CONSTRUCT, 0)
OPCODE(FOREIGN_CONSTRUCT, 0)

// Byte argument: the number of fields. Pops the superclass, leaves the
// class in place of the name.
OPCODE(CLASS, -1)

// Pops the attributes and the class, storing the attributes in the class.
OPCODE(END_CLASS, -2)

OPCODE(FOREIGN_CLASS, -1)

// Short argument: the method symbol. Pops the class and the closure.
OPCODE(METHOD_INSTANCE, -2)
OPCODE(METHOD_STATIC, -2)

// Ends a module body: pushes null as its result.
OPCODE(END_MODULE, 1)

// Short argument: the name constant. Pushes the module's body closure, or
// the module when it ran already.
OPCODE(IMPORT_MODULE, 1)

// Short argument: the variable name constant, read from the last import.
OPCODE(IMPORT_VARIABLE, 1)

// Never run: marks the end of a function's code.
OPCODE(END, 0)
