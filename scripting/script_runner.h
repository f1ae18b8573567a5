// What the program asks of the script engine, which lives in a library of its
// own (libscribbix_scripting.so) that the program opens at the first script
// or Script Manager: the interpreter and the HTML window it needs are mapped
// only then. The program reaches the engine through this interface alone.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CScriptHost;

class CScriptRunner
{
public:
    // Releases the scripts' objects and finalises the interpreter.
    virtual ~CScriptRunner() = default;

    // Imports the installed scripts, starting the interpreter when there is
    // at least one.
    virtual void LoadScripts() = 0;
    // Runs the script menu item with the command identifier `id`.
    virtual void RunMenuCallback(int id) = 0;
    // Shows the Script Manager, modally.
    virtual void ShowManager() = 0;
};

// The library's entry: a new engine whose scripts act on `host`.
extern "C" CScriptRunner* ScribbixNewScriptEngine(CScriptHost* host);
