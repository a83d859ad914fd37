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

# The plugin kinds, exactly as engine/plugins.h spells them in kPluginKinds.
function(tdn_plugin_kinds out)
    set(pattern "\\{PluginKind::[A-Za-z0-9]+, \"([A-Za-z0-9]+)\"")
    file(STRINGS "${PROJECT_SOURCE_DIR}/engine/plugins.h" lines REGEX "${pattern}")
    set(kinds "")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "${pattern}" _ "${line}")
        list(APPEND kinds "${CMAKE_MATCH_1}")
    endforeach()
    set(${out} ${kinds} PARENT_SCOPE)
endfunction()

# Plugin files go beside the host program, where it registers them.
set(TDN_PLUGIN_DIR "${PROJECT_BINARY_DIR}/host")

# tdn_plugin(<kind> SOURCES <file>... [LIBS <target>...] [OUTPUT_NAME <name>] [OUTPUT_DIRECTORY <dir>])
# A plugin file of our own: the MODULE library tordane_<kind>.so (OUTPUT_NAME replaces the file's
# name without ".so"), placed beside the host program unless OUTPUT_DIRECTORY says otherwise. <kind>
# is a kind's registration name, case included. The plugin takes the core library's symbols from the
# program that loads it (the host's libtdn.so, or a test program), so that node types, the journal
# and the destroy notices exist once: it links the core library's headers only. Its own libraries
# are found beside it (RUNPATH $ORIGIN).
function(tdn_plugin kind)
    cmake_parse_arguments(P "" "OUTPUT_NAME;OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
    tdn_plugin_kinds(kinds)
    if(NOT kind IN_LIST kinds)
        message(FATAL_ERROR "tdn_plugin: \"${kind}\" is no plugin kind of engine/plugins.h (${kinds})")
    endif()
    set(target tordane_${kind})
    if(P_OUTPUT_NAME)
        set(target ${P_OUTPUT_NAME})
    endif()
    if(NOT P_OUTPUT_DIRECTORY)
        # Shipped with the host program, which registers it.
        set(P_OUTPUT_DIRECTORY "${TDN_PLUGIN_DIR}")
        set_property(GLOBAL APPEND PROPERTY TDN_PLUGIN_TARGETS ${target})
        set_property(GLOBAL APPEND PROPERTY TDN_PLUGIN_KINDS ${kind})
    endif()
    add_library(${target} MODULE ${P_SOURCES})
    target_link_libraries(${target} PRIVATE tdc_headers ${P_LIBS})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target}
        LIBRARY_OUTPUT_DIRECTORY "${P_OUTPUT_DIRECTORY}"
        BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
    tdn_warnings(${target})
endfunction()

# tdn_script_plugin(<name> SOURCES <file>... [LIBS <target>...])
# A scripting plugin file of our own, <name>.so beside the host program. It is no plugin kind: the
# host registers it for its language version. Like tdn_plugin's files it takes the core library's
# and the engine's exported symbols from the program that loads it.
function(tdn_script_plugin name)
    cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
    set(target tordane_${name})
    add_library(${target} MODULE ${P_SOURCES})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PRIVATE tdc_headers ${P_LIBS})
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target}
        LIBRARY_OUTPUT_DIRECTORY "${TDN_PLUGIN_DIR}"
        BUILD_RPATH "$ORIGIN" INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
    target_link_options(${target} PRIVATE "LINKER:--enable-new-dtags")
    set_property(GLOBAL APPEND PROPERTY TDN_SCRIPT_PLUGIN_TARGETS ${target})
    tdn_warnings(${target})
endfunction()
