#!/usr/bin/python3
"""Checks the script authors' stub (scribbix.pyi) and stand-in (scribbix.py)
against the "scribbix" module's own table of functions, so the three cannot
drift apart: the same functions in the same order, the same positional
arguments of the same kinds, the same documentation strings.

Run as: module_files_check.py TABLE FOLDER
TABLE holds one function a line, "name<TAB>argument format<TAB>doc", as the
editor's module lists them; FOLDER holds the stub and the stand-in.
Prints every difference; exits 1 when there is any.
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import ast
import importlib.machinery
import inspect
import os
import re
import sys
import types

# PyArg_ParseTuple codes the module uses, as the kind the stub names.
KINDS = {"s": "str", "s#": "str", "z": "Optional[str]", "U": "str", "i": "int", "l": "int",
         "n": "int", "O": None}


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f.read().splitlines():
            name, form, doc = line.split("\t")
            rows.append((name, form, doc))
    return rows


def argument_kinds(form):
    """The kinds of a format's arguments, None for a function that takes any."""
    if not form:
        return None
    codes, _, _ = form.partition(":")
    return [KINDS[code] for code in re.findall(r"[a-zA-Z]#?", codes)]


def check_table(rows, errors):
    for name, form, _ in rows:
        if form and form.partition(":")[2] != name:
            errors.append("%s: its format %r names another function" % (name, form))


def check_stub(rows, path, errors):
    with open(path, encoding="utf-8") as f:
        tree = ast.parse(f.read(), path)
    functions = [node for node in tree.body if isinstance(node, ast.FunctionDef)]
    names = [node.name for node in functions]
    if names != [row[0] for row in rows]:
        errors.append("stub: functions %s, the module's %s" % (names, [row[0] for row in rows]))
        return
    for node, (name, form, doc) in zip(functions, rows):
        kinds = argument_kinds(form) or []
        arguments = node.args
        if arguments.args or arguments.vararg or arguments.kwonlyargs or arguments.kwarg:
            errors.append("stub %s: arguments are positional only, as the module takes them" % name)
        annotations = [ast.unparse(a.annotation) if a.annotation else None
                       for a in arguments.posonlyargs]
        if len(annotations) != len(kinds):
            errors.append("stub %s: %d arguments, the module takes %d"
                          % (name, len(annotations), len(kinds)))
        for number, (annotation, kind) in enumerate(zip(annotations, kinds), 1):
            if annotation is None or (kind is not None and annotation != kind):
                errors.append("stub %s: argument %d is %s, the module takes %s"
                              % (name, number, annotation, kind or "any object"))
        if node.returns is None:
            errors.append("stub %s: no result type" % name)
        if ast.get_docstring(node, clean=False) != doc:
            errors.append("stub %s: documentation %r, the module's %r"
                          % (name, ast.get_docstring(node, clean=False), doc))


def check_stand_in(rows, path, errors):
    module = types.ModuleType("scribbix")
    module.__file__ = path
    importlib.machinery.SourceFileLoader("scribbix", path).exec_module(module)
    public = [n for n, v in vars(module).items() if callable(v) and not n.startswith("_")]
    if public != [row[0] for row in rows]:
        errors.append("stand-in: functions %s, the module's %s" % (public, [row[0] for row in rows]))
    for name, form, doc in rows:
        function = getattr(module, name, None)
        if function is None:
            continue
        if function.__doc__ != doc:
            errors.append("stand-in %s: documentation %r, the module's %r"
                          % (name, function.__doc__, doc))
        parameters = list(inspect.signature(function).parameters.values())
        kinds = argument_kinds(form)
        if kinds is None:
            # Ignores whatever it is given, as the module's function does.
            if [p.kind for p in parameters] != [inspect.Parameter.VAR_POSITIONAL]:
                errors.append("stand-in %s: must take and ignore any arguments" % name)
        elif (len(parameters) != len(kinds) or
              any(p.kind != inspect.Parameter.POSITIONAL_ONLY for p in parameters)):
            errors.append("stand-in %s: takes %s, the module %d positional arguments"
                          % (name, [p.name for p in parameters], len(kinds)))


def main():
    table, folder = sys.argv[1:3]
    rows = read_table(table)
    errors = []
    if len(rows) != 12:
        errors.append("the module lists %d functions, not twelve" % len(rows))
    check_table(rows, errors)
    check_stub(rows, os.path.join(folder, "scribbix.pyi"), errors)
    check_stand_in(rows, os.path.join(folder, "scribbix.py"), errors)
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
