// What the drivers that start whole programs share: the word files they load,
// the start of a program in a home folder of its own, and the median they
// report.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

// Lines of UTF-8 words, CR LF between them; the same seed every time, so
// every program and every run loads the same bytes.
inline void MakeWords(const std::string& path, long lines, long bytesPerLine, bool oneLine)
{
    static const char* const words[] = {"the",  "quick", "brown", "fox",   "jumps", "over",
                                        "lazy", "dog",   "grüße", "naïve", "café",  "zoë",
                                        "east", "west",  "north", "south"};
    std::string text;
    text.reserve(size_t(lines * (bytesPerLine + 8)));
    unsigned seed = 7;
    for (long k = 0; k < lines; ++k)
    {
        const size_t start = text.size();
        while (text.size() - start < size_t(bytesPerLine))
        {
            seed = seed * 1103515245 + 12345;
            text += words[(seed >> 16) % 16];
            text += ' ';
        }
        if (!oneLine && k + 1 < lines)
            text += "\r\n";
    }
    std::ofstream(path, std::ios::binary) << text;
}

// The middle value (the upper one of an even count); 0 when there is none.
inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// In the child after fork: the home and data folders the program is to use.
inline void UseHomeFolder(const std::string& home)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
}

// In the child after fork: becomes the program args[0], or ends with 127.
[[noreturn]] inline void Exec(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}
