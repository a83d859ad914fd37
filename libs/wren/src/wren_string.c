#include <string.h>

#include "wren_string.h"
#include "wren_vm.h"

// Room the code points of a range may take: the length each of its bytes
// announces (continuation bytes none).
static uint32_t rangeCapacity(const ObjString* source, int start,
                              uint32_t count, int step)
{
  const uint8_t* from = (const uint8_t*)source->value;
  uint32_t length = 0;
  for (uint32_t i = 0; i < count; i++)
  {
    length += (uint32_t)wrenUtf8DecodeNumBytes(from[start + (int)i * step]);
  }
  return length;
}

// Writes the code points of a range to `to`; answers the bytes written, at
// most rangeCapacity(). A malformed or overlong sequence writes less than it
// announced, so the length written is the one that counts.
static uint32_t copyRange(const ObjString* source, int start, uint32_t count,
                          int step, uint8_t* to)
{
  const uint8_t* from = (const uint8_t*)source->value;
  uint8_t* begin = to;
  for (uint32_t i = 0; i < count; i++)
  {
    int index = start + (int)i * step;
    if (from[index] < 0x80)
    {
      *to++ = from[index];
      continue;
    }
    int codePoint = wrenUtf8Decode(from + index, source->length - (uint32_t)index);
    if (codePoint != -1) to += wrenUtf8Encode(codePoint, to);
  }
  return (uint32_t)(to - begin);
}

// Ends a string filled with fewer bytes than it was made for.
static Value finishString(ObjString* string, uint32_t length)
{
  string->length = length;
  string->value[length] = '\0';
  wrenStringFinish(string);
  return OBJ_VAL(string);
}

Value wrenNewStringFromRange(WrenVM* vm, ObjString* source, int start,
                             uint32_t count, int step)
{
  ObjString* result = wrenNewStringUnfilled(vm, rangeCapacity(source, start, count, step));
  return finishString(result, copyRange(source, start, count, step, (uint8_t*)result->value));
}

uint32_t wrenStringFind(ObjString* haystack, ObjString* needle, uint32_t start)
{
  // Edge case: An empty needle is always found.
  if (needle->length == 0) return start;

  // If the needle goes past the haystack it won't be found.
  if (start + needle->length > haystack->length) return UINT32_MAX;

  // If the startIndex is too far it also won't be found.
  if (start >= haystack->length) return UINT32_MAX;

  uint32_t needleEnd = needle->length - 1;
  uint8_t lastChar = (uint8_t)needle->value[needleEnd];
  uint32_t range = haystack->length - needle->length;

  // A short needle: looking for its first byte costs less than building the
  // table of shifts.
  if (needle->length <= 8)
  {
    const char* at = haystack->value + start;
    const char* last = haystack->value + range;
    while (at <= last)
    {
      at = (const char*)memchr(at, needle->value[0], (size_t)(last - at) + 1);
      if (at == NULL) return UINT32_MAX;
      if ((uint8_t)at[needleEnd] == lastChar &&
          memcmp(at, needle->value, needleEnd) == 0)
      {
        return (uint32_t)(at - haystack->value);
      }
      at++;
    }
    return UINT32_MAX;
  }

  // How far to shift the needle for each byte of the haystack.
  uint32_t shift[UINT8_MAX + 1];

  for (uint32_t index = 0; index < UINT8_MAX + 1; index++)
  {
    shift[index] = needle->length;
  }

  for (uint32_t index = 0; index < needleEnd; index++)
  {
    uint8_t c = (uint8_t)needle->value[index];
    shift[c] = needleEnd - index;
  }

  for (uint32_t index = start; index <= range; )
  {
    uint8_t c = (uint8_t)haystack->value[index + needleEnd];
    if (lastChar == c &&
        memcmp(haystack->value + index, needle->value, needleEnd) == 0)
    {
      return index;
    }

    index += shift[c];
  }

  return UINT32_MAX;
}

// Appends a piece to the list, which is rooted; the piece is until it is in.
static void addPiece(WrenVM* vm, ObjList* list, Value piece)
{
  wrenPushRoot(vm, AS_OBJ(piece));
  wrenValueBufferWrite(vm, &list->elements, piece);
  wrenPopRoot(vm);
}

ObjList* wrenStringSplit(WrenVM* vm, ObjString* string, ObjString* delimiter)
{
  ObjList* result = wrenNewList(vm, 0);
  wrenPushRoot(vm, (Obj*)result);

  uint32_t last = 0;
  uint32_t index;
  while (last < string->length &&
         (index = wrenStringFind(string, delimiter, last)) != UINT32_MAX)
  {
    addPiece(vm, result, wrenNewStringFromRange(vm, string, (int)last, index - last, 1));
    last = index + delimiter->length;
  }

  uint32_t rest = last < string->length ? string->length - last : 0;
  addPiece(vm, result, wrenNewStringFromRange(vm, string, (int)last, rest, 1));

  wrenPopRoot(vm);
  return result;
}

Value wrenStringReplace(WrenVM* vm, ObjString* string, ObjString* from,
                        ObjString* to)
{
  // Measured first, then written into one string.
  uint32_t capacity = 0;
  uint32_t last = 0;
  uint32_t index;
  while (last < string->length &&
         (index = wrenStringFind(string, from, last)) != UINT32_MAX)
  {
    capacity += rangeCapacity(string, (int)last, index - last, 1) + to->length;
    last = index + from->length;
  }
  if (last < string->length)
  {
    capacity += rangeCapacity(string, (int)last, string->length - last, 1);
  }

  ObjString* result = wrenNewStringUnfilled(vm, capacity);
  uint8_t* out = (uint8_t*)result->value;
  uint32_t length = 0;
  last = 0;
  while (last < string->length &&
         (index = wrenStringFind(string, from, last)) != UINT32_MAX)
  {
    length += copyRange(string, (int)last, index - last, 1, out + length);
    memcpy(out + length, to->value, to->length);
    length += to->length;
    last = index + from->length;
  }
  if (last < string->length)
  {
    length += copyRange(string, (int)last, string->length - last, 1, out + length);
  }

  return finishString(result, length);
}

// The text of a value as a join writes it, or NULL for one whose toString
// Wren has to call. number is room for a number's digits.
static const char* joinPiece(Value value, char* number, size_t* length)
{
  if (IS_STRING(value))
  {
    *length = AS_STRING(value)->length;
    return AS_STRING(value)->value;
  }
  if (IS_NUM(value))
  {
    *length = (size_t)wrenFormatNum(AS_NUM(value), number);
    return number;
  }
  if (IS_NULL(value)) { *length = 4; return "null"; }
  if (IS_BOOL(value))
  {
    *length = AS_BOOL(value) ? 4 : 5;
    return AS_BOOL(value) ? "true" : "false";
  }
  return NULL;
}

Value wrenJoinValues(WrenVM* vm, const Value* values, int count,
                     const ObjString* sep)
{
  uint32_t sepLength = sep == NULL ? 0 : sep->length;

  // Measured first, so the result is one allocation written in place.
  char number[WREN_NUM_BUFFER];
  size_t length = 0;
  for (int i = 0; i < count; i++)
  {
    size_t pieceLength;
    if (joinPiece(values[i], number, &pieceLength) == NULL) return UNDEFINED_VAL;
    length += pieceLength;
    if (i > 0) length += sepLength;
  }

  ObjString* result = wrenNewStringUnfilled(vm, length);
  char* to = result->value;
  for (int i = 0; i < count; i++)
  {
    if (i > 0 && sepLength > 0)
    {
      memcpy(to, sep->value, sepLength);
      to += sepLength;
    }

    // Every piece was measured above: none is missing now.
    size_t pieceLength = 0;
    const char* text = joinPiece(values[i], number, &pieceLength);
    memcpy(to, text, pieceLength);
    to += pieceLength;
  }

  wrenStringFinish(result);
  return OBJ_VAL(result);
}
