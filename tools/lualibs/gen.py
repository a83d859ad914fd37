#!/usr/bin/env python3
"""Writes the registration table of a script library from its entry file.

Each <word>.txt beside this script lists a library's entries in registration order, one a line:

    name shape        a stub that pushes the neutral values of `shape` ('-' pushes nothing;
                      i integer 0, n number 0.0, s "", p null light userdata, b false,
                      t empty table)
    name =other       the same function as entry `other` of this library
    name =lib.other   the same function as entry `other` of library td_<lib>
    name =@zero       the engine's shared function that pushes the integer 0
    name =@int_sink   the engine's shared function that reads one integer and pushes nothing
    _stop_dump_       the dump marker

A header line "# area: <dir>" names the folder under api/ (or "engine", "scripting").
The generated C++ is the table from then on: once a family replaces stubs by real functions in
the .cpp, that file is edited by hand and not generated again (the script refuses to overwrite a
file unless --force is given).
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
MARKER = "_stop_dump_"


def parse(word):
    area, entries = None, []
    with open(os.path.join(HERE, word + ".txt")) as f:
        for lineno, line in enumerate(f, 1):
            line = line.strip()
            m = re.match(r"#\s*area:\s*(\S+)", line)
            if m:
                area = m.group(1)
                continue
            if not line or line.startswith("#"):
                continue
            parts = line.split()
            name = parts[0]
            if name == MARKER:
                entries.append((name, "marker", None))
            elif len(parts) == 2 and parts[1].startswith("=@"):
                entries.append((name, "shared", parts[1][2:]))
            elif len(parts) == 2 and parts[1].startswith("="):
                target = parts[1][1:]
                lib, _, other = target.rpartition(".")
                entries.append((name, "alias", (lib or word, other)))
            elif len(parts) == 2 and re.fullmatch(r"-|[inspbt]+", parts[1]):
                entries.append((name, "stub", "" if parts[1] == "-" else parts[1]))
            else:
                sys.exit(f"{word}.txt:{lineno}: cannot read '{line}'")
    if not area:
        sys.exit(f"{word}.txt: no area")
    return area, entries


def cpp_name(name):
    return "l_" + name


def path_of(area, word, ext):
    folder = area if area in ("engine", "scripting") else os.path.join("api", area)
    return os.path.join(folder, f"lua_{word}.{ext}")


def main(argv):
    force = "--force" in argv
    words = [a for a in argv if not a.startswith("--")]
    libs = {}
    for fn in sorted(os.listdir(HERE)):
        if fn.endswith(".txt"):
            w = fn[:-4]
            libs[w] = parse(w)
    # Functions that other libraries register too get external linkage and a header.
    shared = {w: set() for w in libs}
    for w, (_, entries) in libs.items():
        for name, kind, arg in entries:
            if kind == "alias":
                lib, target, _ = resolve(libs, w, name)
                if lib != w:
                    shared[lib].add(target)
    for w in words or list(libs):
        write(w, libs, shared, force)


def resolve(libs, word, name, seen=()):
    """The (library, entry) whose stub serves `name` of `word`."""
    for n, kind, arg in libs[word][1]:
        if n == name:
            if kind == "alias":
                if (word, name) in seen:
                    sys.exit(f"alias loop at {word}.{name}")
                return resolve(libs, arg[0], arg[1], seen + ((word, name),))
            return word, n, kind
    sys.exit(f"{word}: no entry {name}")


def write(word, libs, shared, force):
    area, entries = libs[word]
    cpp = os.path.join(ROOT, path_of(area, word, "cpp"))
    if os.path.exists(cpp) and not force:
        print(f"kept {cpp}")
        return
    ns = f"tdn::lua_{word}"
    includes = {'"scripting/lua_args.h"', '"scripting/lua_libs.h"', '"scripting/lua_td_libs.h"'}
    stubs, table, defined = [], [], set()
    for name, kind, arg in entries:
        if kind == "marker":
            table.append(f"    {{tdn::lua::stop_dump_name, tdn::lua::stop_dump}},")
            continue
        lib, target, tkind = resolve(libs, word, name)
        if tkind == "shared":
            shared_fn = {"zero": "push_zero", "int_sink": "int_sink"}[
                next(a for n, k, a in libs[lib][1] if n == target and k == "shared")]
            table.append(f'    {{"{name}", tdn::lua::{shared_fn}}},')
            continue
        if tkind == "marker":
            table.append(f'    {{"{name}", tdn::lua::stop_dump}},')
            continue
        if lib != word:
            includes.add(f'"{path_of(libs[lib][0], lib, "h")}"')
            table.append(f'    {{"{name}", tdn::lua_{lib}::{cpp_name(target)}}},')
            continue
        table.append(f'    {{"{name}", {cpp_name(target)}}},')
        if target in defined:
            continue
        defined.add(target)
        shape = next(a for n, k, a in entries if n == target and k == "stub")
        body = f"return push_neutral(L, \"{shape}\");" if shape else "return 0;"
        param = "lua_State* L" if shape else "lua_State*"
        stubs.append((target, f"int {cpp_name(target)}({param}) {{ {body} }}"))

    out = []
    out.append(f"// Script library td_{word}: its registration table in registration order.")
    out.append("// Entries whose family is not built yet are stubs that push neutral results.")
    out.append("")
    for inc in sorted(includes):
        out.append(f"#include {inc}")
    out.append("")
    exported = [s for s in stubs if s[0] in shared[word]]
    local = [s for s in stubs if s[0] not in shared[word]]
    if exported:
        out.append(f'#include "{path_of(area, word, "h")}"')
        out.append("")
        out.append(f"namespace {ns} {{")
        out.append("")
        out.append("using tdn::lua::push_neutral;")
        out.append("")
        out += [s for _, s in exported]
        out.append("")
        out.append(f"}}  // namespace {ns}")
        out.append("")
    out.append("namespace {")
    out.append("")
    out.append("using tdn::lua::push_neutral;")
    if exported:
        out.append(f"using namespace {ns};")
    out.append("")
    out += [s for _, s in local]
    if local:
        out.append("")
    out.append("const tdn::lua::LibEntry entries[] = {")
    out += table
    out.append("    {nullptr, nullptr},")
    out.append("};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append(f"bool luaopen_td_{word}(lua_State* L, const char* prefix) {{")
    out.append(f'    return tdn::lua::register_lua_lib(L, prefix, "{word}", entries);')
    out.append("}")
    os.makedirs(os.path.dirname(cpp), exist_ok=True)
    with open(cpp, "w") as f:
        f.write("\n".join(out) + "\n")
    print(f"wrote {cpp}")
    if exported:
        h = os.path.join(ROOT, path_of(area, word, "h"))
        hl = ["#pragma once", f"// Functions of td_{word} that other script libraries register too.", "",
              "#include <lua.hpp>", "", f"namespace {ns} {{", ""]
        hl += [f"int {cpp_name(n)}(lua_State* L);" for n, _ in exported]
        hl += ["", f"}}  // namespace {ns}"]
        with open(h, "w") as f:
            f.write("\n".join(hl) + "\n")
        print(f"wrote {h}")


if __name__ == "__main__":
    main(sys.argv[1:])
