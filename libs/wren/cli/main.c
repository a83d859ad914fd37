// wren_run FILE: runs a Wren script the way the reference command line does.

#include <stdio.h>
#include <stdlib.h>

#include "wren.h"
#include "wren_cli_modules.h"

// Exit codes of the BSD sysexits convention.
#define EXIT_USAGE 64
#define EXIT_COMPILE_ERROR 65
#define EXIT_NO_INPUT 66
#define EXIT_RUNTIME_ERROR 70

static void writeFn(WrenVM* vm, const char* text)
{
  (void)vm;
  fputs(text, stdout);
}

static void errorFn(WrenVM* vm, WrenErrorType type, const char* module,
                    int line, const char* message)
{
  (void)vm;
  char buffer[4096];
  wrenCliFormatError(buffer, sizeof(buffer), type, module, line, message);
  fflush(stdout);
  fputs(buffer, stderr);
}

static WrenLoadModuleResult loadModule(WrenVM* vm, const char* name)
{
  (void)vm;
  return wrenCliLoadModuleFrom(NULL, name);
}

int main(int argc, const char* argv[])
{
  if (argc != 2)
  {
    fprintf(stderr, "Usage: wren_run FILE\n");
    return EXIT_USAGE;
  }

  const char* path = argv[1];
  char* source = wrenCliReadFile(path);
  if (source == NULL)
  {
    fprintf(stderr, "Could not find file \"%s\".\n", path);
    return EXIT_NO_INPUT;
  }

  // The module is named by the path, less its extension ("./" before a plain
  // relative path).
  char* module = wrenCliModuleName(path);
  if (module == NULL)
  {
    free(source);
    return EXIT_NO_INPUT;
  }

  WrenConfiguration config;
  wrenInitConfiguration(&config);
  config.writeFn = writeFn;
  config.errorFn = errorFn;
  config.resolveModuleFn = wrenCliResolveModule;
  config.loadModuleFn = loadModule;

  WrenVM* vm = wrenNewVM(&config);
  WrenInterpretResult result = wrenInterpret(vm, module, source);
  wrenFreeVM(vm);

  free(module);
  free(source);
  fflush(stdout);

  switch (result)
  {
    case WREN_RESULT_COMPILE_ERROR: return EXIT_COMPILE_ERROR;
    case WREN_RESULT_RUNTIME_ERROR: return EXIT_RUNTIME_ERROR;
    case WREN_RESULT_SUCCESS: return 0;
  }
  return 0;
}
