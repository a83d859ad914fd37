// Supplies a command-line Wren host with file reading, module naming, import resolution, module
// loading and error text. A script path is first turned into a module name without its extension.
// Relative imports are then joined to the directory of the importing module's name, and the loader
// turns a resolved name back into a path by adding the extension. Naming and resolving share one
// path normalizer, so a module reached by different relative routes gets one name. Functions
// returning strings hand over heap blocks, with NULL for failure.
#define _POSIX_C_SOURCE 200809L

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "wren_cli_modules.h"

// Returns the whole file as a NUL-terminated heap string that the caller frees, or NULL if it
// cannot be opened, measured or given memory. An empty file gives an empty string, not NULL.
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
  // Terminates after the bytes actually read, so a short read leaves no uninitialized tail in the
  // string.
  buffer[bytesRead] = '\0';

  fclose(file);
  return buffer;
}

// Removes "." segments and folds ".." into the segment before it, in place.
// ".." that cannot be folded stay at the front, an absolute path keeps its
// root, and a leading "./" stays: it tells a relative name from a plain one.
static void normalizePath(char* path)
{
  size_t length = strlen(path);
  if (length == 0) return;
  // A component takes at least one character, so length + 1 entries are enough. If an allocation
  // fails, the path stays as it was.
  const char** starts = (const char**)malloc(sizeof(char*) * (length + 1));
  size_t* lengths = (size_t*)malloc(sizeof(size_t) * (length + 1));
  char* result = (char*)malloc(length * 3 + 3);
  if (starts == NULL || lengths == NULL || result == NULL)
  {
    free(starts);
    free(lengths);
    free(result);
    return;
  }

  int numComponents = 0;
  int leadingDoubles = 0;
  const char* at = path;
  while (*at != '\0')
  {
    while (*at == '/') at++;
    if (*at == '\0') break;

    const char* end = at;
    while (*end != '\0' && *end != '/') end++;
    size_t componentLength = (size_t)(end - at);

    if (componentLength == 1 && at[0] == '.')
    {
      // Nothing to add.
    }
    else if (componentLength == 2 && at[0] == '.' && at[1] == '.')
    {
      // Drops the last kept segment: "a/b/../c" stores a and b, discards b, then stores c, giving
      // "a/c".
      if (numComponents > 0)
      {
        numComponents--;
      }
      else
      {
        leadingDoubles++;
      }
    }
    else
    {
      // The entries point into path itself, which is why the output is built in a separate buffer
      // and copied back at the end.
      starts[numComponents] = at;
      lengths[numComponents] = componentLength;
      numComponents++;
    }
    at = end;
  }

  size_t out = 0;
  bool needsSeparator = false;
  // An absolute path ignores unfolded "..", as nothing lies above the root: "/../a" becomes "/a".
  if (path[0] == '/')
  {
    result[out++] = '/';
  }
  else if (leadingDoubles > 0)
  {
    for (int i = 0; i < leadingDoubles; i++)
    {
      if (needsSeparator) result[out++] = '/';
      result[out++] = '.';
      result[out++] = '.';
      needsSeparator = true;
    }
  }
  else if (path[0] == '.' && path[1] == '/')
  {
    result[out++] = '.';
    needsSeparator = true;
  }

  for (int i = 0; i < numComponents; i++)
  {
    if (needsSeparator) result[out++] = '/';
    memcpy(result + out, starts[i], lengths[i]);
    out += lengths[i];
    needsSeparator = true;
  }

  // A path that folds away entirely, such as "a/..", becomes "." instead of an empty string.
  if (out == 0) result[out++] = '.';
  result[out] = '\0';

  // Never longer than the path.
  if (out <= length) memcpy(path, result, out + 1);

  free(starts);
  free(lengths);
  free(result);
}

static bool isRelativeImport(const char* name)
{
  return strncmp(name, "./", 2) == 0 || strncmp(name, "../", 3) == 0;
}

// From importer "./dir/main", "../util" is joined as "./dir/../util" and normalized to "./util".
// Other names are logical and come back unchanged, but still as a fresh heap copy, so ownership is
// the same on both branches.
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

// Releases the source once the VM has finished with it; the loader must not free it earlier.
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
  // One byte for a possible slash and six for ".wren" with its terminator: root "lib" and name "a"
  // need 3 + 1 + 1 + 6 = 11.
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
      // Runtime errors carry no location here; it comes from the stack trace entries, whose
      // message is the function name.
      snprintf(buffer, size, "%s\n", message);
      break;

    case WREN_ERROR_STACK_TRACE:
      snprintf(buffer, size, "[%s line %d] in %s\n", module, line, message);
      break;
  }
}

char* wrenCliModuleName(const char* path)
{
  // A plain relative path gets "./", so that its name is not taken for a
  // logical import and its relative imports resolve to names of the same form.
  size_t pathLength = strlen(path);
  bool plain = path[0] != '/' && !isRelativeImport(path);
  size_t prefix = plain ? 2 : 0;
  char* module = (char*)malloc(prefix + pathLength + 1);
  if (module == NULL) return NULL;
  memcpy(module, "./", prefix);
  memcpy(module + prefix, path, pathLength + 1);

  size_t length = prefix + pathLength;
  // The length test keeps a file called just ".wren" from losing its whole name.
  // "scripts/main.wren" becomes "./scripts/main".
  if (pathLength > 5 && strcmp(module + length - 5, ".wren") == 0)
  {
    module[length - 5] = '\0';
  }
  normalizePath(module);
  return module;
}
