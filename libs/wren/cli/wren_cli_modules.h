#ifndef wren_cli_modules_h
#define wren_cli_modules_h

#include <stddef.h>

#include "wren.h"

// The module policy of the command line runner, shared with whoever wants to
// run scripts the same way.
//
// An import starting with "./" or "../" is joined to the directory of the
// importing module and normalised; any other name is used as it is. A module's
// source is the file named by the module plus ".wren".

#ifdef __cplusplus
extern "C" {
#endif

// A resolveModuleFn. The result is allocated with malloc(), as a VM with the
// default allocator frees it.
const char* wrenCliResolveModule(WrenVM* vm, const char* importer,
                                 const char* name);

// Loads name + ".wren" below root ("" or NULL for the working directory).
// The result's onComplete frees the source.
WrenLoadModuleResult wrenCliLoadModuleFrom(const char* root, const char* name);

// Reads a whole file into a malloc()ed, terminated buffer, or NULL.
char* wrenCliReadFile(const char* path);

// Formats one error callback the way the runner prints it on stderr, newline
// included.
void wrenCliFormatError(char* buffer, size_t size, WrenErrorType type,
                        const char* module, int line, const char* message);

// The module name of a script path: the path less a ".wren" extension,
// normalised, with "./" before a plain relative path ("test/a/b.wren" is
// "./test/a/b"); malloc()ed.
char* wrenCliModuleName(const char* path);

#ifdef __cplusplus
}
#endif

#endif
