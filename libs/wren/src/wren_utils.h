#ifndef wren_utils_h
#define wren_utils_h

#include "wren.h"
#include "wren_common.h"

typedef struct sObjString ObjString;

// A growable array of one element type, with functions to clear, fill and
// append.
#define DECLARE_BUFFER(name, type) \
    typedef struct \
    { \
      type* data; \
      int count; \
      int capacity; \
    } name##Buffer; \
    void wren##name##BufferInit(name##Buffer* buffer); \
    void wren##name##BufferClear(WrenVM* vm, name##Buffer* buffer); \
    void wren##name##BufferFill(WrenVM* vm, name##Buffer* buffer, type data, \
                                int count); \
    void wren##name##BufferWrite(WrenVM* vm, name##Buffer* buffer, type data)

#define DEFINE_BUFFER(name, type) \
    void wren##name##BufferInit(name##Buffer* buffer) \
    { \
      buffer->data = NULL; \
      buffer->capacity = 0; \
      buffer->count = 0; \
    } \
    \
    void wren##name##BufferClear(WrenVM* vm, name##Buffer* buffer) \
    { \
      wrenReallocate(vm, buffer->data, 0, 0); \
      wren##name##BufferInit(buffer); \
    } \
    \
    void wren##name##BufferFill(WrenVM* vm, name##Buffer* buffer, type data, \
                                int count) \
    { \
      if (buffer->capacity < buffer->count + count) \
      { \
        int capacity = wrenPowerOf2Ceil(buffer->count + count); \
        buffer->data = (type*)wrenReallocate(vm, buffer->data, \
            buffer->capacity * sizeof(type), capacity * sizeof(type)); \
        buffer->capacity = capacity; \
      } \
      \
      for (int i = 0; i < count; i++) \
      { \
        buffer->data[buffer->count++] = data; \
      } \
    } \
    \
    void wren##name##BufferWrite(WrenVM* vm, name##Buffer* buffer, type data) \
    { \
      wren##name##BufferFill(vm, buffer, data, 1); \
    }

DECLARE_BUFFER(Byte, uint8_t);
DECLARE_BUFFER(Int, int);
DECLARE_BUFFER(String, ObjString*);

typedef StringBuffer SymbolTable;

void* wrenReallocate(WrenVM* vm, void* memory, size_t oldSize, size_t newSize);

void wrenSymbolTableInit(SymbolTable* symbols);
void wrenSymbolTableClear(WrenVM* vm, SymbolTable* symbols);
// Adds name to the table and returns its symbol.
int wrenSymbolTableAdd(WrenVM* vm, SymbolTable* symbols, const char* name,
                       size_t length);
// Returns the symbol of name, adding it first when missing.
int wrenSymbolTableEnsure(WrenVM* vm, SymbolTable* symbols, const char* name,
                          size_t length);
// Returns the symbol of name, or -1.
int wrenSymbolTableFind(const SymbolTable* symbols, const char* name,
                        size_t length);
void wrenBlackenSymbolTable(WrenVM* vm, SymbolTable* symbolTable);

// Bytes needed to encode value in UTF-8; 0 when it is no code point.
int wrenUtf8EncodeNumBytes(int value);
// Writes value as UTF-8 at bytes; returns the number of bytes written.
int wrenUtf8Encode(int value, uint8_t* bytes);
// Decodes the code point at bytes, or -1 when the bytes are not valid UTF-8.
int wrenUtf8Decode(const uint8_t* bytes, uint32_t length);
// Bytes of the UTF-8 sequence that starts with byte, 0 for a continuation.
int wrenUtf8DecodeNumBytes(uint8_t byte);

int wrenPowerOf2Ceil(int n);

// Checks that index is an integer within [0, count) (negative counts back
// from the end). Returns the index or UINT32_MAX.
uint32_t wrenValidateIndex(uint32_t count, int64_t value);

#endif
