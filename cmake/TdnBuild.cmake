# Build settings shared by every target of the project.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

# Debug information is written compressed: a test program links the whole engine, and uncompressed
# its debug sections make most of the build folder's size. Debuggers and sanitizers read them as is.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options("$<$<CONFIG:Debug,RelWithDebInfo>:-gz>")
    add_link_options("$<$<CONFIG:Debug,RelWithDebInfo>:-gz>")
endif()

set(TDN_SANITIZE "" CACHE STRING "Sanitizer of the build: address (with undefined), thread, or empty")
# Sanitized programs run with ASAN_OPTIONS intercept_tls_get_addr=0 (CMakePresets.json's test
# presets, fuzz/run.sh; child processes inherit it). The __tls_get_addr interceptor of the sanitizer
# runtime in GCC up to 13 and LLVM up to 16 reads two words before a dynamic TLS block that starts at
# a certain offset in its page; Mesa's drivers, loaded with dlopen, use dynamic TLS, so the leak
# check at exit crashed at random ("Tracer caught signal 11") after the tests had passed. Leak
# checking stays on. Drop the option once the toolchain's runtime is newer.
if(TDN_SANITIZE STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(TDN_SANITIZE STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Our own code builds with warnings as errors; third-party code in libs/ does not call this.
# -Wformat-security: a text from a file, script or driver passed as a format is an error.
function(tdn_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wformat-security -Werror -Wno-unused-parameter)
    # GCC 12 at -O2 and above reports accesses that never happen in libstdc++'s inlined string and
    # vector code (-Wrestrict on operator+ of a literal and a string; -Warray-bounds,
    # -Wmaybe-uninitialized and -Wstringop-overread on vector::insert, into a vector built from an
    # initializer list or from a range that may be empty): known false positives of that compiler's
    # optimiser. Debug builds keep these warnings.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE
            "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:-Wno-restrict;-Wno-array-bounds;-Wno-maybe-uninitialized;-Wno-stringop-overread>")
    endif()
endfunction()
