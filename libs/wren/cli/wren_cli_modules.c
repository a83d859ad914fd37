#define _POSIX_C_SOURCE 200809L

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wren_cli_modules.h"

char* wrenCliReadFile(const char* path)
{
  FILE* file = fopen(path, "rb");
  if (file == NULL) return NULL;

  if (fseek(file, 0L, SEEK_END) != 0)
  {
    fclose(file);
    return NULL;
  }
  long size = ftell(file);
  if (size < 0)
  {
    fclose(file);
    return NULL;
  }
  rewind(file);

  char* buffer = (char*)malloc((size_t)size + 1);
  if (buffer == NULL)
  {
    fclose(file);
    return NULL;
  }

  size_t bytesRead = fread(buffer, 1, (size_t)size, file);
  buffer[bytesRead] = '\0';

  fclose(file);
  return buffer;
}

// Removes "." segments and folds ".." into the segment before it, in place.
static void normalizePath(char* path)
{
  size_t length = strlen(path);
  char* out = (char*)malloc(length + 1);
  if (out == NULL) return;

  bool absolute = path[0] == '/';
  // Start offsets of the segments written to out.
  size_t* starts = (size_t*)malloc(sizeof(size_t) * (length + 1));
  if (starts == NULL)
  {
    free(out);
    return;
  }
  int numSegments = 0;
  // Leading ".." segments of a relative path that cannot be folded.
  int numParents = 0;
  size_t outLength = 0;
  if (absolute) out[outLength++] = '/';

  const char* segment = path;
  while (*segment != '\0')
  {
    while (*segment == '/') segment++;
    if (*segment == '\0') break;

    const char* end = segment;
    while (*end != '\0' && *end != '/') end++;
    size_t segmentLength = (size_t)(end - segment);

    if (segmentLength == 1 && segment[0] == '.')
    {
      // Nothing to add.
    }
    else if (segmentLength == 2 && segment[0] == '.' && segment[1] == '.' &&
             numSegments > numParents)
    {
      numSegments--;
      outLength = starts[numSegments];
      if (outLength > 0 && out[outLength - 1] == '/' &&
          !(absolute && outLength == 1))
      {
        outLength--;
      }
    }
    else if (segmentLength == 2 && segment[0] == '.' && segment[1] == '.' &&
             absolute)
    {
      // Above the root is the root.
    }
    else
    {
      if (outLength > 0 && out[outLength - 1] != '/') out[outLength++] = '/';
      starts[numSegments++] = outLength;
      if (segmentLength == 2 && segment[0] == '.' && segment[1] == '.')
      {
        numParents++;
      }
      memcpy(out + outLength, segment, segmentLength);
      outLength += segmentLength;
    }

    segment = end;
  }

  if (outLength == 0) out[outLength++] = '.';
  out[outLength] = '\0';
  memcpy(path, out, outLength + 1);
  free(starts);
  free(out);
}

static bool isRelativeImport(const char* name)
{
  return strncmp(name, "./", 2) == 0 || strncmp(name, "../", 3) == 0;
}

const char* wrenCliResolveModule(WrenVM* vm, const char* importer,
                                 const char* name)
{
  (void)vm;
  size_t nameLength = strlen(name);

  if (!isRelativeImport(name))
  {
    char* copy = (char*)malloc(nameLength + 1);
    if (copy == NULL) return NULL;
    memcpy(copy, name, nameLength + 1);
    return copy;
  }

  // Relative to the directory of the importing module.
  const char* lastSlash = strrchr(importer, '/');
  size_t dirLength = lastSlash == NULL ? 0 : (size_t)(lastSlash - importer);

  char* resolved = (char*)malloc(dirLength + 1 + nameLength + 1);
  if (resolved == NULL) return NULL;
  memcpy(resolved, importer, dirLength);
  size_t length = dirLength;
  if (dirLength > 0) resolved[length++] = '/';
  memcpy(resolved + length, name, nameLength + 1);

  normalizePath(resolved);
  return resolved;
}

static void loadModuleComplete(WrenVM* vm, const char* name,
                               WrenLoadModuleResult result)
{
  (void)vm;
  (void)name;
  free((void*)result.source);
}

WrenLoadModuleResult wrenCliLoadModuleFrom(const char* root, const char* name)
{
  WrenLoadModuleResult result = { NULL, NULL, NULL };
  if (root == NULL) root = "";

  size_t rootLength = strlen(root);
  size_t length = strlen(name);
  char* path = (char*)malloc(rootLength + 1 + length + 6);
  if (path == NULL) return result;
  size_t at = 0;
  if (rootLength > 0)
  {
    memcpy(path, root, rootLength);
    at = rootLength;
    if (root[rootLength - 1] != '/') path[at++] = '/';
  }
  memcpy(path + at, name, length);
  memcpy(path + at + length, ".wren", 6);

  result.source = wrenCliReadFile(path);
  free(path);
  if (result.source != NULL) result.onComplete = loadModuleComplete;
  return result;
}

void wrenCliFormatError(char* buffer, size_t size, WrenErrorType type,
                        const char* module, int line, const char* message)
{
  switch (type)
  {
    case WREN_ERROR_COMPILE:
      snprintf(buffer, size, "[%s line %d] %s\n", module, line, message);
      break;

    case WREN_ERROR_RUNTIME:
      snprintf(buffer, size, "%s\n", message);
      break;

    case WREN_ERROR_STACK_TRACE:
      snprintf(buffer, size, "[%s line %d] in %s\n", module, line, message);
      break;
  }
}

char* wrenCliModuleName(const char* path)
{
  size_t pathLength = strlen(path);
  char* module = (char*)malloc(pathLength + 1);
  if (module == NULL) return NULL;
  memcpy(module, path, pathLength + 1);
  if (pathLength > 5 && strcmp(module + pathLength - 5, ".wren") == 0)
  {
    module[pathLength - 5] = '\0';
  }
  return module;
}
