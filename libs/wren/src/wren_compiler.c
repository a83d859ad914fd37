/*
 * Turns Wren source text into bytecode in a single pass, without building a syntax tree.
 * wrenCompile sets up one Parser, shared by a chain of Compiler structs linked through parent, one
 * for each function being compiled. nextToken feeds the parser, the rules table picks a handler by
 * token type, and the handlers emit straight into the current compiler's fn; endCompiler then
 * makes the parent create that function. vm->compiler must name the innermost compiler while
 * anything is allocated, since wrenMarkCompiler reaches the unfinished objects from there. After
 * an error parsing goes on to find more, but no function is returned.
 */
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wren_common.h"
#include "wren_compiler.h"
#include "wren_vm.h"

// Single-pass compiler: a Pratt parser that emits bytecode as it parses.

#define MAX_LOCALS 256
// Upvalue indices are emitted as one byte, and so are local slots, so 0 to 255 is the whole range.
// Raising either limit means widening the operands of the load and store instructions and of the
// pairs that follow CODE_CLOSURE.
#define MAX_UPVALUES 256
// A constant's index is a two-byte operand, so 65536 constants use exactly the indices 0 to 65535.
#define MAX_CONSTANTS (1 << 16)
#define MAX_JUMP (1 << 16)
// The size of Parser.parens, which keeps one counter per string interpolation that is open at the
// same time.
#define MAX_INTERPOLATION_NESTING 8
// The pieces of one interpolation are counted by a short operand.
#define MAX_INTERPOLATION_PIECES 65535

// Deeper nesting of expressions and statements, or of functions, would run
// the compiler (which recurses) out of C stack.
#define MAX_NESTING_DEPTH 1000
// Far lower than the nesting limit, because each nested function puts a whole Compiler, with its
// arrays of 256 locals and 256 upvalues, on the C stack.
#define MAX_FUNCTION_DEPTH 100

// A class being compiled holds a temporary root for its name; the roots of the
// innermost one's attributes and constants come on top.
#if MAX_FUNCTION_DEPTH + 16 > WREN_MAX_TEMP_ROOTS
#error "Classes nested as deep as functions would run out of temporary roots."
#endif

// Room for any signature text with prefixes and the terminator.
#define SIGNATURE_BUFFER (MAX_METHOD_SIGNATURE + 24)

#define ERROR_MESSAGE_SIZE (80 + MAX_VARIABLE_NAME + 15)

// The values index the rules table directly, so a token added, removed or moved here needs the
// same change at the same place there.
typedef enum
{
  TOKEN_LEFT_PAREN,
  TOKEN_RIGHT_PAREN,
  TOKEN_LEFT_BRACKET,
  TOKEN_RIGHT_BRACKET,
  TOKEN_LEFT_BRACE,
  TOKEN_RIGHT_BRACE,
  TOKEN_COLON,
  TOKEN_DOT,
  TOKEN_DOTDOT,
  TOKEN_DOTDOTDOT,
  TOKEN_COMMA,
  TOKEN_STAR,
  TOKEN_SLASH,
  TOKEN_PERCENT,
  TOKEN_HASH,
  TOKEN_PLUS,
  TOKEN_MINUS,
  TOKEN_LTLT,
  TOKEN_GTGT,
  TOKEN_PIPE,
  TOKEN_PIPEPIPE,
  TOKEN_CARET,
  TOKEN_AMP,
  TOKEN_AMPAMP,
  TOKEN_BANG,
  TOKEN_TILDE,
  TOKEN_QUESTION,
  TOKEN_EQ,
  TOKEN_LT,
  TOKEN_GT,
  TOKEN_LTEQ,
  TOKEN_GTEQ,
  TOKEN_EQEQ,
  TOKEN_BANGEQ,

  TOKEN_BREAK,
  TOKEN_CONTINUE,
  TOKEN_CLASS,
  TOKEN_CONSTRUCT,
  TOKEN_ELSE,
  TOKEN_FALSE,
  TOKEN_FOR,
  TOKEN_FOREIGN,
  TOKEN_IF,
  TOKEN_IMPORT,
  TOKEN_AS,
  TOKEN_IN,
  TOKEN_IS,
  TOKEN_NULL,
  TOKEN_RETURN,
  TOKEN_STATIC,
  TOKEN_SUPER,
  TOKEN_THIS,
  TOKEN_TRUE,
  TOKEN_VAR,
  TOKEN_WHILE,

  TOKEN_FIELD,
  TOKEN_STATIC_FIELD,
  TOKEN_NAME,
  TOKEN_NUMBER,

  // A string literal, or the last part of an interpolated one.
  TOKEN_STRING,

  // A part of a string before an interpolated expression: "a %(" is one.
  TOKEN_INTERPOLATION,

  TOKEN_LINE,

  TOKEN_ERROR,
  TOKEN_EOF
} TokenType;

// The text of a token is a pointer into the source plus a length. It is not terminated, and the
// source has to stay alive for as long as a token, a local or a signature taken from it is used.
typedef struct
{
  TokenType type;
  const char* start;
  int length;
  int line;
  // The value of a number or string literal.
  Value value;
} Token;

// Lexer position, token window and error state of one wrenCompile call. The compilers of all
// nested functions point to the same Parser, so a token consumed through one of them is consumed
// for the others too.
typedef struct
{
  WrenVM* vm;
  ObjModule* module;

  const char* source;
  const char* tokenStart;
  const char* currentChar;
  int currentLine;

  // Two tokens of lookahead.
  Token next;
  // The token that peek() and match() look at: it is lexed but not consumed yet.
  Token current;
  // The token consumed last. Handlers read their name or literal from it, error() reports at it,
  // and emitByte() takes the line of the instruction from it.
  Token previous;

  // Open parentheses of each interpolation being lexed: the ")" that closes
  // the last one resumes the string.
  int parens[MAX_INTERPOLATION_NESTING];
  int numParens;

  // Module variables that existed before this source: none of them is an
  // implicit declaration of this source, whatever their value.
  int numExistingVariables;

  // A declaration of one of those assigns it instead of failing.
  bool redeclareExisting;

  // Expressions and statements being parsed, and compilers, one in another.
  int depth;
  int functionDepth;

  // When false, errors are kept from the host's error function, yet they still set hasError and
  // make the compile fail.
  bool printErrors;
  bool hasError;
} Parser;

// A variable living in a stack slot of the function; its position in Compiler.locals is that
// slot's number. The name points into the source or at a string constant and is compared by
// length.
typedef struct
{
  const char* name;
  int length;
  // Scope depth; -1 for the receiver slot.
  int depth;
  // Captured by a closure: closed instead of popped at scope end.
  bool isUpvalue;
} Local;

typedef struct
{
  // Captures a local of the enclosing function rather than one of its
  // upvalues.
  bool isLocal;
  // A slot number of the enclosing function when isLocal is set, otherwise an index into the
  // enclosing function's own upvalues.
  int index;
} CompilerUpvalue;

// Bookkeeping of a loop being compiled. It lives on the C stack of forStatement() or
// whileStatement() and is linked to the loop around it, so break and continue find the innermost
// one through Compiler.loop.
typedef struct sLoop
{
  // Instruction to loop back to.
  int start;
  // Operand of the jump that leaves the loop.
  int exitJump;
  // First instruction of the body, where break placeholders are looked for.
  int body;
  // Scope depth outside the body. A break or continue discards the locals deeper than this and
  // leaves those at this depth, such as the hidden ones of a for loop, on the stack.
  int scopeDepth;
  struct sLoop* enclosing;
} Loop;

// The kind decides the text that signatureToString() makes, and so which method a call reaches:
// "add(_)", "count", "count=(_)", "[_]", "[_]=(_)" and "init new(_)" are one example of each, in
// this order.
typedef enum
{
  SIG_METHOD,
  SIG_GETTER,
  SIG_SETTER,
  SIG_SUBSCRIPT,
  SIG_SUBSCRIPT_SETTER,
  SIG_INITIALIZER
} SignatureType;

// A method name with its shape. For the two setter kinds arity includes the assigned value, so
// "[_]=(_)" has an arity of 2.
typedef struct
{
  const char* name;
  int length;
  SignatureType type;
  int arity;
} Signature;

// State of the class body being compiled. It is a local of classBody(), hooked to the compiler
// around the class through enclosingClass, and the methods inside find it by walking the parent
// links.
typedef struct
{
  ObjString* name;

  // Runtime attributes of the class and of its methods, or NULL.
  ObjMap* classAttributes;
  ObjMap* methodAttributes;

  // The position of a name in this table is the field's number within this class, not counting
  // inherited fields; wrenBindMethodCode() adds those later.
  SymbolTable fields;

  // Symbols of the methods defined so far, to find duplicates.
  IntBuffer methods;
  IntBuffer staticMethods;

  bool isForeign;
  bool inStatic;

  // The method being compiled.
  Signature* signature;
} ClassInfo;

// State of one function, method or module body while its code is emitted. A class body has no
// Compiler of its own: it uses the one around it, with enclosingClass set.
struct sCompiler
{
  Parser* parser;
  struct sCompiler* parent;

  // Slot 0 is taken by the receiver, so parameters start at slot 1. The array mirrors the run-time
  // stack: a local is added at the moment its value is on top.
  Local locals[MAX_LOCALS];
  int numLocals;

  CompilerUpvalue upvalues[MAX_UPVALUES];

  // 0 is the outermost block of a function; -1 is module level.
  int scopeDepth;

  // Stack slots in use at this point, to find the function's high water
  // mark.
  int numSlots;

  // The innermost loop of this function, or NULL. A new function starts with NULL, so a break
  // inside a block argument cannot leave a loop outside it.
  Loop* loop;

  // Set on the compiler of a class body.
  ClassInfo* enclosingClass;

  ObjFn* fn;

  // Constant value to its index, to reuse constants.
  ObjMap* constants;

  bool isInitializer;

  // Attributes seen before the next class or method: count, and the runtime
  // ones by group.
  int numAttributes;
  ObjMap* attributes;
};

typedef enum
{
  SCOPE_LOCAL,
  SCOPE_UPVALUE,
  SCOPE_MODULE
} Scope;

// Where a name was found. An index of -1 means that it was not found, whatever the scope says.
typedef struct
{
  int index;
  Scope scope;
} Variable;

// Net change in stack height per instruction, built by expanding the opcode list. emitOp() indexes
// it with the instruction, so the list's order has to match the Code values.
static const int stackEffects[] = {
  #define OPCODE(_, effect) effect,
  #include "wren_opcodes.h"
  #undef OPCODE
};

// Builds "label: message" and hands it to the host. hasError is set before the early returns, so a
// compile without output or without an error function still fails.
static void printError(Parser* parser, int line, const char* label,
                       const char* format, va_list args)
{
  parser->hasError = true;
  if (!parser->printErrors) return;

  if (parser->vm->config.errorFn == NULL) return;

  // Room for 80 + 64 + 15 + 64 = 223 bytes including the terminator; a longer message is cut off
  // by vsnprintf rather than written past the end.
  char message[ERROR_MESSAGE_SIZE + 64];
  int length = snprintf(message, sizeof(message), "%s: ", label);
  if (length < 0) length = 0;
  if ((size_t)length < sizeof(message))
  {
    vsnprintf(message + length, sizeof(message) - length, format, args);
  }

  ObjString* module = parser->module->name;
  const char* moduleName = module ? module->value : "<unknown>";

  parser->vm->config.errorFn(parser->vm, WREN_ERROR_COMPILE, moduleName, line,
                             message);
}

// Reports at the lexer's own line, since the token being read does not exist yet. Lexing continues
// afterwards.
static void lexError(Parser* parser, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  printError(parser, parser->currentLine, "Error", format, args);
  va_end(args);
}

// Reports an error at the previous token.
static void error(Compiler* compiler, const char* format, ...)
{
  Token* token = &compiler->parser->previous;

  // The lexer reported an error token already.
  if (token->type == TOKEN_ERROR) return;

  va_list args;
  va_start(args, format);
  if (token->type == TOKEN_LINE)
  {
    printError(compiler->parser, token->line, "Error at newline", format, args);
  }
  else if (token->type == TOKEN_EOF)
  {
    printError(compiler->parser, token->line,
               "Error at end of file", format, args);
  }
  else
  {
    // Sized for the longer form below: 10 characters of "Error at '", up to 64 of the token, 4 for
    // the dots and closing quote, and the terminator.
    char label[10 + MAX_VARIABLE_NAME + 4 + 1];
    if (token->length <= MAX_VARIABLE_NAME)
    {
      snprintf(label, sizeof(label), "Error at '%.*s'", token->length,
               token->start);
    }
    else
    {
      snprintf(label, sizeof(label), "Error at '%.*s...'", MAX_VARIABLE_NAME,
               token->start);
    }
    printError(compiler->parser, token->line, label, format, args);
  }
  va_end(args);
}

// Counts one more level of nesting. When that is too deep, reports it and
// ends the source there: the parser unwinds at the end of file, quietly.
static bool enterNesting(Compiler* compiler, int* depth, int limit)
{
  if (*depth >= limit)
  {
    Parser* parser = compiler->parser;
    error(compiler, "Code is nested too deeply.");
    // Unwinding through the nested handlers would raise a missing bracket error at nearly every
    // level, so output stops after this one message. The counter was not raised, so a caller that
    // gets false must return without lowering it.
    parser->printErrors = false;
    parser->current.type = TOKEN_EOF;
    parser->next.type = TOKEN_EOF;
    return false;
  }
  (*depth)++;
  return true;
}

// Returns the index of constant in the function's constant table, reusing an equal one. After an
// error it returns -1, which callers emit without checking because the code is thrown away.
static int addConstant(Compiler* compiler, Value constant)
{
  if (compiler->parser->hasError) return -1;

  if (compiler->constants != NULL)
  {
    // The map holds value to index. A stored index is a number, so a result that is not one means
    // the value is new.
    Value existing = wrenMapGet(compiler->constants, constant);
    if (IS_NUM(existing)) return (int)AS_NUM(existing);
  }

  if (compiler->fn->constants.count < MAX_CONSTANTS)
  {
    // Growing the buffer can start a collection while the value is reachable from nowhere else.
    // Once it is in the table, fn keeps it alive.
    if (IS_OBJ(constant)) wrenPushRoot(compiler->parser->vm, AS_OBJ(constant));
    wrenValueBufferWrite(compiler->parser->vm, &compiler->fn->constants,
                         constant);
    if (IS_OBJ(constant)) wrenPopRoot(compiler->parser->vm);

    if (compiler->constants == NULL)
    {
      compiler->constants = wrenNewMap(compiler->parser->vm);
    }
    wrenMapSet(compiler->parser->vm, compiler->constants, constant,
               NUM_VAL(compiler->fn->constants.count - 1));
  }
  else
  {
    error(compiler, "A function may only contain %d unique constants.",
          MAX_CONSTANTS);
  }

  return compiler->fn->constants.count - 1;
}

// Prepares compiler for a new function and makes it the VM's current one. Each call must be
// balanced by endCompiler(), or by resetting vm->compiler as method() does for foreign methods;
// otherwise the collector would follow a pointer to a dead stack frame.
static void initCompiler(Compiler* compiler, Parser* parser, Compiler* parent,
                         bool isMethod)
{
  compiler->parser = parser;
  compiler->parent = parent;
  compiler->loop = NULL;
  compiler->enclosingClass = NULL;
  compiler->isInitializer = false;

  // Cleared before allocating: a collection may run in between.
  compiler->fn = NULL;
  compiler->constants = NULL;
  compiler->attributes = NULL;

  // Hooked in before the two allocations below, so that a collection started by the second finds
  // the object made by the first.
  parser->vm->compiler = compiler;

  // Slot 0 holds the receiver. In methods it is named "this"; in functions it
  // has no name, so "this" resolves to the enclosing method's.
  compiler->numLocals = 1;
  compiler->numSlots = compiler->numLocals;

  if (isMethod)
  {
    compiler->locals[0].name = "this";
    compiler->locals[0].length = 4;
  }
  else
  {
    compiler->locals[0].name = NULL;
    compiler->locals[0].length = 0;
  }

  compiler->locals[0].depth = -1;
  compiler->locals[0].isUpvalue = false;

  // A body without a parent is a module body, whose variables belong to the module. Inside a
  // function depth 0 already means locals.
  compiler->scopeDepth = parent == NULL ? -1 : 0;

  compiler->numAttributes = 0;
  compiler->attributes = wrenNewMap(parser->vm);
  compiler->fn = wrenNewFunction(parser->vm, parser->module,
                                 compiler->numLocals);
}

// Lexing -----------------------------------------------------------------

typedef struct
{
  const char* identifier;
  size_t length;
  TokenType tokenType;
} Keyword;

// Searched in order by readName() until the entry with a NULL identifier. The lengths are compared
// first, so a length that does not match its word would make the keyword unrecognisable.
static Keyword keywords[] =
{
  {"break",     5, TOKEN_BREAK},
  {"continue",  8, TOKEN_CONTINUE},
  {"class",     5, TOKEN_CLASS},
  {"construct", 9, TOKEN_CONSTRUCT},
  {"else",      4, TOKEN_ELSE},
  {"false",     5, TOKEN_FALSE},
  {"for",       3, TOKEN_FOR},
  {"foreign",   7, TOKEN_FOREIGN},
  {"if",        2, TOKEN_IF},
  {"import",    6, TOKEN_IMPORT},
  {"as",        2, TOKEN_AS},
  {"in",        2, TOKEN_IN},
  {"is",        2, TOKEN_IS},
  {"null",      4, TOKEN_NULL},
  {"return",    6, TOKEN_RETURN},
  {"static",    6, TOKEN_STATIC},
  {"super",     5, TOKEN_SUPER},
  {"this",      4, TOKEN_THIS},
  {"true",      4, TOKEN_TRUE},
  {"var",       3, TOKEN_VAR},
  {"while",     5, TOKEN_WHILE},
  {NULL,        0, TOKEN_EOF}
};

// The underscore counts as a letter, so it may appear anywhere in a name; a leading one is sorted
// out in nextToken().
static bool isName(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

static bool isDigit(char c)
{
  return c >= '0' && c <= '9';
}

static char peekChar(Parser* parser)
{
  return *parser->currentChar;
}

// Checks the current character first, so that it does not read past the terminator.
static char peekNextChar(Parser* parser)
{
  if (peekChar(parser) == '\0') return '\0';
  return *(parser->currentChar + 1);
}

// Consumes one character and keeps the line count. It steps over the terminator too, so callers
// that may meet it have to step back.
static char nextChar(Parser* parser)
{
  char c = peekChar(parser);
  parser->currentChar++;
  if (c == '\n') parser->currentLine++;
  return c;
}

static bool matchChar(Parser* parser, char c)
{
  if (peekChar(parser) != c) return false;
  nextChar(parser);
  return true;
}

// Fills the lookahead token from tokenStart to the current position. The line is the one where the
// token ends, so a string spanning several lines is reported at its last line.
static void makeToken(Parser* parser, TokenType type)
{
  parser->next.type = type;
  parser->next.start = parser->tokenStart;
  parser->next.length = (int)(parser->currentChar - parser->tokenStart);
  parser->next.line = parser->currentLine;

  // A newline token belongs to the line it ends.
  if (type == TOKEN_LINE) parser->next.line--;
}

static void twoCharToken(Parser* parser, char c, TokenType two, TokenType one)
{
  makeToken(parser, matchChar(parser, c) ? two : one);
}

static void skipLineComment(Parser* parser)
{
  while (peekChar(parser) != '\n' && peekChar(parser) != '\0')
  {
    nextChar(parser);
  }
}

static void skipBlockComment(Parser* parser)
{
  int nesting = 1;
  while (nesting > 0)
  {
    if (peekChar(parser) == '\0')
    {
      lexError(parser, "Unterminated block comment.");
      return;
    }

    if (peekChar(parser) == '/' && peekNextChar(parser) == '*')
    {
      nextChar(parser);
      nextChar(parser);
      nesting++;
      continue;
    }

    if (peekChar(parser) == '*' && peekNextChar(parser) == '/')
    {
      nextChar(parser);
      nextChar(parser);
      nesting--;
      continue;
    }

    nextChar(parser);
  }
}

// Consumes a hex digit and returns its value, or -1 leaving it unread.
static int readHexDigit(Parser* parser)
{
  char c = nextChar(parser);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;

  // Undo nextChar() completely, including the line count, so that the character is lexed again as
  // whatever it is.
  parser->currentChar--;
  if (c == '\n') parser->currentLine--;
  return -1;
}

// Converts the text from tokenStart again with the C library, which stops by itself at the first
// character that is not part of the number. errno is cleared first because these functions set it
// on a range error but do not reset it.
static void makeNumber(Parser* parser, bool isHex)
{
  errno = 0;

  if (isHex)
  {
    // Goes through a 64-bit integer before becoming a double, so a hex literal above
    // 0x7fffffffffffffff is a range error and not a rounded value.
    parser->next.value = NUM_VAL((double)strtoll(parser->tokenStart, NULL, 16));
  }
  else
  {
    parser->next.value = NUM_VAL(strtod(parser->tokenStart, NULL));
  }

  if (errno == ERANGE)
  {
    lexError(parser, "Number literal was too large (%d).",
             (int)sizeof(long int));
    parser->next.value = NUM_VAL(0);
  }

  makeToken(parser, TOKEN_NUMBER);
}

static void readHexNumber(Parser* parser)
{
  // Skip the "x".
  nextChar(parser);

  while (readHexDigit(parser) != -1) continue;

  makeNumber(parser, true);
}

static void readNumber(Parser* parser)
{
  while (isDigit(peekChar(parser))) nextChar(parser);

  // A "." needs a digit after it: "1.abs" calls a method on 1.
  if (peekChar(parser) == '.' && isDigit(peekNextChar(parser)))
  {
    nextChar(parser);
    while (isDigit(peekChar(parser))) nextChar(parser);
  }

  // An exponent may have one sign, either "+" or "-". Without a digit after it the error is
  // reported, but a number token is still made so that parsing can go on.
  if (matchChar(parser, 'e') || matchChar(parser, 'E'))
  {
    if (!matchChar(parser, '+'))
    {
      matchChar(parser, '-');
    }

    if (!isDigit(peekChar(parser)))
    {
      lexError(parser, "Unterminated scientific notation.");
    }

    while (isDigit(peekChar(parser))) nextChar(parser);
  }

  makeNumber(parser, false);
}

// Reads the rest of a name and makes a token of the given type unless the whole word is a keyword.
// "classes" stays a name, as its length of 7 differs from the 5 of "class".
static void readName(Parser* parser, TokenType type)
{
  while (isName(peekChar(parser)) || isDigit(peekChar(parser)))
  {
    nextChar(parser);
  }

  size_t length = parser->currentChar - parser->tokenStart;
  for (int i = 0; keywords[i].identifier != NULL; i++)
  {
    if (length == keywords[i].length &&
        memcmp(parser->tokenStart, keywords[i].identifier, length) == 0)
    {
      type = keywords[i].tokenType;
      break;
    }
  }

  makeToken(parser, type);
}

// Reads up to digits hex digits of an escape. A quote or the end of the source stops it without
// being consumed, so the string still ends where it should. After an error it returns what was
// read so far.
static int readHexEscape(Parser* parser, int digits, const char* description)
{
  unsigned int value = 0;
  for (int i = 0; i < digits; i++)
  {
    if (peekChar(parser) == '"' || peekChar(parser) == '\0')
    {
      lexError(parser, "Incomplete %s escape sequence.", description);
      break;
    }

    int digit = readHexDigit(parser);
    if (digit == -1)
    {
      lexError(parser, "Invalid %s escape sequence.", description);
      break;
    }

    value = (value * 16) | (unsigned int)digit;
  }

  // Eight digits can go past an int; such a value is no code point either.
  return value > 0x7fffffffu ? -1 : (int)value;
}

static void readUnicodeEscape(Parser* parser, ByteBuffer* string, int length)
{
  int value = readHexEscape(parser, length, "Unicode");

  int numBytes = wrenUtf8EncodeNumBytes(value);
  if (numBytes != 0)
  {
    // Append numBytes zero bytes first and then encode over them: 233 takes two bytes, written at
    // count - 2.
    wrenByteBufferFill(parser->vm, string, 0, numBytes);
    wrenUtf8Encode(value, string->data + string->count - numBytes);
  }
}

// Reads a string from after its opening quote, or from after the ")" that ends an interpolated
// expression. It stops at the closing quote with TOKEN_STRING or at "%(" with TOKEN_INTERPOLATION.
// Carriage returns are dropped, so line ends in a string do not depend on the file's.
static void readString(Parser* parser)
{
  ByteBuffer string;
  TokenType type = TOKEN_STRING;
  wrenByteBufferInit(&string);

  for (;;)
  {
    char c = nextChar(parser);
    if (c == '"') break;
    if (c == '\r') continue;

    if (c == '\0')
    {
      lexError(parser, "Unterminated string.");

      // Stay on the terminator: nothing past it gets read.
      parser->currentChar--;
      break;
    }

    if (c == '%')
    {
      if (parser->numParens < MAX_INTERPOLATION_NESTING)
      {
        char open = peekChar(parser);
        if (open != '(') lexError(parser, "Expect '(' after '%%'.");
        // The end of the source stays unread.
        if (open != '\0') nextChar(parser);

        // The "(" just read counts as one open parenthesis. In "a %(f(1)) b" the counter goes 1, 2
        // at "f(", 1 at the first ")" and 0 at the second, where nextToken() calls this function
        // again for " b".
        parser->parens[parser->numParens++] = 1;
        type = TOKEN_INTERPOLATION;
        break;
      }

      // Past the limit the "%" is kept as an ordinary character, and the string is read on to its
      // end so that the error does not cascade.
      lexError(parser, "Interpolation may only nest %d levels deep.",
               MAX_INTERPOLATION_NESTING);
    }

    if (c == '\\')
    {
      char escape = nextChar(parser);
      switch (escape)
      {
        case '"':  wrenByteBufferWrite(parser->vm, &string, '"'); break;
        case '\\': wrenByteBufferWrite(parser->vm, &string, '\\'); break;
        case '%':  wrenByteBufferWrite(parser->vm, &string, '%'); break;
        case '0':  wrenByteBufferWrite(parser->vm, &string, '\0'); break;
        case 'a':  wrenByteBufferWrite(parser->vm, &string, '\a'); break;
        case 'b':  wrenByteBufferWrite(parser->vm, &string, '\b'); break;
        case 'e':  wrenByteBufferWrite(parser->vm, &string, '\33'); break;
        case 'f':  wrenByteBufferWrite(parser->vm, &string, '\f'); break;
        case 'n':  wrenByteBufferWrite(parser->vm, &string, '\n'); break;
        case 'r':  wrenByteBufferWrite(parser->vm, &string, '\r'); break;
        case 't':  wrenByteBufferWrite(parser->vm, &string, '\t'); break;
        case 'u':  readUnicodeEscape(parser, &string, 4); break;
        case 'U':  readUnicodeEscape(parser, &string, 8); break;
        case 'v':  wrenByteBufferWrite(parser->vm, &string, '\v'); break;
        case 'x':
          wrenByteBufferWrite(parser->vm, &string,
                              (uint8_t)readHexEscape(parser, 2, "byte"));
          break;

        case '\0':
          // Leave the end of the source for the unterminated string check.
          parser->currentChar--;
          break;

        default:
          lexError(parser, "Invalid escape character '%c'.", escape);
          break;
      }
    }
    else
    {
      wrenByteBufferWrite(parser->vm, &string, c);
    }
  }

  // The token gets a string object of its own, so the buffer can be freed right after. The
  // lookahead token keeps the object alive through wrenMarkCompiler().
  parser->next.value = wrenNewStringLength(parser->vm,
                                           (char*)string.data, string.count);

  wrenByteBufferClear(parser->vm, &string);
  makeToken(parser, type);
}

// A """raw string""": no escapes nor interpolation. A first line holding only
// whitespace and a last line holding only whitespace are left out.
static void readRawString(Parser* parser)
{
  ByteBuffer string;
  wrenByteBufferInit(&string);

  // The second and third quote.
  nextChar(parser);
  nextChar(parser);

  for (;;)
  {
    char c = peekChar(parser);
    if (c == '\0')
    {
      lexError(parser, "Unterminated raw string.");
      break;
    }

    // Tested left to right, so the third character is read only when the second is a quote and the
    // terminator is not passed.
    if (c == '"' && parser->currentChar[1] == '"' &&
        parser->currentChar[2] == '"')
    {
      nextChar(parser);
      nextChar(parser);
      nextChar(parser);
      break;
    }

    nextChar(parser);
    if (c == '\r') continue;
    wrenByteBufferWrite(parser->vm, &string, (uint8_t)c);
  }

  int offset = 0;
  int count = string.count;

  int firstNewline = -1;
  int lastNewline = -1;
  for (int i = 0; i < string.count; i++)
  {
    if (string.data[i] == '\n')
    {
      if (firstNewline == -1) firstNewline = i;
      lastNewline = i;
    }
  }

  if (firstNewline != -1)
  {
    // With the content "\n  a\n  " the newlines are at 0 and 4. Both outer lines are blank, so
    // offset becomes 1 and count 4, which leaves the 3 characters "  a".
    bool blank = true;
    for (int i = 0; i < firstNewline; i++)
    {
      if (string.data[i] != ' ' && string.data[i] != '\t') blank = false;
    }
    if (blank) offset = firstNewline + 1;

    blank = true;
    for (int i = lastNewline + 1; i < string.count; i++)
    {
      if (string.data[i] != ' ' && string.data[i] != '\t') blank = false;
    }
    if (blank) count = lastNewline;
  }

  count -= offset;
  // A single newline between blank lines is both the first and the last one: offset is 1 and count
  // 0, giving -1.
  if (count < 0) count = 0;

  // An empty raw string has no buffer to point into.
  parser->next.value = wrenNewStringLength(parser->vm,
      count > 0 ? (char*)string.data + offset : "", (size_t)count);

  wrenByteBufferClear(parser->vm, &string);
  makeToken(parser, TOKEN_STRING);
}

// Shifts the tokens and lexes a new lookahead token.
static void nextToken(Parser* parser)
{
  // The window moves by one: previous takes the consumed token, current the next one to parse, and
  // a new one is lexed into next. At the start two calls are needed before current holds a real
  // token.
  parser->previous = parser->current;
  parser->current = parser->next;

  // Past the end, keep handing out the end.
  if (parser->next.type == TOKEN_EOF) return;
  if (parser->current.type == TOKEN_EOF) return;

  // Most tokens carry no value. Clearing it keeps the string of an earlier literal from being
  // marked through this token for longer than needed.
  parser->next.value = NULL_VAL;

  while (peekChar(parser) != '\0')
  {
    parser->tokenStart = parser->currentChar;

    char c = nextChar(parser);
    switch (c)
    {
      case '(':
        // Parentheses inside an interpolated expression are counted so that its own ")" can be
        // told from theirs. Outside a string numParens is 0 and nothing is counted.
        if (parser->numParens > 0) parser->parens[parser->numParens - 1]++;
        makeToken(parser, TOKEN_LEFT_PAREN);
        return;

      case ')':
        if (parser->numParens > 0 &&
            --parser->parens[parser->numParens - 1] == 0)
        {
          // The end of an interpolated expression: the string goes on.
          parser->numParens--;
          readString(parser);
          return;
        }

        makeToken(parser, TOKEN_RIGHT_PAREN);
        return;

      case '[': makeToken(parser, TOKEN_LEFT_BRACKET); return;
      case ']': makeToken(parser, TOKEN_RIGHT_BRACKET); return;
      case '{': makeToken(parser, TOKEN_LEFT_BRACE); return;
      case '}': makeToken(parser, TOKEN_RIGHT_BRACE); return;
      case ':': makeToken(parser, TOKEN_COLON); return;
      case ',': makeToken(parser, TOKEN_COMMA); return;
      case '*': makeToken(parser, TOKEN_STAR); return;
      case '%': makeToken(parser, TOKEN_PERCENT); return;
      case '#':
        // A shebang line at the top is a comment.
        if (parser->currentLine == 1 && peekChar(parser) == '!' &&
            peekNextChar(parser) == '/')
        {
          skipLineComment(parser);
          break;
        }
        makeToken(parser, TOKEN_HASH);
        return;
      case '^': makeToken(parser, TOKEN_CARET); return;
      case '+': makeToken(parser, TOKEN_PLUS); return;
      case '-': makeToken(parser, TOKEN_MINUS); return;
      case '~': makeToken(parser, TOKEN_TILDE); return;
      case '?': makeToken(parser, TOKEN_QUESTION); return;

      case '|': twoCharToken(parser, '|', TOKEN_PIPEPIPE, TOKEN_PIPE); return;
      case '&': twoCharToken(parser, '&', TOKEN_AMPAMP, TOKEN_AMP); return;
      case '=': twoCharToken(parser, '=', TOKEN_EQEQ, TOKEN_EQ); return;
      case '!': twoCharToken(parser, '=', TOKEN_BANGEQ, TOKEN_BANG); return;

      case '.':
        if (matchChar(parser, '.'))
        {
          twoCharToken(parser, '.', TOKEN_DOTDOTDOT, TOKEN_DOTDOT);
          return;
        }

        makeToken(parser, TOKEN_DOT);
        return;

      case '/':
        if (matchChar(parser, '/'))
        {
          skipLineComment(parser);
          break;
        }

        if (matchChar(parser, '*'))
        {
          skipBlockComment(parser);
          break;
        }

        makeToken(parser, TOKEN_SLASH);
        return;

      case '<':
        if (matchChar(parser, '<'))
        {
          makeToken(parser, TOKEN_LTLT);
        }
        else
        {
          twoCharToken(parser, '=', TOKEN_LTEQ, TOKEN_LT);
        }
        return;

      case '>':
        if (matchChar(parser, '>'))
        {
          makeToken(parser, TOKEN_GTGT);
        }
        else
        {
          twoCharToken(parser, '=', TOKEN_GTEQ, TOKEN_GT);
        }
        return;

      case '\n':
        makeToken(parser, TOKEN_LINE);
        return;

      case ' ':
      case '\r':
      case '\t':
        while (peekChar(parser) == ' ' ||
               peekChar(parser) == '\r' ||
               peekChar(parser) == '\t')
        {
          nextChar(parser);
        }
        break;

      case '"':
        if (peekChar(parser) == '"' && peekNextChar(parser) == '"')
        {
          readRawString(parser);
          return;
        }
        readString(parser);
        return;

      case '_':
        // "_x" is an instance field and "__x" a static one; the second underscore is only looked
        // at here and read by readName().
        readName(parser,
                 peekChar(parser) == '_' ? TOKEN_STATIC_FIELD : TOKEN_FIELD);
        return;

      case '0':
        if (peekChar(parser) == 'x')
        {
          readHexNumber(parser);
          return;
        }

        readNumber(parser);
        return;

      default:
        if (isName(c))
        {
          readName(parser, TOKEN_NAME);
        }
        else if (isDigit(c))
        {
          readNumber(parser);
        }
        else
        {
          if (c >= 32 && c <= 126)
          {
            lexError(parser, "Invalid character '%c'.", c);
          }
          else
          {
            // The lexer works on raw bytes: show the byte, not a character.
            lexError(parser, "Invalid byte 0x%x.", (uint8_t)c);
          }
          // An empty error token takes the place of the bad character. error() stays silent when
          // it is the previous token, so the character is reported once.
          parser->next.type = TOKEN_ERROR;
          parser->next.start = parser->tokenStart;
          parser->next.length = 0;
          parser->next.line = parser->currentLine;
        }
        return;
    }
  }

  // Reached only at the terminator, which is not consumed. From here on the first lines of this
  // function hand out the end token again.
  parser->tokenStart = parser->currentChar;
  makeToken(parser, TOKEN_EOF);
}

// Parsing ------------------------------------------------------------------

static TokenType peek(Compiler* compiler)
{
  return compiler->parser->current.type;
}

static TokenType peekNext(Compiler* compiler)
{
  return compiler->parser->next.type;
}

// Consumes the current token if it has the expected type and otherwise leaves everything as it is,
// which makes it usable as a test in a chain of alternatives.
static bool match(Compiler* compiler, TokenType expected)
{
  if (peek(compiler) != expected) return false;

  nextToken(compiler->parser);
  return true;
}

// Consumes a token whatever it is and reports it when it is not the expected one, so the parser
// moves forward even on bad input.
static void consume(Compiler* compiler, TokenType expected,
                    const char* errorMessage)
{
  nextToken(compiler->parser);
  if (compiler->parser->previous.type != expected)
  {
    // In "foo(1 2)" the ")" is expected and 2 is consumed with an error. The token after it is the
    // ")", so that is taken as well and the call ends normally.
    error(compiler, errorMessage);

    // When the next token is the expected one, take the current one for a
    // stray and skip it: fewer cascaded errors.
    if (compiler->parser->current.type == expected) nextToken(compiler->parser);
  }
}

// Consumes a run of newlines, so that blank lines count as one separator. Returns false when there
// was none.
static bool matchLine(Compiler* compiler)
{
  if (!match(compiler, TOKEN_LINE)) return false;

  while (match(compiler, TOKEN_LINE));
  return true;
}

static void ignoreNewlines(Compiler* compiler)
{
  matchLine(compiler);
}

static void consumeLine(Compiler* compiler, const char* errorMessage)
{
  consume(compiler, TOKEN_LINE, errorMessage);
  ignoreNewlines(compiler);
}

// Drops a newline when the next line starts with ".", so that method chains can be split over
// lines. This is where the second token of lookahead is needed: other newlines must stay, as they
// end the statement.
static void allowLineBeforeDot(Compiler* compiler)
{
  if (peek(compiler) == TOKEN_LINE && peekNext(compiler) == TOKEN_DOT)
  {
    nextToken(compiler->parser);
  }
}

// Emitting ------------------------------------------------------------------

static int emitByte(Compiler* compiler, int byte)
{
  wrenByteBufferWrite(compiler->parser->vm, &compiler->fn->code, (uint8_t)byte);

  // The instruction belongs to the token consumed last.
  wrenIntBufferWrite(compiler->parser->vm, &compiler->fn->debug->sourceLines,
                     compiler->parser->previous.line);

  // The index of the byte just written. Callers keep it to patch an operand later. Code and source
  // lines grow together, so the same index serves both.
  return compiler->fn->code.count - 1;
}

// Emits an instruction and follows its effect on the stack height. maxSlots ends up as the highest
// point reached. Operands go through emitByte() and must not come here, or they would be counted
// as instructions.
static void emitOp(Compiler* compiler, Code instruction)
{
  emitByte(compiler, instruction);

  compiler->numSlots += stackEffects[instruction];
  if (compiler->numSlots > compiler->fn->maxSlots)
  {
    compiler->fn->maxSlots = compiler->numSlots;
  }
}

// High byte first; getByteCountForArguments(), wrenBindMethodCode() and patchJump() read or write
// operands in the same order.
static void emitShort(Compiler* compiler, int arg)
{
  emitByte(compiler, (arg >> 8) & 0xff);
  emitByte(compiler, arg & 0xff);
}

static int emitByteArg(Compiler* compiler, Code instruction, int arg)
{
  emitOp(compiler, instruction);
  return emitByte(compiler, arg);
}

static void emitShortArg(Compiler* compiler, Code instruction, int arg)
{
  emitOp(compiler, instruction);
  emitShort(compiler, arg);
}

// Emits a jump with a placeholder offset; returns where to patch it.
static int emitJump(Compiler* compiler, Code instruction)
{
  emitOp(compiler, instruction);
  emitByte(compiler, 0xff);
  // emitByte() gives the index of the second placeholder byte, so one less is where the operand
  // starts, which is what patchJump() expects.
  return emitByte(compiler, 0xff) - 1;
}

static void emitConstant(Compiler* compiler, Value value)
{
  int constant = addConstant(compiler, value);
  emitShortArg(compiler, CODE_CONSTANT, constant);
}

// Variables ------------------------------------------------------------------

static int addLocal(Compiler* compiler, const char* name, int length)
{
  Local* local = &compiler->locals[compiler->numLocals];
  local->name = name;
  local->length = length;
  local->depth = compiler->scopeDepth;
  local->isUpvalue = false;
  return compiler->numLocals++;
}

// Declares a variable named by token (or the previous token) in the current
// scope. Returns its slot or module symbol.
static int declareVariable(Compiler* compiler, Token* token)
{
  if (token == NULL) token = &compiler->parser->previous;

  if (token->length > MAX_VARIABLE_NAME)
  {
    error(compiler, "Variable name cannot be longer than %d characters.",
          MAX_VARIABLE_NAME);
  }

  if (compiler->scopeDepth == -1)
  {
    // Defined by an earlier source of the same module (a number value there is
    // no implicit declaration).
    int existing = wrenSymbolTableFind(
        &compiler->parser->module->variableNames, token->start, token->length);
    if (existing != -1 && existing < compiler->parser->numExistingVariables)
    {
      if (!compiler->parser->redeclareExisting)
      {
        error(compiler, "Module variable is already defined.");
      }
      // The old symbol is reused, so functions compiled earlier against this variable see what the
      // new declaration stores.
      return existing;
    }

    int line = -1;
    // The variable starts as null, not as a number, so the search for undefined variables at the
    // end of wrenCompile() does not take it for an implicit declaration.
    int symbol = wrenDefineVariable(compiler->parser->vm,
                                    compiler->parser->module,
                                    token->start, token->length,
                                    NULL_VAL, &line);

    if (symbol == -1)
    {
      error(compiler, "Module variable is already defined.");
    }
    else if (symbol == -2)
    {
      error(compiler, "Too many module variables defined.");
    }
    else if (symbol == -3)
    {
      error(compiler,
          "Variable '%.*s' referenced before this definition (first use at line %d).",
          token->length, token->start, line);
    }

    return symbol;
  }

  // Shadowing an outer scope is fine; the same scope is not.
  for (int i = compiler->numLocals - 1; i >= 0; i--)
  {
    Local* local = &compiler->locals[i];

    // Locals are ordered by depth, so the first shallower one ends the current scope. The receiver
    // slot with its depth of -1 stops the loop too, before its possibly NULL name is compared.
    if (local->depth < compiler->scopeDepth) break;

    if (local->length == token->length &&
        memcmp(local->name, token->start, token->length) == 0)
    {
      error(compiler, "Variable is already declared in this scope.");
      return i;
    }
  }

  if (compiler->numLocals == MAX_LOCALS)
  {
    error(compiler, "Cannot declare more than %d variables in one scope.",
          MAX_LOCALS);
    return -1;
  }

  return addLocal(compiler, token->start, token->length);
}

static int declareNamedVariable(Compiler* compiler)
{
  consume(compiler, TOKEN_NAME, "Expect variable name.");
  return declareVariable(compiler, NULL);
}

// Stores the value on the stack in a module variable; a local is already in
// its slot.
static void defineVariable(Compiler* compiler, int symbol)
{
  // For a local the value just pushed already sits in the slot that addLocal() assigned, so
  // nothing must be emitted and nothing popped.
  if (compiler->scopeDepth >= 0) return;

  emitShortArg(compiler, CODE_STORE_MODULE_VAR, symbol);
  emitOp(compiler, CODE_POP);
}

static void pushScope(Compiler* compiler)
{
  compiler->scopeDepth++;
}

// Emits the pops (or upvalue closes) of the locals at depth and deeper, without
// forgetting them: break and continue leave scopes that go on being compiled.
static int discardLocals(Compiler* compiler, int depth)
{
  int local = compiler->numLocals - 1;
  while (local >= 0 && compiler->locals[local].depth >= depth)
  {
    // emitByte, not emitOp: these slots are still in use after a break.
    if (compiler->locals[local].isUpvalue)
    {
      emitByte(compiler, CODE_CLOSE_UPVALUE);
    }
    else
    {
      emitByte(compiler, CODE_POP);
    }

    local--;
  }

  // local has stopped one below the last discarded one: with 5 locals of which the top 2 go, it is
  // 2 and the result is 5 - 2 - 1 = 2.
  return compiler->numLocals - local - 1;
}

static void popScope(Compiler* compiler)
{
  int popped = discardLocals(compiler, compiler->scopeDepth);
  compiler->numLocals -= popped;
  // discardLocals() used emitByte(), which does not follow the stack height, so the slots are
  // given back here.
  compiler->numSlots -= popped;
  compiler->scopeDepth--;
}

// The unnamed receiver slot of a function has length 0, which no real name has, so it is not
// compared and "this" is looked up further out.
static int resolveLocal(Compiler* compiler, const char* name, int length)
{
  // Innermost first, so it shadows outer ones.
  for (int i = compiler->numLocals - 1; i >= 0; i--)
  {
    if (compiler->locals[i].length == length &&
        memcmp(name, compiler->locals[i].name, length) == 0)
    {
      return i;
    }
  }

  return -1;
}

// Returns the index of an upvalue, adding it on first use. Using the same variable twice must give
// the same upvalue, or the function would get two entries for it. The order of this array is the
// order in which endCompiler() emits the pairs.
static int addUpvalue(Compiler* compiler, bool isLocal, int index)
{
  for (int i = 0; i < compiler->fn->numUpvalues; i++)
  {
    CompilerUpvalue* upvalue = &compiler->upvalues[i];
    if (upvalue->index == index && upvalue->isLocal == isLocal) return i;
  }

  if (compiler->fn->numUpvalues == MAX_UPVALUES)
  {
    error(compiler, "A function may only close over %d upvalues.",
          MAX_UPVALUES);
    return 0;
  }

  compiler->upvalues[compiler->fn->numUpvalues].isLocal = isLocal;
  compiler->upvalues[compiler->fn->numUpvalues].index = index;
  return compiler->fn->numUpvalues++;
}

// Finds name in the enclosing functions and captures it through every
// function in between. Returns the upvalue index or -1.
static int findUpvalue(Compiler* compiler, const char* name, int length)
{
  if (compiler->parent == NULL) return -1;

  // Methods do not see the locals around their class, except the hidden
  // ones that hold static fields.
  if (name[0] != '_' && compiler->parent->enclosingClass != NULL) return -1;

  int local = resolveLocal(compiler->parent, name, length);
  if (local != -1)
  {
    // Marks the variable in the function that owns it, so that discardLocals() emits
    // CODE_CLOSE_UPVALUE for it in place of a plain pop when its scope ends.
    compiler->parent->locals[local].isUpvalue = true;
    return addUpvalue(compiler, true, local);
  }

  // The variable is further out, so the function in between captures it first. If c in b in a uses
  // a's x, b gets an upvalue with isLocal set and the slot in a, and c gets one without it and the
  // index in b.
  int upvalue = findUpvalue(compiler->parent, name, length);
  if (upvalue != -1)
  {
    return addUpvalue(compiler, false, upvalue);
  }

  return -1;
}

// Finds a name among the locals and then among those of enclosing functions. Module variables are
// left out because name() has to try a method call on the receiver before them.
static Variable resolveNonmodule(Compiler* compiler,
                                 const char* name, int length)
{
  Variable variable;
  variable.scope = SCOPE_LOCAL;
  variable.index = resolveLocal(compiler, name, length);
  if (variable.index != -1) return variable;

  variable.scope = SCOPE_UPVALUE;
  variable.index = findUpvalue(compiler, name, length);
  return variable;
}

static Variable resolveName(Compiler* compiler, const char* name, int length)
{
  Variable variable = resolveNonmodule(compiler, name, length);
  if (variable.index != -1) return variable;

  variable.scope = SCOPE_MODULE;
  variable.index = wrenSymbolTableFind(&compiler->parser->module->variableNames,
                                       name, length);
  return variable;
}

// Slots 0 to 8 have an instruction of their own without an operand. The addition relies on those
// nine opcodes being consecutive; higher slots need a second byte.
static void loadLocal(Compiler* compiler, int slot)
{
  if (slot <= 8)
  {
    emitOp(compiler, (Code)(CODE_LOAD_LOCAL_0 + slot));
    return;
  }

  emitByteArg(compiler, CODE_LOAD_LOCAL, slot);
}

// Finishes a function and returns it, or NULL after an error. For a nested function it also emits
// the code that leaves a closure of it on the parent's stack. Either way the parent becomes the
// VM's current compiler again.
static ObjFn* endCompiler(Compiler* compiler,
                          const char* debugName, int debugNameLength)
{
  // The code is thrown away after an error.
  if (compiler->parser->hasError)
  {
    compiler->parser->vm->compiler = compiler->parent;
    return NULL;
  }

  // Marks the end for the code walkers; returns may come earlier.
  emitOp(compiler, CODE_END);

  wrenFunctionBindName(compiler->parser->vm, compiler->fn,
                       debugName, debugNameLength);

  if (compiler->parent != NULL)
  {
    // This compiler is still the VM's current one here, so fn stays reachable while the parent's
    // constant table grows. After the switch below, the parent's table is what keeps it alive.
    int constant = addConstant(compiler->parent, OBJ_VAL(compiler->fn));

    // Every function runs as a closure, even without upvalues, so calls need
    // not tell the two apart.
    emitShortArg(compiler->parent, CODE_CLOSURE, constant);

    // One pair per upvalue: where to capture from, then the index. The number of pairs is not
    // stored in the code; walkers take it from numUpvalues of the function constant.
    for (int i = 0; i < compiler->fn->numUpvalues; i++)
    {
      emitByte(compiler->parent, compiler->upvalues[i].isLocal ? 1 : 0);
      emitByte(compiler->parent, compiler->upvalues[i].index);
    }
  }

  compiler->parser->vm->compiler = compiler->parent;

  return compiler->fn;
}

// Grammar --------------------------------------------------------------------

typedef enum
{
  // For tokens that are not infix operators. It is below PREC_LOWEST, so the loop in
  // parsePrecedence() stops at them.
  PREC_NONE,
  PREC_LOWEST,
  // The order of the values is their binding strength; infixOp() and unaryOp() add 1 to get the
  // next tighter level, so a level inserted here changes what they parse.
  PREC_ASSIGNMENT,    // =
  PREC_CONDITIONAL,   // ?:
  PREC_LOGICAL_OR,    // ||
  PREC_LOGICAL_AND,   // &&
  PREC_EQUALITY,      // == !=
  PREC_IS,            // is
  PREC_COMPARISON,    // < > <= >=
  PREC_BITWISE_OR,    // |
  PREC_BITWISE_XOR,   // ^
  PREC_BITWISE_AND,   // &
  PREC_BITWISE_SHIFT, // << >>
  PREC_RANGE,         // .. ...
  PREC_TERM,          // + -
  PREC_FACTOR,        // * / %
  PREC_UNARY,         // unary - ! ~
  PREC_CALL,          // . () []
  PREC_PRIMARY
} Precedence;

typedef void (*GrammarFn)(Compiler*, bool canAssign);

typedef void (*SignatureFn)(Compiler* compiler, Signature* signature);

// What a token means in each position: prefix when it starts an expression, infix when it follows
// one, method when it names a method in a class body. NULL means that it is not allowed there.
// precedence applies to the infix use.
typedef struct
{
  GrammarFn prefix;
  GrammarFn infix;
  SignatureFn method;
  Precedence precedence;
  const char* name;
} GrammarRule;

static GrammarRule* getRule(TokenType type);
static void expression(Compiler* compiler);
static void statement(Compiler* compiler);
static void definition(Compiler* compiler);
static void parsePrecedence(Compiler* compiler, Precedence precedence);

// Makes the jump whose operand is at offset land on the next instruction to be emitted. With the
// operand at 11 and the code now 20 bytes long the distance is 7, counted from byte 13 after the
// operand.
static void patchJump(Compiler* compiler, int offset)
{
  // -2 for the operand itself.
  int jump = compiler->fn->code.count - offset - 2;
  if (jump > MAX_JUMP) error(compiler, "Too much code to jump over.");

  compiler->fn->code.data[offset] = (jump >> 8) & 0xff;
  compiler->fn->code.data[offset + 1] = jump & 0xff;
}

// Parses a block body after its "{". Returns true when it is a single
// expression, whose value is left on the stack.
static bool finishBlock(Compiler* compiler)
{
  // "{}" is an empty block without a value, as is a block holding just newlines further down.
  // Callers supply the null themselves when they need one.
  if (match(compiler, TOKEN_RIGHT_BRACE)) return false;

  // No newline after "{": a single-expression body.
  if (!matchLine(compiler))
  {
    expression(compiler);
    // An expression on the line of the "{" must be the whole block. A statement such as a return
    // needs a newline before it, since expression() has no rule for its keyword.
    consume(compiler, TOKEN_RIGHT_BRACE, "Expect '}' at end of block.");
    return true;
  }

  if (match(compiler, TOKEN_RIGHT_BRACE)) return false;

  do
  {
    definition(compiler);
    consumeLine(compiler, "Expect newline after statement.");
  }
  while (peek(compiler) != TOKEN_RIGHT_BRACE && peek(compiler) != TOKEN_EOF);

  consume(compiler, TOKEN_RIGHT_BRACE, "Expect '}' at end of block.");
  return false;
}

// Parses a function or method body and returns its result.
static void finishBody(Compiler* compiler)
{
  bool isExpressionBody = finishBlock(compiler);

  if (compiler->isInitializer)
  {
    // An initializer returns the new instance, whatever its body says.
    if (isExpressionBody) emitOp(compiler, CODE_POP);
    emitOp(compiler, CODE_LOAD_LOCAL_0);
  }
  else if (!isExpressionBody)
  {
    // Without a single expression the body leaves nothing on the stack, so null is pushed for
    // CODE_RETURN to return.
    emitOp(compiler, CODE_NULL);
  }

  emitOp(compiler, CODE_RETURN);
}

static void validateNumParameters(Compiler* compiler, int numArgs)
{
  // Reported once, at the first one too many.
  if (numArgs == MAX_PARAMETERS + 1)
  {
    error(compiler, "Methods cannot have more than %d parameters.",
          MAX_PARAMETERS);
  }
}

// Declares the parameters as locals of compiler, which must be the compiler of the new function
// and still have just its receiver slot. They then get slots 1, 2 and so on, where the call leaves
// the arguments. signature's arity counts them from 0.
static void finishParameterList(Compiler* compiler, Signature* signature)
{
  do
  {
    ignoreNewlines(compiler);
    validateNumParameters(compiler, ++signature->arity);

    declareNamedVariable(compiler);
  }
  while (match(compiler, TOKEN_COMMA));
}

// Method names are numbered in one table for the whole VM, so a call site and a definition with
// the same signature text get the same symbol, whatever their classes or modules.
static int methodSymbol(Compiler* compiler, const char* name, int length)
{
  return wrenSymbolTableEnsure(compiler->parser->vm,
      &compiler->parser->vm->methodNames, name, length);
}

// Appends one underscore per parameter within the given brackets: 3 parameters give "(_,_,_)",
// none gives "()".
static void signatureParameterList(char* name, int* length, int numParams,
                                   char leftBracket, char rightBracket)
{
  name[(*length)++] = leftBracket;

  // Too many parameters were reported already; keep within the buffer.
  for (int i = 0; i < numParams && i < MAX_PARAMETERS; i++)
  {
    if (i > 0) name[(*length)++] = ',';
    name[(*length)++] = '_';
  }
  name[(*length)++] = rightBracket;
}

// Writes the text of signature into name, a SIGNATURE_BUFFER.
static void signatureToString(Signature* signature, char* name, int* length)
{
  *length = 0;

  // The longest text is an initializer: 5 for "init ", 64 for the name and 33 for 16 parameters in
  // parentheses. That is 102 characters, so the terminator fits into the 126 bytes of
  // SIGNATURE_BUFFER.
  memcpy(name + *length, signature->name, signature->length);
  *length += signature->length;

  switch (signature->type)
  {
    case SIG_METHOD:
      signatureParameterList(name, length, signature->arity, '(', ')');
      break;

    case SIG_GETTER:
      break;

    case SIG_SETTER:
      name[(*length)++] = '=';
      signatureParameterList(name, length, 1, '(', ')');
      break;

    case SIG_SUBSCRIPT:
      signatureParameterList(name, length, signature->arity, '[', ']');
      break;

    case SIG_SUBSCRIPT_SETTER:
      // The last argument is the assigned value and goes into the parentheses after "=": an arity
      // of 2 gives "[_]=(_)".
      signatureParameterList(name, length, signature->arity - 1, '[', ']');
      name[(*length)++] = '=';
      signatureParameterList(name, length, 1, '(', ')');
      break;

    case SIG_INITIALIZER:
      // The prefix contains a space, which a method name in source cannot, so an initializer
      // cannot be called by name from a script. The text copied before the switch is overwritten.
      memcpy(name, "init ", 5);
      memcpy(name + 5, signature->name, signature->length);
      *length = 5 + signature->length;
      signatureParameterList(name, length, signature->arity, '(', ')');
      break;
  }

  name[*length] = '\0';
}

static int signatureSymbol(Compiler* compiler, Signature* signature)
{
  char name[SIGNATURE_BUFFER];
  int length;
  signatureToString(signature, name, &length);

  return methodSymbol(compiler, name, length);
}

// Starts a signature from the token consumed last. The caller corrects type and arity once it has
// seen what follows the name.
static Signature signatureFromToken(Compiler* compiler, SignatureType type)
{
  Signature signature;

  Token* token = &compiler->parser->previous;
  signature.name = token->start;
  signature.length = token->length;
  signature.type = type;
  signature.arity = 0;

  if (signature.length > MAX_METHOD_NAME)
  {
    error(compiler, "Method names cannot be longer than %d characters.",
          MAX_METHOD_NAME);
    // Shortened after the error so that the text still fits the fixed buffers while parsing goes
    // on.
    signature.length = MAX_METHOD_NAME;
  }

  return signature;
}

// Parses arguments up to but not including the closing bracket, leaving their values on the stack
// in order. Newlines are accepted after the opening bracket, after a comma and before the closing
// bracket.
static void finishArgumentList(Compiler* compiler, Signature* signature)
{
  do
  {
    ignoreNewlines(compiler);
    validateNumParameters(compiler, ++signature->arity);
    expression(compiler);
  }
  while (match(compiler, TOKEN_COMMA));

  ignoreNewlines(compiler);
}

// The call instruction of first's family (CALL_0 or SUPER_0) for arity
// arguments. Too many arguments were reported already and the code is never
// run; keep within the instruction set.
static Code callInstruction(Code first, int arity)
{
  return (Code)(first + (arity > MAX_PARAMETERS ? MAX_PARAMETERS : arity));
}

// Emits a call for which the receiver and arguments are already on the stack. The argument count
// is part of the opcode and the symbol is its operand.
static void callSignature(Compiler* compiler, Code instruction,
                          Signature* signature)
{
  int symbol = signatureSymbol(compiler, signature);
  emitShortArg(compiler, callInstruction(instruction, signature->arity),
               symbol);

  if (instruction == CODE_SUPER_0)
  {
    // A super call goes to the superclass of the class that defines the
    // method, even when a subclass inherits it: a constant slot gets that
    // superclass when the method is bound.
    emitShort(compiler, addConstant(compiler, NULL_VAL));
  }
}

// For calls the compiler makes by itself. name is the full signature text, length its length, and
// numArgs has to agree with the underscores in it, since none of this is checked.
static void callMethod(Compiler* compiler, int numArgs, const char* name,
                       int length)
{
  int symbol = methodSymbol(compiler, name, length);
  emitShortArg(compiler, (Code)(CODE_CALL_0 + numArgs), symbol);
}

// Parses the arguments of a call: an optional list in parentheses and an
// optional block argument.
static void methodCall(Compiler* compiler, Code instruction,
                       Signature* signature)
{
  // The shape is worked out afresh from what follows the name: "f" is a getter, "f()" a method
  // without arguments, "f(1)" gives "f(_)" and "f(1) { ... }" gives "f(_,_)". The type passed in
  // matters only for initializers.
  Signature called = { signature->name, signature->length, SIG_GETTER, 0 };

  if (match(compiler, TOKEN_LEFT_PAREN))
  {
    called.type = SIG_METHOD;

    ignoreNewlines(compiler);

    if (peek(compiler) != TOKEN_RIGHT_PAREN)
    {
      finishArgumentList(compiler, &called);
    }
    consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after arguments.");
  }

  if (match(compiler, TOKEN_LEFT_BRACE))
  {
    called.type = SIG_METHOD;
    // The block is passed as one more argument after those in parentheses, and endCompiler()
    // leaves its closure on the stack in that place.
    called.arity++;

    if (!enterNesting(compiler, &compiler->parser->functionDepth,
                      MAX_FUNCTION_DEPTH))
    {
      return;
    }

    Compiler fnCompiler;
    initCompiler(&fnCompiler, compiler->parser, compiler, false);

    Signature fnSignature = { "", 0, SIG_METHOD, 0 };

    if (match(compiler, TOKEN_PIPE))
    {
      // Parameters are declared in the block's compiler. The tokens around them may be consumed
      // through either compiler, since both share the parser.
      finishParameterList(&fnCompiler, &fnSignature);
      consume(compiler, TOKEN_PIPE, "Expect '|' after function parameters.");
    }

    fnCompiler.fn->arity = fnSignature.arity;

    finishBody(&fnCompiler);

    // Named after the method it is passed to.
    char blockName[SIGNATURE_BUFFER + 16];
    int blockLength;
    signatureToString(&called, blockName, &blockLength);
    // Copies 15 characters and the terminator, which is why the buffer has 16 bytes more than a
    // signature.
    memcpy(blockName + blockLength, " block argument", 16);

    endCompiler(&fnCompiler, blockName, blockLength + 15);
    compiler->parser->functionDepth--;
  }

  if (signature->type == SIG_INITIALIZER)
  {
    // An initializer calling a bare super runs the superclass's initializer on the same instance.
    // The initializer's signature has a parameter list, so a call without one could not name it.
    if (called.type != SIG_METHOD)
    {
      error(compiler, "A superclass constructor must have an argument list.");
    }

    called.type = SIG_INITIALIZER;
  }

  callSignature(compiler, instruction, &called);
}

// A getter, setter or method call on the receiver on the stack.
static void namedCall(Compiler* compiler, bool canAssign, Code instruction)
{
  Signature signature = signatureFromToken(compiler, SIG_GETTER);

  if (canAssign && match(compiler, TOKEN_EQ))
  {
    ignoreNewlines(compiler);

    // The value becomes the single argument: "a.b = 1" calls "b=(_)" on a, and the result of that
    // call is the value of the expression.
    signature.type = SIG_SETTER;
    signature.arity = 1;

    expression(compiler);
    callSignature(compiler, instruction, &signature);
  }
  else
  {
    methodCall(compiler, instruction, &signature);
    allowLineBeforeDot(compiler);
  }
}

static void loadVariable(Compiler* compiler, Variable variable)
{
  switch (variable.scope)
  {
    case SCOPE_LOCAL:
      loadLocal(compiler, variable.index);
      break;
    case SCOPE_UPVALUE:
      emitByteArg(compiler, CODE_LOAD_UPVALUE, variable.index);
      break;
    case SCOPE_MODULE:
      emitShortArg(compiler, CODE_LOAD_MODULE_VAR, variable.index);
      break;
  }
}

static void loadThis(Compiler* compiler)
{
  // In a method "this" is slot 0. In a function nested in one it is found as an upvalue. It is not
  // looked up among the module variables.
  loadVariable(compiler, resolveNonmodule(compiler, "this", 4));
}

// Loads a core class by its name in the module's own table. The result is not checked: the module
// must have the core variables already, which also holds for core source that uses list, map or
// attribute syntax.
static void loadCoreVariable(Compiler* compiler, const char* name)
{
  int symbol = wrenSymbolTableFind(&compiler->parser->module->variableNames,
                                   name, strlen(name));
  emitShortArg(compiler, CODE_LOAD_MODULE_VAR, symbol);
}

static void grouping(Compiler* compiler, bool canAssign)
{
  expression(compiler);
  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after expression.");
}

// Compiles "[a, b]" as calls on a new list. The result of addCore_ takes the receiver's place on
// the stack, so it has to be the list itself for the next element to be added to it.
static void list(Compiler* compiler, bool canAssign)
{
  loadCoreVariable(compiler, "List");
  callMethod(compiler, 0, "new()", 5);

  do
  {
    ignoreNewlines(compiler);

    // A trailing comma is fine.
    if (peek(compiler) == TOKEN_RIGHT_BRACKET) break;

    expression(compiler);
    callMethod(compiler, 1, "addCore_(_)", 11);
  } while (match(compiler, TOKEN_COMMA));

  ignoreNewlines(compiler);
  consume(compiler, TOKEN_RIGHT_BRACKET, "Expect ']' after list elements.");
}

// Compiles "{k: v}" as calls on a new map. It is reached only where an expression may start; a "{"
// that starts a statement is a block and one after a call is a block argument.
static void map(Compiler* compiler, bool canAssign)
{
  loadCoreVariable(compiler, "Map");
  callMethod(compiler, 0, "new()", 5);

  do
  {
    ignoreNewlines(compiler);

    if (peek(compiler) == TOKEN_RIGHT_BRACE) break;

    // Keys are parsed at a tight level, so a key such as a + b needs parentheses.
    parsePrecedence(compiler, PREC_UNARY);
    consume(compiler, TOKEN_COLON, "Expect ':' after map key.");
    ignoreNewlines(compiler);

    expression(compiler);
    callMethod(compiler, 2, "addCore_(_,_)", 13);
  } while (match(compiler, TOKEN_COMMA));

  ignoreNewlines(compiler);
  consume(compiler, TOKEN_RIGHT_BRACE, "Expect '}' after map entries.");
}

// The operand is parsed one level tighter than the operator, so "-a.b" negates the result of a.b.
// The call has the bare operator as its signature, like a getter.
static void unaryOp(Compiler* compiler, bool canAssign)
{
  GrammarRule* rule = getRule(compiler->parser->previous.type);

  ignoreNewlines(compiler);

  parsePrecedence(compiler, (Precedence)(PREC_UNARY + 1));

  callMethod(compiler, 0, rule->name, 1);
}

static void boolean(Compiler* compiler, bool canAssign)
{
  emitOp(compiler,
      compiler->parser->previous.type == TOKEN_FALSE ? CODE_FALSE : CODE_TRUE);
}

// Walks outwards to the compiler around the innermost class body. It returns the compiler and not
// the ClassInfo because static fields are declared as its locals.
static Compiler* getEnclosingClassCompiler(Compiler* compiler)
{
  while (compiler != NULL)
  {
    if (compiler->enclosingClass != NULL) return compiler;
    compiler = compiler->parent;
  }

  return NULL;
}

static ClassInfo* getEnclosingClass(Compiler* compiler)
{
  compiler = getEnclosingClassCompiler(compiler);
  return compiler == NULL ? NULL : compiler->enclosingClass;
}

// Compiles a read or an assignment of "_name". There is no declaration: the first use in the class
// adds the field, and later uses in any of its methods get the same number.
static void field(Compiler* compiler, bool canAssign)
{
  // A placeholder that keeps parsing going after an error.
  int field = MAX_FIELDS;

  ClassInfo* enclosingClass = getEnclosingClass(compiler);

  if (enclosingClass == NULL)
  {
    error(compiler, "Cannot reference a field outside of a class definition.");
  }
  else if (enclosingClass->isForeign)
  {
    error(compiler, "Cannot define fields in a foreign class.");
  }
  else if (enclosingClass->inStatic)
  {
    error(compiler, "Cannot use an instance field in a static method.");
  }
  else
  {
    // Numbers start at 0, so MAX_FIELDS of 255 allows 0 to 254 and the count still fits the
    // one-byte operand of CODE_CLASS.
    field = wrenSymbolTableEnsure(compiler->parser->vm, &enclosingClass->fields,
        compiler->parser->previous.start,
        compiler->parser->previous.length);

    if (field >= MAX_FIELDS)
    {
      error(compiler, "A class can only have %d fields.", MAX_FIELDS);
    }
  }

  bool isLoad = true;
  if (canAssign && match(compiler, TOKEN_EQ))
  {
    expression(compiler);
    isLoad = false;
  }

  // Directly in a method the receiver is slot 0; in a nested function it is
  // captured.
  if (compiler->parent != NULL &&
      compiler->parent->enclosingClass == enclosingClass)
  {
    emitByteArg(compiler, isLoad ? CODE_LOAD_FIELD_THIS : CODE_STORE_FIELD_THIS,
                field);
  }
  else
  {
    loadThis(compiler);
    emitByteArg(compiler, isLoad ? CODE_LOAD_FIELD : CODE_STORE_FIELD, field);
  }

  allowLineBeforeDot(compiler);
}

// Compiles a read or an assignment of a variable already resolved. After an assignment the store
// leaves the value on the stack, since the assignment is itself an expression.
static void bareName(Compiler* compiler, bool canAssign, Variable variable)
{
  if (canAssign && match(compiler, TOKEN_EQ))
  {
    expression(compiler);

    switch (variable.scope)
    {
      case SCOPE_LOCAL:
        emitByteArg(compiler, CODE_STORE_LOCAL, variable.index);
        break;
      case SCOPE_UPVALUE:
        emitByteArg(compiler, CODE_STORE_UPVALUE, variable.index);
        break;
      case SCOPE_MODULE:
        emitShortArg(compiler, CODE_STORE_MODULE_VAR, variable.index);
        break;
    }
    return;
  }

  loadVariable(compiler, variable);

  allowLineBeforeDot(compiler);
}

static void staticField(Compiler* compiler, bool canAssign)
{
  Compiler* classCompiler = getEnclosingClassCompiler(compiler);
  if (classCompiler == NULL)
  {
    error(compiler, "Cannot use a static field outside of a class definition.");
    return;
  }

  Token* token = &compiler->parser->previous;

  // A static field is a hidden local of the scope around the class body,
  // declared (as null) where it is first used.
  if (resolveLocal(classCompiler, token->start, token->length) == -1)
  {
    // Both the local and its null go into the function around the class, between the method
    // definitions there, while a method is still being compiled. The class body's own scope makes
    // it a local even at module level.
    int symbol = declareVariable(classCompiler, NULL);

    emitOp(classCompiler, CODE_NULL);
    defineVariable(classCompiler, symbol);
  }

  // Resolved again: a method reaches it as an upvalue.
  Variable variable = resolveName(compiler, token->start, token->length);
  bareName(compiler, canAssign, variable);
}

static void name(Compiler* compiler, bool canAssign)
{
  Token* token = &compiler->parser->previous;

  Variable variable = resolveNonmodule(compiler, token->start, token->length);
  if (variable.index != -1)
  {
    // Locals, including captured ones, come first, so a parameter hides a getter of the same name.
    bareName(compiler, canAssign, variable);
    return;
  }

  // A lowercase name inside a method that is no local calls a method on this.
  if (wrenIsLocalName(token->start) && getEnclosingClass(compiler) != NULL)
  {
    // "count = 1" therefore calls the setter "count=(_)" on this and does not create a variable.
    loadThis(compiler);
    namedCall(compiler, canAssign, CODE_CALL_0);
    return;
  }

  variable.scope = SCOPE_MODULE;
  variable.index = wrenSymbolTableFind(&compiler->parser->module->variableNames,
                                       token->start, token->length);
  if (variable.index == -1)
  {
    // Declared for now, in the hope that a definition comes later in the
    // module; its value holds the line of this first use.
    variable.index = wrenDeclareVariable(compiler->parser->vm,
                                         compiler->parser->module,
                                         token->start, token->length,
                                         token->line);

    if (variable.index == -2)
    {
      // The other results are symbols, and a later definition in this source takes over the same
      // one. A name that stays undefined is reported at the end of wrenCompile().
      error(compiler, "Too many module variables defined.");
    }
  }

  bareName(compiler, canAssign, variable);
}

// Also used directly by other functions that need a null on the stack, such as a var without an
// initializer.
static void null(Compiler* compiler, bool canAssign)
{
  emitOp(compiler, CODE_NULL);
}

static void literal(Compiler* compiler, bool canAssign)
{
  emitConstant(compiler, compiler->parser->previous.value);
}

// "a %(b) c" gives what ["a ", b, " c"].join() gives.
static void stringInterpolation(Compiler* compiler, bool canAssign)
{
  // Every piece stays on the stack; one instruction joins them.
  int pieces = 0;
  // The lexer hands out alternating pieces: an interpolation token, the tokens of its expression,
  // and so on, with a plain string token at the end, possibly empty. "a %(b) c" gives 3 pieces, a
  // second expression makes it 5.
  do
  {
    literal(compiler, false);

    ignoreNewlines(compiler);
    expression(compiler);
    pieces += 2;

    ignoreNewlines(compiler);
  } while (match(compiler, TOKEN_INTERPOLATION));

  consume(compiler, TOKEN_STRING, "Expect end of string interpolation.");
  literal(compiler, false);
  pieces++;

  if (pieces > MAX_INTERPOLATION_PIECES)
  {
    error(compiler, "A string interpolation cannot have more than %d parts.",
          MAX_INTERPOLATION_PIECES);
  }
  emitShortArg(compiler, CODE_INTERPOLATE, pieces);
  emitShort(compiler, methodSymbol(compiler, "join()", 6));
  // The instruction replaces all pieces by one string, a change that depends on its operand and so
  // is not covered by stackEffects: with 3 pieces the height drops by 2.
  compiler->numSlots -= pieces - 1;
}

static void super_(Compiler* compiler, bool canAssign)
{
  ClassInfo* enclosingClass = getEnclosingClass(compiler);
  if (enclosingClass == NULL)
  {
    error(compiler, "Cannot use 'super' outside of a method.");
  }

  // The receiver of a super call is the same object as this; only the place where the method is
  // looked up differs.
  loadThis(compiler);

  if (match(compiler, TOKEN_DOT))
  {
    consume(compiler, TOKEN_NAME, "Expect method name after 'super.'.");
    namedCall(compiler, canAssign, CODE_SUPER_0);
  }
  else if (enclosingClass != NULL)
  {
    // A bare super calls the superclass's method of the same name.
    methodCall(compiler, CODE_SUPER_0, enclosingClass->signature);
  }
}

static void this_(Compiler* compiler, bool canAssign)
{
  if (getEnclosingClass(compiler) == NULL)
  {
    error(compiler, "Cannot use 'this' outside of a method.");
    return;
  }

  loadThis(compiler);
}

// Compiles "a[i]" or "a[i] = v" with a already on the stack. The signature has an empty name, and
// its arguments go between square brackets.
static void subscript(Compiler* compiler, bool canAssign)
{
  Signature signature = { "", 0, SIG_SUBSCRIPT, 0 };

  finishArgumentList(compiler, &signature);
  consume(compiler, TOKEN_RIGHT_BRACKET, "Expect ']' after arguments.");

  allowLineBeforeDot(compiler);

  if (canAssign && match(compiler, TOKEN_EQ))
  {
    // The assigned value counts as one more argument, so "a[1] = 2" has an arity of 2 and calls
    // "[_]=(_)".
    signature.type = SIG_SUBSCRIPT_SETTER;

    validateNumParameters(compiler, ++signature.arity);
    expression(compiler);
  }

  callSignature(compiler, CODE_CALL_0, &signature);
}

static void call(Compiler* compiler, bool canAssign)
{
  ignoreNewlines(compiler);
  consume(compiler, TOKEN_NAME, "Expect method name after '.'.");
  namedCall(compiler, canAssign, CODE_CALL_0);
}

// The right side is jumped over when the left one decides the result. No pop is emitted, so it is
// the instruction itself that drops the left value when going on and keeps it when jumping.
static void and_(Compiler* compiler, bool canAssign)
{
  ignoreNewlines(compiler);

  int jump = emitJump(compiler, CODE_AND);
  // Parsed at its own level, so "a && b && c" nests to the right and a false a jumps past both
  // others at once.
  parsePrecedence(compiler, PREC_LOGICAL_AND);
  patchJump(compiler, jump);
}

static void or_(Compiler* compiler, bool canAssign)
{
  ignoreNewlines(compiler);

  int jump = emitJump(compiler, CODE_OR);
  parsePrecedence(compiler, PREC_LOGICAL_OR);
  patchJump(compiler, jump);
}

static void conditional(Compiler* compiler, bool canAssign)
{
  ignoreNewlines(compiler);

  int ifJump = emitJump(compiler, CODE_JUMP_IF);

  // One level above that of "?" in the rules table, so a second conditional needs parentheses
  // here. The else branch is parsed at the level of "?" itself, so "a ? b : c ? d : e" works
  // without them.
  parsePrecedence(compiler, PREC_CONDITIONAL);

  consume(compiler, TOKEN_COLON,
          "Expect ':' after then branch of conditional operator.");
  ignoreNewlines(compiler);

  int elseJump = emitJump(compiler, CODE_JUMP);

  patchJump(compiler, ifJump);

  parsePrecedence(compiler, PREC_ASSIGNMENT);

  patchJump(compiler, elseJump);
}

// Compiles a binary operator as a method call on its left operand: "1 + 2" calls "+(_)" on 1 with
// 2.
static void infixOp(Compiler* compiler, bool canAssign)
{
  GrammarRule* rule = getRule(compiler->parser->previous.type);

  // An infix operator cannot end an expression.
  ignoreNewlines(compiler);

  // One level tighter, which makes the operators group to the left: in "1 - 2 - 3" the right side
  // of the first "-" ends before the second, and the loop in parsePrecedence() then subtracts 3
  // from that result.
  parsePrecedence(compiler, (Precedence)(rule->precedence + 1));

  Signature signature = { rule->name, (int)strlen(rule->name), SIG_METHOD, 1 };
  callSignature(compiler, CODE_CALL_0, &signature);
}

// Method signatures ------------------------------------------------------------

static void infixSignature(Compiler* compiler, Signature* signature)
{
  signature->type = SIG_METHOD;
  signature->arity = 1;

  consume(compiler, TOKEN_LEFT_PAREN, "Expect '(' after operator name.");
  declareNamedVariable(compiler);
  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after parameter name.");
}

// An operator without a parameter list has the signature of a getter, which matches what unaryOp()
// calls.
static void unarySignature(Compiler* compiler, Signature* signature)
{
  signature->type = SIG_GETTER;
}

// "-" is unary without a parameter, infix with one.
static void mixedSignature(Compiler* compiler, Signature* signature)
{
  signature->type = SIG_GETTER;

  if (match(compiler, TOKEN_LEFT_PAREN))
  {
    signature->type = SIG_METHOD;
    signature->arity = 1;

    declareNamedVariable(compiler);
    consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after parameter name.");
  }
}

// Turns a signature into a setter when a "=" follows. Returns false without consuming anything
// otherwise.
static bool maybeSetter(Compiler* compiler, Signature* signature)
{
  if (!match(compiler, TOKEN_EQ)) return false;

  if (signature->type == SIG_SUBSCRIPT)
  {
    signature->type = SIG_SUBSCRIPT_SETTER;
  }
  else
  {
    signature->type = SIG_SETTER;
  }

  consume(compiler, TOKEN_LEFT_PAREN, "Expect '(' after '='.");
  declareNamedVariable(compiler);
  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after parameter name.");

  // Added to what is there: a plain setter goes from 0 to 1, a subscript with one index from 1 to
  // 2.
  signature->arity++;

  return true;
}

static void subscriptSignature(Compiler* compiler, Signature* signature)
{
  signature->type = SIG_SUBSCRIPT;

  // The name was "[", from the token.
  signature->length = 0;

  finishParameterList(compiler, signature);
  consume(compiler, TOKEN_RIGHT_BRACKET, "Expect ']' after parameters.");

  maybeSetter(compiler, signature);
}

// An empty "()" still makes it a method, so foo and foo() are two different signatures and a class
// can define both.
static void parameterList(Compiler* compiler, Signature* signature)
{
  if (!match(compiler, TOKEN_LEFT_PAREN)) return;

  signature->type = SIG_METHOD;

  ignoreNewlines(compiler);

  if (match(compiler, TOKEN_RIGHT_PAREN)) return;

  finishParameterList(compiler, signature);
  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after parameters.");
}

static void namedSignature(Compiler* compiler, Signature* signature)
{
  signature->type = SIG_GETTER;

  // A setter has no parameter list besides its value.
  if (maybeSetter(compiler, signature)) return;

  parameterList(compiler, signature);
}

// The name given by method() was the word "construct", so the signature is made anew from the
// token after it.
static void constructorSignature(Compiler* compiler, Signature* signature)
{
  consume(compiler, TOKEN_NAME, "Expect constructor name after 'construct'.");

  *signature = signatureFromToken(compiler, SIG_INITIALIZER);

  if (match(compiler, TOKEN_EQ))
  {
    error(compiler, "A constructor cannot be a setter.");
  }

  if (!match(compiler, TOKEN_LEFT_PAREN))
  {
    error(compiler, "A constructor cannot be a getter.");
    return;
  }

  if (match(compiler, TOKEN_RIGHT_PAREN)) return;

  finishParameterList(compiler, signature);
  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after parameters.");
}

#define UNUSED                     { NULL, NULL, NULL, PREC_NONE, NULL }
#define PREFIX(fn)                 { fn, NULL, NULL, PREC_NONE, NULL }
#define INFIX(prec, fn)            { NULL, fn, NULL, prec, NULL }
#define INFIX_OPERATOR(prec, name) { NULL, infixOp, infixSignature, prec, name }
#define PREFIX_OPERATOR(name)      { unaryOp, NULL, unarySignature, PREC_NONE, name }
#define OPERATOR(name)             { unaryOp, infixOp, mixedSignature, PREC_TERM, name }

// Indexed by token type, so the entries have to stay in the order of the TokenType enum.
static GrammarRule rules[] =
{
  /* TOKEN_LEFT_PAREN    */ PREFIX(grouping),
  /* TOKEN_RIGHT_PAREN   */ UNUSED,
  /* TOKEN_LEFT_BRACKET  */ { list, subscript, subscriptSignature, PREC_CALL, NULL },
  /* TOKEN_RIGHT_BRACKET */ UNUSED,
  /* TOKEN_LEFT_BRACE    */ PREFIX(map),
  /* TOKEN_RIGHT_BRACE   */ UNUSED,
  /* TOKEN_COLON         */ UNUSED,
  /* TOKEN_DOT           */ INFIX(PREC_CALL, call),
  /* TOKEN_DOTDOT        */ INFIX_OPERATOR(PREC_RANGE, ".."),
  /* TOKEN_DOTDOTDOT     */ INFIX_OPERATOR(PREC_RANGE, "..."),
  /* TOKEN_COMMA         */ UNUSED,
  /* TOKEN_STAR          */ INFIX_OPERATOR(PREC_FACTOR, "*"),
  /* TOKEN_SLASH         */ INFIX_OPERATOR(PREC_FACTOR, "/"),
  /* TOKEN_PERCENT       */ INFIX_OPERATOR(PREC_FACTOR, "%"),
  /* TOKEN_HASH          */ UNUSED,
  /* TOKEN_PLUS          */ INFIX_OPERATOR(PREC_TERM, "+"),
  /* TOKEN_MINUS         */ OPERATOR("-"),
  /* TOKEN_LTLT          */ INFIX_OPERATOR(PREC_BITWISE_SHIFT, "<<"),
  /* TOKEN_GTGT          */ INFIX_OPERATOR(PREC_BITWISE_SHIFT, ">>"),
  /* TOKEN_PIPE          */ INFIX_OPERATOR(PREC_BITWISE_OR, "|"),
  /* TOKEN_PIPEPIPE      */ INFIX(PREC_LOGICAL_OR, or_),
  /* TOKEN_CARET         */ INFIX_OPERATOR(PREC_BITWISE_XOR, "^"),
  /* TOKEN_AMP           */ INFIX_OPERATOR(PREC_BITWISE_AND, "&"),
  /* TOKEN_AMPAMP        */ INFIX(PREC_LOGICAL_AND, and_),
  /* TOKEN_BANG          */ PREFIX_OPERATOR("!"),
  /* TOKEN_TILDE         */ PREFIX_OPERATOR("~"),
  /* TOKEN_QUESTION      */ INFIX(PREC_ASSIGNMENT, conditional),
  /* TOKEN_EQ            */ UNUSED,
  /* TOKEN_LT            */ INFIX_OPERATOR(PREC_COMPARISON, "<"),
  /* TOKEN_GT            */ INFIX_OPERATOR(PREC_COMPARISON, ">"),
  /* TOKEN_LTEQ          */ INFIX_OPERATOR(PREC_COMPARISON, "<="),
  /* TOKEN_GTEQ          */ INFIX_OPERATOR(PREC_COMPARISON, ">="),
  /* TOKEN_EQEQ          */ INFIX_OPERATOR(PREC_EQUALITY, "=="),
  /* TOKEN_BANGEQ        */ INFIX_OPERATOR(PREC_EQUALITY, "!="),
  /* TOKEN_BREAK         */ UNUSED,
  /* TOKEN_CONTINUE      */ UNUSED,
  /* TOKEN_CLASS         */ UNUSED,
  /* TOKEN_CONSTRUCT     */ { NULL, NULL, constructorSignature, PREC_NONE, NULL },
  /* TOKEN_ELSE          */ UNUSED,
  /* TOKEN_FALSE         */ PREFIX(boolean),
  /* TOKEN_FOR           */ UNUSED,
  /* TOKEN_FOREIGN       */ UNUSED,
  /* TOKEN_IF            */ UNUSED,
  /* TOKEN_IMPORT        */ UNUSED,
  /* TOKEN_AS            */ UNUSED,
  /* TOKEN_IN            */ UNUSED,
  /* TOKEN_IS            */ INFIX_OPERATOR(PREC_IS, "is"),
  /* TOKEN_NULL          */ PREFIX(null),
  /* TOKEN_RETURN        */ UNUSED,
  /* TOKEN_STATIC        */ UNUSED,
  /* TOKEN_SUPER         */ PREFIX(super_),
  /* TOKEN_THIS          */ PREFIX(this_),
  /* TOKEN_TRUE          */ PREFIX(boolean),
  /* TOKEN_VAR           */ UNUSED,
  /* TOKEN_WHILE         */ UNUSED,
  /* TOKEN_FIELD         */ PREFIX(field),
  /* TOKEN_STATIC_FIELD  */ PREFIX(staticField),
  /* TOKEN_NAME          */ { name, NULL, namedSignature, PREC_NONE, NULL },
  /* TOKEN_NUMBER        */ PREFIX(literal),
  /* TOKEN_STRING        */ PREFIX(literal),
  /* TOKEN_INTERPOLATION */ PREFIX(stringInterpolation),
  /* TOKEN_LINE          */ UNUSED,
  /* TOKEN_ERROR         */ UNUSED,
  /* TOKEN_EOF           */ UNUSED
};

static GrammarRule* getRule(TokenType type)
{
  return &rules[type];
}

// Parses an expression whose operators bind at least as tightly as precedence, and leaves its
// value on the stack. For "1 + 2 * 3" the "+" parses its right side at PREC_FACTOR, which takes in
// the "*", so the code comes out as 1, 2, 3, "*", "+".
static void parsePrecedence(Compiler* compiler, Precedence precedence)
{
  Parser* parser = compiler->parser;
  if (!enterNesting(compiler, &parser->depth, MAX_NESTING_DEPTH)) return;

  nextToken(compiler->parser);
  GrammarFn prefix = rules[compiler->parser->previous.type].prefix;

  if (prefix == NULL)
  {
    error(compiler, "Expected expression.");
    parser->depth--;
    return;
  }

  // Only a loose enough context allows an assignment; the lvalue rules (names,
  // fields, subscripts, setters) look for the "=" themselves.
  bool canAssign = precedence <= PREC_CONDITIONAL;
  prefix(compiler, canAssign);

  // A line that starts with "." goes on with the expression before it.
  allowLineBeforeDot(compiler);

  // Unused entries have PREC_NONE, below the lowest level asked for, so this ends at a closing
  // bracket, a newline or the end. The same canAssign is passed on, so "a.b = 1" finds its "=" in
  // the call rule.
  while (precedence <= rules[compiler->parser->current.type].precedence)
  {
    nextToken(compiler->parser);
    GrammarFn infix = rules[compiler->parser->previous.type].infix;
    infix(compiler, canAssign);
    allowLineBeforeDot(compiler);
  }

  parser->depth--;
}

static void expression(Compiler* compiler)
{
  parsePrecedence(compiler, PREC_LOWEST);
}

// Bytes of operands that follow the instruction at ip.
static int getByteCountForArguments(const uint8_t* bytecode,
                                    const Value* constants, int ip)
{
  // Has to agree with what the emitting functions write for each instruction. A wrong size here
  // makes the walkers take an operand for an instruction from that point on.
  Code instruction = (Code)bytecode[ip];
  switch (instruction)
  {
    case CODE_NULL:
    case CODE_FALSE:
    case CODE_TRUE:
    case CODE_POP:
    case CODE_CLOSE_UPVALUE:
    case CODE_RETURN:
    case CODE_END:
    case CODE_LOAD_LOCAL_0:
    case CODE_LOAD_LOCAL_1:
    case CODE_LOAD_LOCAL_2:
    case CODE_LOAD_LOCAL_3:
    case CODE_LOAD_LOCAL_4:
    case CODE_LOAD_LOCAL_5:
    case CODE_LOAD_LOCAL_6:
    case CODE_LOAD_LOCAL_7:
    case CODE_LOAD_LOCAL_8:
    case CODE_CONSTRUCT:
    case CODE_FOREIGN_CONSTRUCT:
    case CODE_FOREIGN_CLASS:
    case CODE_END_MODULE:
    case CODE_END_CLASS:
      return 0;

    case CODE_LOAD_LOCAL:
    case CODE_STORE_LOCAL:
    case CODE_LOAD_UPVALUE:
    case CODE_STORE_UPVALUE:
    case CODE_LOAD_FIELD_THIS:
    case CODE_STORE_FIELD_THIS:
    case CODE_LOAD_FIELD:
    case CODE_STORE_FIELD:
    case CODE_CLASS:
      return 1;

    case CODE_CONSTANT:
    case CODE_LOAD_MODULE_VAR:
    case CODE_STORE_MODULE_VAR:
    case CODE_CALL_0:
    case CODE_CALL_1:
    case CODE_CALL_2:
    case CODE_CALL_3:
    case CODE_CALL_4:
    case CODE_CALL_5:
    case CODE_CALL_6:
    case CODE_CALL_7:
    case CODE_CALL_8:
    case CODE_CALL_9:
    case CODE_CALL_10:
    case CODE_CALL_11:
    case CODE_CALL_12:
    case CODE_CALL_13:
    case CODE_CALL_14:
    case CODE_CALL_15:
    case CODE_CALL_16:
    case CODE_METHOD_INSTANCE:
    case CODE_METHOD_STATIC:
    case CODE_JUMP:
    case CODE_LOOP:
    case CODE_JUMP_IF:
    case CODE_AND:
    case CODE_OR:
    case CODE_IMPORT_MODULE:
    case CODE_IMPORT_VARIABLE:
      return 2;

    case CODE_INTERPOLATE:
    case CODE_SUPER_0:
    case CODE_SUPER_1:
    case CODE_SUPER_2:
    case CODE_SUPER_3:
    case CODE_SUPER_4:
    case CODE_SUPER_5:
    case CODE_SUPER_6:
    case CODE_SUPER_7:
    case CODE_SUPER_8:
    case CODE_SUPER_9:
    case CODE_SUPER_10:
    case CODE_SUPER_11:
    case CODE_SUPER_12:
    case CODE_SUPER_13:
    case CODE_SUPER_14:
    case CODE_SUPER_15:
    case CODE_SUPER_16:
      return 4;

    case CODE_CLOSURE:
    {
      int constant = (bytecode[ip + 1] << 8) | bytecode[ip + 2];
      ObjFn* loadedFn = AS_FN(constants[constant]);

      // The constant, then two bytes per upvalue.
      return 2 + (loadedFn->numUpvalues * 2);
    }
  }

  return 0;
}

// Statements -------------------------------------------------------------------

static void startLoop(Compiler* compiler, Loop* loop)
{
  loop->enclosing = compiler->loop;
  // One less than the index of the first instruction; the offset computed from it in endLoop()
  // makes up for that.
  loop->start = compiler->fn->code.count - 1;
  loop->scopeDepth = compiler->scopeDepth;
  compiler->loop = loop;
}

static void testExitLoop(Compiler* compiler)
{
  compiler->loop->exitJump = emitJump(compiler, CODE_JUMP_IF);
}

static void loopBody(Compiler* compiler)
{
  compiler->loop->body = compiler->fn->code.count;
  statement(compiler);
}

static void endLoop(Compiler* compiler)
{
  // Distance back from the end of the CODE_LOOP operand. With the loop's first instruction at 10,
  // start is 9; if CODE_LOOP goes to 30 the offset is 30 - 9 + 2 = 23, and 33 - 23 is 10 again.
  int loopOffset = compiler->fn->code.count - compiler->loop->start + 2;
  emitShortArg(compiler, CODE_LOOP, loopOffset);

  patchJump(compiler, compiler->loop->exitJump);

  // A break left a CODE_END placeholder (which cannot occur in the middle of
  // code): make each a jump here.
  int i = compiler->loop->body;
  while (i < compiler->fn->code.count)
  {
    // Code is walked by whole instructions because an operand byte may happen to equal CODE_END.
    // Breaks of inner loops were turned into jumps when those loops ended, so what is found
    // belongs to this loop.
    if (compiler->fn->code.data[i] == CODE_END)
    {
      compiler->fn->code.data[i] = CODE_JUMP;
      patchJump(compiler, i + 1);
      i += 3;
    }
    else
    {
      i += 1 + getByteCountForArguments(compiler->fn->code.data,
                                        compiler->fn->constants.data, i);
    }
  }

  compiler->loop = compiler->loop->enclosing;
}

// for (i in sequence) body compiles as if it were:
//
//     {
//       var seq_ = sequence
//       var iter_
//       while (iter_ = seq_.iterate(iter_)) {
//         var i = seq_.iteratorValue(iter_)
//         body
//       }
//     }
//
// with hidden names for seq_ and iter_, and a fresh i each time round so that
// closures capture one each.
static void forStatement(Compiler* compiler)
{
  pushScope(compiler);

  consume(compiler, TOKEN_LEFT_PAREN, "Expect '(' after 'for'.");
  consume(compiler, TOKEN_NAME, "Expect for loop variable name.");

  // Kept now because the tokens move on; the variable is added only after the sequence expression,
  // which therefore cannot see it.
  const char* name = compiler->parser->previous.start;
  int length = compiler->parser->previous.length;

  consume(compiler, TOKEN_IN, "Expect 'in' after loop variable.");
  ignoreNewlines(compiler);

  expression(compiler);

  if (compiler->numLocals + 2 > MAX_LOCALS)
  {
    error(compiler, "Cannot declare more than %d variables in one scope. (Not enough space for for-loops internal variables)",
          MAX_LOCALS);
    return;
  }
  // The spaces keep these names from clashing with user variables.
  int seqSlot = addLocal(compiler, "seq ", 4);

  // The null is both the first argument of iterate(_) and the initial value in the slot that the
  // next line names.
  null(compiler, false);
  int iterSlot = addLocal(compiler, "iter ", 5);

  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after loop expression.");

  Loop loop;
  // The hidden locals are already declared, so they are at the loop's own depth and survive break
  // and continue. The popScope() at the end removes them.
  startLoop(compiler, &loop);

  loadLocal(compiler, seqSlot);
  loadLocal(compiler, iterSlot);

  callMethod(compiler, 1, "iterate(_)", 10);
  // The new iterator is stored and also left on the stack as the condition: a false or null one
  // ends the loop.
  emitByteArg(compiler, CODE_STORE_LOCAL, iterSlot);
  testExitLoop(compiler);

  loadLocal(compiler, seqSlot);
  loadLocal(compiler, iterSlot);
  callMethod(compiler, 1, "iteratorValue(_)", 16);

  // The value of iteratorValue(_) is on the stack and becomes the loop variable. Its own scope
  // ends on each round, which closes a captured variable before the next one is made.
  pushScope(compiler);
  addLocal(compiler, name, length);

  loopBody(compiler);

  popScope(compiler);

  endLoop(compiler);

  popScope(compiler);
}

static void ifStatement(Compiler* compiler)
{
  consume(compiler, TOKEN_LEFT_PAREN, "Expect '(' after 'if'.");
  expression(compiler);
  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after if condition.");

  int ifJump = emitJump(compiler, CODE_JUMP_IF);

  statement(compiler);

  if (match(compiler, TOKEN_ELSE))
  {
    // Emitted before the first jump is patched, so that a false condition lands after this jump,
    // at the start of the else branch.
    int elseJump = emitJump(compiler, CODE_JUMP);
    patchJump(compiler, ifJump);

    statement(compiler);

    patchJump(compiler, elseJump);
  }
  else
  {
    patchJump(compiler, ifJump);
  }
}

static void whileStatement(Compiler* compiler)
{
  // Nothing is declared between here and the body, so a break or continue discards exactly the
  // locals declared inside the body.
  Loop loop;
  startLoop(compiler, &loop);

  consume(compiler, TOKEN_LEFT_PAREN, "Expect '(' after 'while'.");
  expression(compiler);
  consume(compiler, TOKEN_RIGHT_PAREN, "Expect ')' after while condition.");

  testExitLoop(compiler);
  loopBody(compiler);
  endLoop(compiler);
}

static void statementBody(Compiler* compiler);

// Counts the nesting in one place around statementBody(), which has early returns that would
// otherwise each have to lower the counter.
static void statement(Compiler* compiler)
{
  Parser* parser = compiler->parser;
  if (!enterNesting(compiler, &parser->depth, MAX_NESTING_DEPTH)) return;
  statementBody(compiler);
  parser->depth--;
}

static void statementBody(Compiler* compiler)
{
  if (match(compiler, TOKEN_BREAK))
  {
    if (compiler->loop == NULL)
    {
      error(compiler, "Cannot use 'break' outside of a loop.");
      return;
    }

    // The scopes left by the jump need their pops here, but the locals stay known to the compiler,
    // because the code after the break still uses them.
    discardLocals(compiler, compiler->loop->scopeDepth + 1);

    // A placeholder that endLoop() turns into a jump past the loop.
    emitJump(compiler, CODE_END);
  }
  else if (match(compiler, TOKEN_CONTINUE))
  {
    if (compiler->loop == NULL)
    {
      error(compiler, "Cannot use 'continue' outside of a loop.");
      return;
    }

    // This includes the loop variable of a for loop, whose pop at the end of the body is jumped
    // over.
    discardLocals(compiler, compiler->loop->scopeDepth + 1);

    // The same computation as in endLoop(). The start is already known, so no placeholder is
    // needed.
    int loopOffset = compiler->fn->code.count - compiler->loop->start + 2;
    emitShortArg(compiler, CODE_LOOP, loopOffset);
  }
  else if (match(compiler, TOKEN_FOR))
  {
    forStatement(compiler);
  }
  else if (match(compiler, TOKEN_IF))
  {
    ifStatement(compiler);
  }
  else if (match(compiler, TOKEN_RETURN))
  {
    // A return out of a module body ends the module as its end does, so that
    // its importer reads its variables.
    if (compiler->parent == NULL)
    {
      emitOp(compiler, CODE_END_MODULE);
      // CODE_END_MODULE leaves a value that would be the module body's result; it is dropped to
      // make room for the one returned.
      emitOp(compiler, CODE_POP);
    }

    if (peek(compiler) == TOKEN_LINE)
    {
      // A bare return gives null, or the instance in an initializer.
      Code result = compiler->isInitializer ? CODE_LOAD_LOCAL_0 : CODE_NULL;
      emitOp(compiler, result);
    }
    else
    {
      if (compiler->isInitializer)
      {
        error(compiler, "A constructor cannot return a value.");
      }

      expression(compiler);
    }

    emitOp(compiler, CODE_RETURN);
  }
  else if (match(compiler, TOKEN_WHILE))
  {
    whileStatement(compiler);
  }
  else if (match(compiler, TOKEN_LEFT_BRACE))
  {
    pushScope(compiler);
    if (finishBlock(compiler))
    {
      // A block statement's expression value is dropped.
      emitOp(compiler, CODE_POP);
    }
    popScope(compiler);
  }
  else
  {
    expression(compiler);
    // An expression used as a statement leaves a value that must go, or the slots of locals
    // declared after it would be off by one.
    emitOp(compiler, CODE_POP);
  }
}

// Attributes -----------------------------------------------------------------

static void addToAttributeGroup(Compiler* compiler,
                                Value group, Value key, Value value)
{
  WrenVM* vm = compiler->parser->vm;

  // The maps and lists below are allocated while these values may be referenced only from C
  // variables. wrenPopRoot() takes no argument, so at the end just the number of pops has to
  // match.
  if (IS_OBJ(group)) wrenPushRoot(vm, AS_OBJ(group));
  if (IS_OBJ(key))   wrenPushRoot(vm, AS_OBJ(key));
  if (IS_OBJ(value)) wrenPushRoot(vm, AS_OBJ(value));

  Value groupMapValue = wrenMapGet(compiler->attributes, group);
  // First attribute of this group: the new map is rooted until it is stored in attributes, which
  // the collector reaches through the compiler.
  if (IS_UNDEFINED(groupMapValue))
  {
    groupMapValue = OBJ_VAL(wrenNewMap(vm));
    wrenPushRoot(vm, AS_OBJ(groupMapValue));
    wrenMapSet(vm, compiler->attributes, group, groupMapValue);
    wrenPopRoot(vm);
  }

  // group: { key: [value, ...] }, so repeated keys keep every value.
  ObjMap* groupMap = AS_MAP(groupMapValue);

  Value keyItemsValue = wrenMapGet(groupMap, key);
  if (IS_UNDEFINED(keyItemsValue))
  {
    keyItemsValue = OBJ_VAL(wrenNewList(vm, 0));
    wrenPushRoot(vm, AS_OBJ(keyItemsValue));
    wrenMapSet(vm, groupMap, key, keyItemsValue);
    wrenPopRoot(vm);
  }

  ObjList* keyItems = AS_LIST(keyItemsValue);
  wrenValueBufferWrite(vm, &keyItems->elements, value);

  if (IS_OBJ(group)) wrenPopRoot(vm);
  if (IS_OBJ(key))   wrenPopRoot(vm);
  if (IS_OBJ(value)) wrenPopRoot(vm);
}

// Makes a new string from the name consumed last. The caller has to root it before allocating
// anything else.
static Value nameValue(Compiler* compiler)
{
  Token* token = &compiler->parser->previous;
  return wrenNewStringLength(compiler->parser->vm, token->start, token->length);
}

// Reads an attribute value. A bare name counts as a string. On anything else it reports an error
// and skips the token so that parsing moves on.
static Value consumeLiteral(Compiler* compiler, const char* message)
{
  if (match(compiler, TOKEN_FALSE))  return FALSE_VAL;
  if (match(compiler, TOKEN_TRUE))   return TRUE_VAL;
  if (match(compiler, TOKEN_NUMBER)) return compiler->parser->previous.value;
  if (match(compiler, TOKEN_STRING)) return compiler->parser->previous.value;
  if (match(compiler, TOKEN_NAME))   return nameValue(compiler);

  error(compiler, message);
  nextToken(compiler->parser);
  return NULL_VAL;
}

// One attribute line after its "#": "key", "key = value" or
// "group(key = value, ...)". Only "#!" ones are kept for run time.
static void compileAttributes(Compiler* compiler)
{
  WrenVM* vm = compiler->parser->vm;
  // Attributes without the "!" are checked and counted just the same, so that a misplaced one is
  // still an error, but they are not stored.
  bool runtimeAccess = match(compiler, TOKEN_BANG);

  if (match(compiler, TOKEN_NAME))
  {
    Value group = nameValue(compiler);
    wrenPushRoot(vm, AS_OBJ(group));

    TokenType ahead = peek(compiler);
    if (ahead == TOKEN_EQ || ahead == TOKEN_LINE)
    {
      // Without parentheses the name read first is the key, and null stands for the group.
      Value key = group;
      Value value = NULL_VAL;
      if (match(compiler, TOKEN_EQ))
      {
        value = consumeLiteral(compiler,
            "Expect a Bool, Num, String or Identifier literal for an attribute value.");
      }
      compiler->numAttributes++;
      if (runtimeAccess) addToAttributeGroup(compiler, NULL_VAL, key, value);
    }
    else if (match(compiler, TOKEN_LEFT_PAREN))
    {
      ignoreNewlines(compiler);
      if (match(compiler, TOKEN_RIGHT_PAREN))
      {
        error(compiler, "Expected attributes in group, group cannot be empty.");
      }
      else
      {
        while (peek(compiler) != TOKEN_RIGHT_PAREN)
        {
          consume(compiler, TOKEN_NAME, "Expect name for attribute key.");
          Value key = nameValue(compiler);
          // The key is held only by this variable once the tokens have moved past its value, so it
          // is rooted until it has been added.
          wrenPushRoot(vm, AS_OBJ(key));
          Value value = NULL_VAL;
          if (match(compiler, TOKEN_EQ))
          {
            value = consumeLiteral(compiler,
                "Expect a Bool, Num, String or Identifier literal for an attribute value.");
          }
          compiler->numAttributes++;
          if (runtimeAccess) addToAttributeGroup(compiler, group, key, value);
          wrenPopRoot(vm);
          ignoreNewlines(compiler);
          // Without a comma the group has to end. A trailing comma is accepted, as the loop
          // condition then sees the ")".
          if (!match(compiler, TOKEN_COMMA)) break;
          ignoreNewlines(compiler);
        }

        ignoreNewlines(compiler);
        consume(compiler, TOKEN_RIGHT_PAREN,
                "Expected ')' after grouped attributes.");
      }
    }
    else
    {
      error(compiler,
            "Expect an equal, newline or grouping after an attribute key.");
    }

    wrenPopRoot(vm);
  }
  else
  {
    error(compiler, "Expect an attribute definition after #.");
  }

  consumeLine(compiler, "Expect a newline after attribute.");
}

static bool matchAttribute(Compiler* compiler)
{
  if (match(compiler, TOKEN_HASH))
  {
    compileAttributes(compiler);
    return true;
  }

  return false;
}

static void disallowAttributes(Compiler* compiler)
{
  // Counts every attribute, also those not kept for run time. It is reset so that one misplaced
  // group is not reported again at the next statement.
  if (compiler->numAttributes > 0)
  {
    error(compiler,
          "Attributes can only specified before a class or a method");
    wrenMapClear(compiler->parser->vm, compiler->attributes);
    compiler->numAttributes = 0;
  }
}

// Moves the collected runtime attributes into into.
static void copyAttributes(Compiler* compiler, ObjMap* into)
{
  // Reset even when nothing was stored, because compile-time attributes are counted too and are
  // used up by this class or method.
  compiler->numAttributes = 0;

  if (compiler->attributes->count == 0) return;
  if (into == NULL) return;

  // The entries array is a hash table with gaps, which have an undefined key.
  for (uint32_t i = 0; i < compiler->attributes->capacity; i++)
  {
    const MapEntry* entry = &compiler->attributes->entries[i];
    if (IS_UNDEFINED(entry->key)) continue;
    wrenMapSet(compiler->parser->vm, into, entry->key, entry->value);
  }

  wrenMapClear(compiler->parser->vm, compiler->attributes);
}

// Stores the pending attributes under the method's signature text, for example "static add(_,_)"
// or "foreign count". compiler is the one around the class, where method() collected them.
static void copyMethodAttributes(Compiler* compiler, bool isForeign,
                                 bool isStatic, const char* fullSignature,
                                 int length)
{
  compiler->numAttributes = 0;

  if (compiler->attributes->count == 0) return;

  WrenVM* vm = compiler->parser->vm;

  // Rooted because the copy and the allocations below can start a collection before the map is
  // attached to the class.
  ObjMap* methodAttr = wrenNewMap(vm);
  wrenPushRoot(vm, (Obj*)methodAttr);
  copyAttributes(compiler, methodAttr);

  char key[SIGNATURE_BUFFER + 16];
  int keyLength = snprintf(key, sizeof(key), "%s%s%.*s",
                           isForeign ? "foreign " : "",
                           isStatic ? "static " : "", length, fullSignature);

  if (compiler->enclosingClass->methodAttributes == NULL)
  {
    compiler->enclosingClass->methodAttributes = wrenNewMap(vm);
  }

  Value keyValue = wrenNewStringLength(vm, key, (size_t)keyLength);
  wrenPushRoot(vm, AS_OBJ(keyValue));
  wrenMapSet(vm, compiler->enclosingClass->methodAttributes, keyValue,
             OBJ_VAL(methodAttr));
  wrenPopRoot(vm);

  wrenPopRoot(vm);
}

// Emits code building the run-time form of attributes:
// {group: {key: [value, ...]}}.
static void emitAttributes(Compiler* compiler, ObjMap* attributes)
{
  loadCoreVariable(compiler, "Map");
  callMethod(compiler, 0, "new()", 5);

  // Stack effect of each round: the group key and its map are pushed on top of the outer map, and
  // the last call folds both into it. The inner loop does the same with each key and its list.
  for (uint32_t groupIdx = 0; groupIdx < attributes->capacity; groupIdx++)
  {
    const MapEntry* groupEntry = &attributes->entries[groupIdx];
    if (IS_UNDEFINED(groupEntry->key)) continue;

    emitConstant(compiler, groupEntry->key);

    loadCoreVariable(compiler, "Map");
    callMethod(compiler, 0, "new()", 5);

    ObjMap* groupItems = AS_MAP(groupEntry->value);
    for (uint32_t itemIdx = 0; itemIdx < groupItems->capacity; itemIdx++)
    {
      const MapEntry* itemEntry = &groupItems->entries[itemIdx];
      if (IS_UNDEFINED(itemEntry->key)) continue;

      emitConstant(compiler, itemEntry->key);

      loadCoreVariable(compiler, "List");
      callMethod(compiler, 0, "new()", 5);

      ObjList* items = AS_LIST(itemEntry->value);
      for (int i = 0; i < items->elements.count; ++i)
      {
        emitConstant(compiler, items->elements.data[i]);
        callMethod(compiler, 1, "addCore_(_)", 11);
      }

      callMethod(compiler, 2, "addCore_(_,_)", 13);
    }

    callMethod(compiler, 2, "addCore_(_,_)", 13);
  }
}

// Like emitAttributes(), one level further out: it builds a map from signature text to the
// attribute map of that method.
static void emitAttributeMethods(Compiler* compiler, ObjMap* attributes)
{
  loadCoreVariable(compiler, "Map");
  callMethod(compiler, 0, "new()", 5);

  for (uint32_t methodIdx = 0; methodIdx < attributes->capacity; methodIdx++)
  {
    const MapEntry* methodEntry = &attributes->entries[methodIdx];
    if (IS_UNDEFINED(methodEntry->key)) continue;

    emitConstant(compiler, methodEntry->key);
    emitAttributes(compiler, AS_MAP(methodEntry->value));
    callMethod(compiler, 2, "addCore_(_,_)", 13);
  }
}

// Leaves a new ClassAttributes object on the stack, with null for a part that has no attributes.
// classBody() calls it only when at least one part has some.
static void emitClassAttributes(Compiler* compiler, ClassInfo* classInfo)
{
  loadCoreVariable(compiler, "ClassAttributes");

  if (classInfo->classAttributes != NULL)
  {
    emitAttributes(compiler, classInfo->classAttributes);
  }
  else
  {
    null(compiler, false);
  }

  if (classInfo->methodAttributes != NULL)
  {
    emitAttributeMethods(compiler, classInfo->methodAttributes);
  }
  else
  {
    null(compiler, false);
  }

  callMethod(compiler, 2, "new(_,_)", 8);
}

// Classes ------------------------------------------------------------------------

// Instance initializers are defined on the class; the matching constructor on
// the metaclass makes the instance and runs the initializer on it.
static void createConstructor(Compiler* compiler, Signature* signature,
                              int initializerSymbol)
{
  Compiler methodCompiler;
  initCompiler(&methodCompiler, compiler->parser, compiler, true);

  // Makes the instance that the initializer call below then runs on. The constructor's arguments
  // are in the slots after the receiver already, so they need not be loaded again.
  emitOp(&methodCompiler, compiler->enclosingClass->isForeign
       ? CODE_FOREIGN_CONSTRUCT : CODE_CONSTRUCT);

  emitShortArg(&methodCompiler, callInstruction(CODE_CALL_0, signature->arity),
               initializerSymbol);

  emitOp(&methodCompiler, CODE_RETURN);

  endCompiler(&methodCompiler, "", 0);
}

static void defineMethod(Compiler* compiler, Variable classVariable,
                         bool isStatic, int methodSymbol)
{
  // The class is loaded for each method: static field locals may sit above
  // its slot.
  loadVariable(compiler, classVariable);

  Code instruction = isStatic ? CODE_METHOD_STATIC : CODE_METHOD_INSTANCE;
  // Below the class on the stack is the method itself: a closure left by endCompiler(), or the
  // signature string of a foreign method.
  emitShortArg(compiler, instruction, methodSymbol);
}

// Returns the method's symbol and reports a second definition of it. Signatures are compared, not
// names, so foo, foo() and foo(_) can stand side by side, and so can a static and an instance
// method.
static int declareMethod(Compiler* compiler, Signature* signature,
                         const char* name, int length)
{
  int symbol = signatureSymbol(compiler, signature);

  ClassInfo* classInfo = compiler->enclosingClass;
  IntBuffer* methods = classInfo->inStatic
      ? &classInfo->staticMethods : &classInfo->methods;
  for (int i = 0; i < methods->count; i++)
  {
    if (methods->data[i] == symbol)
    {
      const char* staticPrefix = classInfo->inStatic ? "static " : "";
      error(compiler, "Class %s already defines a %smethod '%s'.",
            compiler->enclosingClass->name->value, staticPrefix, name);
      break;
    }
  }

  wrenIntBufferWrite(compiler->parser->vm, methods, symbol);
  return symbol;
}

// Compiles one method definition of a class body. Returns false when there
// is no method where one should be.
static bool method(Compiler* compiler, Variable classVariable)
{
  if (matchAttribute(compiler))
  {
    return method(compiler, classVariable);
  }

  bool isForeign = match(compiler, TOKEN_FOREIGN);
  bool isStatic = match(compiler, TOKEN_STATIC);
  // Set before the body is compiled, since field() refuses instance fields by it and
  // declareMethod() picks the list of known methods by it.
  compiler->enclosingClass->inStatic = isStatic;

  // The token that names the method selects how its signature is parsed: a name, an operator, "["
  // or the word "construct". It is looked up first because nextToken() makes it the previous one.
  SignatureFn signatureFn = rules[compiler->parser->current.type].method;
  nextToken(compiler->parser);

  if (signatureFn == NULL)
  {
    error(compiler, "Expect method definition.");
    return false;
  }

  Signature signature = signatureFromToken(compiler, SIG_GETTER);
  // Points to a local of this function, so it is valid while this method is compiled; the next
  // method replaces it. super_() reads it for a bare super.
  compiler->enclosingClass->signature = &signature;

  Compiler methodCompiler;
  initCompiler(&methodCompiler, compiler->parser, compiler, true);

  // Needs the method's own compiler, as the parameters are declared there. isInitializer can be
  // set only afterwards, when the type is known.
  signatureFn(&methodCompiler, &signature);

  methodCompiler.isInitializer = signature.type == SIG_INITIALIZER;

  if (isStatic && signature.type == SIG_INITIALIZER)
  {
    error(compiler, "A constructor cannot be static.");
  }

  char fullSignature[SIGNATURE_BUFFER];
  int length;
  signatureToString(&signature, fullSignature, &length);

  copyMethodAttributes(compiler, isForeign, isStatic, fullSignature, length);

  int methodSymbol = declareMethod(compiler, &signature, fullSignature, length);

  if (isForeign)
  {
    // The method slot gets the signature; the host binds it at run time.
    emitConstant(compiler, wrenNewStringLength(compiler->parser->vm,
                                               fullSignature, length));

    // A foreign method has no body, so endCompiler() is not called. Without this line the VM would
    // keep pointing to methodCompiler after this function returns.
    compiler->parser->vm->compiler = methodCompiler.parent;
  }
  else
  {
    consume(compiler, TOKEN_LEFT_BRACE, "Expect '{' to begin method body.");
    finishBody(&methodCompiler);
    endCompiler(&methodCompiler, fullSignature, length);
  }

  defineMethod(compiler, classVariable, isStatic, methodSymbol);

  if (signature.type == SIG_INITIALIZER)
  {
    // Same name and parameters under the ordinary signature: "construct new(a)" defines "init
    // new(_)" on the class and "new(_)" on the metaclass. The type is changed after the body,
    // because a bare super in it needs the initializer kind.
    signature.type = SIG_METHOD;
    int constructorSymbol = signatureSymbol(compiler, &signature);

    createConstructor(compiler, &signature, methodSymbol);
    defineMethod(compiler, classVariable, true, constructorSymbol);
  }

  return true;
}

static void classBody(Compiler* compiler, bool isForeign);

// Classes share the depth counter with functions, as both hold temporary roots or C stack while
// nested.
static void classDefinition(Compiler* compiler, bool isForeign)
{
  Parser* parser = compiler->parser;
  if (!enterNesting(compiler, &parser->functionDepth, MAX_FUNCTION_DEPTH))
  {
    return;
  }
  classBody(compiler, isForeign);
  parser->functionDepth--;
}

static void classBody(Compiler* compiler, bool isForeign)
{
  Variable classVariable;
  classVariable.scope = compiler->scopeDepth == -1 ? SCOPE_MODULE : SCOPE_LOCAL;
  // Declared before the superclass and the body, so the methods can refer to their own class by
  // name.
  classVariable.index = declareNamedVariable(compiler);

  Value classNameString = wrenNewStringLength(compiler->parser->vm,
      compiler->parser->previous.start, compiler->parser->previous.length);
  ObjString* className = AS_STRING(classNameString);
  // Held until the end of the class body: declareMethod() uses the name in error messages, and
  // each class nested inside adds another such root.
  wrenPushRoot(compiler->parser->vm, (Obj*)className);

  emitConstant(compiler, classNameString);

  if (match(compiler, TOKEN_IS))
  {
    // Parsed at call level, so the superclass may be a name or a call on one, and the "{" that
    // follows is left for the class body unless it comes right after a method name.
    parsePrecedence(compiler, PREC_CALL);
  }
  else
  {
    loadCoreVariable(compiler, "Object");
  }

  // The number of fields is known once the body is compiled.
  int numFieldsInstruction = -1;
  if (isForeign)
  {
    emitOp(compiler, CODE_FOREIGN_CLASS);
  }
  else
  {
    // Returns the position of the operand byte; 255 is a placeholder that is overwritten further
    // down.
    numFieldsInstruction = emitByteArg(compiler, CODE_CLASS, 255);
  }

  defineVariable(compiler, classVariable.index);

  // Static fields become locals of this scope, captured by the methods.
  pushScope(compiler);

  ClassInfo classInfo;
  classInfo.isForeign = isForeign;
  classInfo.inStatic = false;
  classInfo.signature = NULL;
  classInfo.name = className;
  classInfo.classAttributes = NULL;
  classInfo.methodAttributes = NULL;
  // Every member is set before the struct is hooked to the compiler, because from then on a
  // collection walks its fields and maps.
  wrenSymbolTableInit(&classInfo.fields);
  wrenIntBufferInit(&classInfo.methods);
  wrenIntBufferInit(&classInfo.staticMethods);

  if (compiler->attributes->count > 0)
  {
    classInfo.classAttributes = wrenNewMap(compiler->parser->vm);
    wrenPushRoot(compiler->parser->vm, (Obj*)classInfo.classAttributes);
    // Moves them out of the compiler's own map and empties it, since the same map collects the
    // attributes of the methods next.
    copyAttributes(compiler, classInfo.classAttributes);
    wrenPopRoot(compiler->parser->vm);
  }
  compiler->numAttributes = 0;

  compiler->enclosingClass = &classInfo;

  consume(compiler, TOKEN_LEFT_BRACE, "Expect '{' after class declaration.");
  matchLine(compiler);

  while (!match(compiler, TOKEN_RIGHT_BRACE))
  {
    // Stops at the first thing that is no method, as there is no telling where the next one would
    // start.
    if (!method(compiler, classVariable)) break;

    // The last definition needs no newline.
    if (match(compiler, TOKEN_RIGHT_BRACE)) break;

    consumeLine(compiler, "Expect newline after definition in class.");
  }

  if (classInfo.classAttributes != NULL || classInfo.methodAttributes != NULL)
  {
    // Emitted after the methods because their attributes are known only then. The class is loaded
    // again and CODE_END_CLASS attaches the object to it.
    emitClassAttributes(compiler, &classInfo);
    loadVariable(compiler, classVariable);
    emitOp(compiler, CODE_END_CLASS);
  }

  if (!isForeign)
  {
    // Counts this class's own fields only. It fits in a byte as long as field() has reported no
    // error, and after an error the code is not used.
    compiler->fn->code.data[numFieldsInstruction] =
        (uint8_t)classInfo.fields.count;
  }

  wrenSymbolTableClear(compiler->parser->vm, &classInfo.fields);
  wrenIntBufferClear(compiler->parser->vm, &classInfo.methods);
  wrenIntBufferClear(compiler->parser->vm, &classInfo.staticMethods);
  // Has to happen before this function returns, since classInfo is a local that wrenMarkCompiler()
  // would otherwise still visit. popScope() then removes the static fields from the stack.
  compiler->enclosingClass = NULL;
  popScope(compiler);

  wrenPopRoot(compiler->parser->vm);
}

// Compiles "import "m"" with an optional "for A, B as C". Each imported name becomes an ordinary
// variable of the current scope, so an import inside a function makes locals.
static void import(Compiler* compiler)
{
  ignoreNewlines(compiler);
  consume(compiler, TOKEN_STRING, "Expect a string after 'import'.");
  int moduleConstant = addConstant(compiler, compiler->parser->previous.value);

  emitShortArg(compiler, CODE_IMPORT_MODULE, moduleConstant);

  // Drop the result of running the module body.
  emitOp(compiler, CODE_POP);

  if (!match(compiler, TOKEN_FOR)) return;

  do
  {
    ignoreNewlines(compiler);

    consume(compiler, TOKEN_NAME, "Expect variable name.");

    // A copy and not a pointer, since match() below shifts the tokens and the name may still be
    // needed for the declaration.
    Token sourceVariableToken = compiler->parser->previous;

    int sourceVariableConstant = addConstant(compiler,
        wrenNewStringLength(compiler->parser->vm,
                            sourceVariableToken.start,
                            sourceVariableToken.length));

    int slot = -1;
    if (match(compiler, TOKEN_AS))
    {
      // import "module" for Source as Dest
      slot = declareNamedVariable(compiler);
    }
    else
    {
      slot = declareVariable(compiler, &sourceVariableToken);
    }

    // The operand names the variable but not its module, so the instruction has to refer to the
    // module imported last.
    emitShortArg(compiler, CODE_IMPORT_VARIABLE, sourceVariableConstant);

    defineVariable(compiler, slot);
  } while (match(compiler, TOKEN_COMMA));
}

static void variableDefinition(Compiler* compiler)
{
  // Declared after its initializer: a variable is not in scope in it.
  consume(compiler, TOKEN_NAME, "Expect variable name.");
  Token nameToken = compiler->parser->previous;

  if (match(compiler, TOKEN_EQ))
  {
    ignoreNewlines(compiler);
    expression(compiler);
  }
  else
  {
    null(compiler, false);
  }

  // The value is on top of the stack at this point, which is the slot a new local gets. Declaring
  // it here lets "var a = a" in an inner scope read the outer a.
  int symbol = declareVariable(compiler, &nameToken);
  defineVariable(compiler, symbol);
}

// What may stand at the top of a file or on its own line in a block: a class, an import, a
// variable or any statement. The branch of an if or loop takes a statement only, so a declaration
// there needs a block.
static void definition(Compiler* compiler)
{
  if (matchAttribute(compiler))
  {
    // Attributes add up in the compiler until the definition after them takes them.
    definition(compiler);
    return;
  }

  if (match(compiler, TOKEN_CLASS))
  {
    classDefinition(compiler, false);
    return;
  }
  else if (match(compiler, TOKEN_FOREIGN))
  {
    consume(compiler, TOKEN_CLASS, "Expect 'class' after 'foreign'.");
    classDefinition(compiler, true);
    return;
  }

  disallowAttributes(compiler);

  if (match(compiler, TOKEN_IMPORT))
  {
    import(compiler);
  }
  else if (match(compiler, TOKEN_VAR))
  {
    variableDefinition(compiler);
  }
  else
  {
    statement(compiler);
  }
}

// Compiles source into module and returns its body as a function, or NULL after an error. With
// isExpression the function returns the value of one expression. The result is no longer held by a
// compiler, so the caller has to keep it reachable before it allocates again.
ObjFn* wrenCompile(WrenVM* vm, ObjModule* module, const char* source,
                   bool isExpression, bool printErrors, bool redeclareExisting)
{
  // Skip a UTF-8 byte order mark.
  if (strncmp(source, "\xEF\xBB\xBF", 3) == 0) source += 3;

  Parser parser;
  parser.vm = vm;
  parser.module = module;
  parser.source = source;

  parser.tokenStart = source;
  parser.currentChar = source;
  parser.currentLine = 1;
  parser.numParens = 0;

  // The three tokens must be valid before initCompiler(), which allocates and so may have the
  // collector read their values. The error type keeps error() quiet for a token that was never
  // read.
  Token empty = { TOKEN_ERROR, source, 0, 0, NULL_VAL };
  parser.next = empty;
  parser.current = empty;
  parser.previous = empty;

  parser.printErrors = printErrors;
  parser.hasError = false;

  // Taken before compiling: variables below this index belong to earlier sources, those from it on
  // are added by this one.
  int numExistingVariables = module->variables.count;
  parser.numExistingVariables = numExistingVariables;
  parser.redeclareExisting = redeclareExisting;
  parser.depth = 0;
  parser.functionDepth = 0;

  // The compiler exists before the first tokens so that their literal values
  // are reachable by the collector.
  Compiler compiler;
  initCompiler(&compiler, &parser, NULL, false);

  // Twice, to fill both current and next.
  nextToken(&parser);
  nextToken(&parser);

  ignoreNewlines(&compiler);

  if (isExpression)
  {
    expression(&compiler);
    consume(&compiler, TOKEN_EOF, "Expect end of expression.");
  }
  else
  {
    while (!match(&compiler, TOKEN_EOF))
    {
      definition(&compiler);

      // No newline: only the end of the file may follow.
      if (!matchLine(&compiler))
      {
        consume(&compiler, TOKEN_EOF, "Expect end of file.");
        break;
      }
    }

    // Leaves the value that CODE_RETURN returns, so no null is pushed here. In expression mode the
    // expression itself is that value.
    emitOp(&compiler, CODE_END_MODULE);
  }

  emitOp(&compiler, CODE_RETURN);

  // Module variables used but never defined still hold the line of their
  // first use.
  for (int i = numExistingVariables; i < parser.module->variables.count; i++)
  {
    // A definition in this source stores null at compile time, so a number still here is the line
    // number that name() left behind.
    if (IS_NUM(parser.module->variables.data[i]))
    {
      // The previous token is replaced so that error() names the variable and the line where it
      // was first used. Parsing is over, so nothing else needs the old one.
      parser.previous.type = TOKEN_NAME;
      parser.previous.start = parser.module->variableNames.data[i]->value;
      parser.previous.length = parser.module->variableNames.data[i]->length;
      parser.previous.line = (int)AS_NUM(parser.module->variables.data[i]);
      error(&compiler, "Variable is used but not defined.");
    }
  }

  return endCompiler(&compiler, "(script)", 8);
}

// Adapts a method's code to the class it is bound to: shifts its field numbers and fills in the
// superclass for super calls. With 2 inherited fields, field 0 becomes 2. It changes the code in
// place, so a second run over the same function would shift the fields twice.
void wrenBindMethodCode(ObjClass* classObj, ObjFn* fn, int fieldShift)
{
  int ip = 0;
  for (;;)
  {
    Code instruction = (Code)fn->code.data[ip];
    switch (instruction)
    {
      case CODE_LOAD_FIELD:
      case CODE_STORE_FIELD:
      case CODE_LOAD_FIELD_THIS:
      case CODE_STORE_FIELD_THIS:
        // Past the inherited fields. The total was checked when the class
        // was made.
        fn->code.data[ip + 1] = (uint8_t)(fn->code.data[ip + 1] + fieldShift);
        break;

      case CODE_SUPER_0:
      case CODE_SUPER_1:
      case CODE_SUPER_2:
      case CODE_SUPER_3:
      case CODE_SUPER_4:
      case CODE_SUPER_5:
      case CODE_SUPER_6:
      case CODE_SUPER_7:
      case CODE_SUPER_8:
      case CODE_SUPER_9:
      case CODE_SUPER_10:
      case CODE_SUPER_11:
      case CODE_SUPER_12:
      case CODE_SUPER_13:
      case CODE_SUPER_14:
      case CODE_SUPER_15:
      case CODE_SUPER_16:
      {
        // The first two operand bytes are the method symbol, the next two the constant slot that
        // callSignature() reserved.
        int constant = (fn->code.data[ip + 3] << 8) | fn->code.data[ip + 4];
        fn->constants.data[constant] = OBJ_VAL(classObj->superclass);
        break;
      }

      case CODE_CLOSURE:
      {
        int constant = (fn->code.data[ip + 1] << 8) | fn->code.data[ip + 2];
        // Functions created inside the method use fields and super as well, through the captured
        // receiver, so their code needs the same treatment.
        wrenBindMethodCode(classObj, AS_FN(fn->constants.data[constant]),
                           fieldShift);
        break;
      }

      case CODE_END:
        // endCompiler() ends every function with this instruction, and the break placeholders with
        // the same value were replaced by endLoop(), so the first one met at an instruction
        // boundary is the end.
        return;

      default:
        break;
    }
    ip += 1 + getByteCountForArguments(fn->code.data, fn->constants.data, ip);
  }
}

// The superclass the super calls of fn (or of the functions it creates) were
// bound to, or NULL when it makes none.
ObjClass* wrenBoundSuperclass(ObjFn* fn)
{
  int ip = 0;
  for (;;)
  {
    Code instruction = (Code)fn->code.data[ip];
    if (instruction >= CODE_SUPER_0 && instruction <= CODE_SUPER_16)
    {
      int constant = (fn->code.data[ip + 3] << 8) | fn->code.data[ip + 4];
      Value superclass = fn->constants.data[constant];
      // A slot that has not been bound yet still holds null and is passed over.
      if (IS_CLASS(superclass)) return AS_CLASS(superclass);
    }
    else if (instruction == CODE_CLOSURE)
    {
      int constant = (fn->code.data[ip + 1] << 8) | fn->code.data[ip + 2];
      // The super call may sit in a block argument, so nested functions are searched before going
      // on.
      ObjClass* nested = wrenBoundSuperclass(AS_FN(fn->constants.data[constant]));
      if (nested != NULL) return nested;
    }
    else if (instruction == CODE_END)
    {
      return NULL;
    }
    ip += 1 + getByteCountForArguments(fn->code.data, fn->constants.data, ip);
  }
}

// Called during a collection to mark what the running compile still needs. The tokens are shared
// by the whole chain and marked once: their string literals may not have reached a constant table
// yet.
void wrenMarkCompiler(WrenVM* vm, Compiler* compiler)
{
  wrenGrayValue(vm, compiler->parser->current.value);
  wrenGrayValue(vm, compiler->parser->previous.value);
  wrenGrayValue(vm, compiler->parser->next.value);

  // The VM knows only the innermost compiler.
  do
  {
    // fn and constants may still be NULL here, as initCompiler() clears them before its first
    // allocation and constants is made on first use.
    wrenGrayObj(vm, (Obj*)compiler->fn);
    wrenGrayObj(vm, (Obj*)compiler->constants);
    wrenGrayObj(vm, (Obj*)compiler->attributes);

    if (compiler->enclosingClass != NULL)
    {
      // Only names and attributes are heap objects here; the method lists hold plain symbols and
      // need no marking.
      wrenBlackenSymbolTable(vm, &compiler->enclosingClass->fields);
      wrenGrayObj(vm, (Obj*)compiler->enclosingClass->name);
      wrenGrayObj(vm, (Obj*)compiler->enclosingClass->methodAttributes);
      wrenGrayObj(vm, (Obj*)compiler->enclosingClass->classAttributes);
    }

    compiler = compiler->parent;
  }
  while (compiler != NULL);
}
