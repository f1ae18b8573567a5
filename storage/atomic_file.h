// Whole-file reads and writes: a file is read in one go, and rewritten all at
// once so that a failed or interrupted write never leaves it cut short.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <wx/string.h>

// Replaces the contents of `path` with `size` bytes at `data`. A symbolic
// link is followed and its target replaced; the original's permissions,
// extended attributes, ACL and security label are kept (a new file gets the
// usual ones). On any failure the original is left exactly as it was, the
// temporary file is removed, `error` (when given) says what went wrong, and
// the result is false.
// A file the user may not write (no write bit at all, for the superuser too)
// is refused. The file itself is rewritten instead of replaced when a new
// copy cannot stand in for it: its folder does not let the user create the
// copy, it has several hard links, or its owner, group or an extended
// attribute cannot be given to the copy; a write that fails half-way then
// puts the old bytes back.
// The temporary file names the process writing it; those of processes that
// ended without removing theirs (killed mid-save) are removed from the
// folder as it is written into.
bool WriteFileAtomically(const wxString& path, const void* data, size_t size,
                         wxString* error = nullptr);

// Reads the whole file at `path` into `bytes`. On failure `bytes` is left
// empty, `error` (when given) says why, and the result is false. A file of
// more than `limit` bytes, or one that grows past it while being read, is
// refused before more than that is taken.
bool ReadWholeFile(const wxString& path, std::string& bytes, wxString* error = nullptr,
                   size_t limit = SIZE_MAX);

// Makes room in `bytes` for `size` bytes of a whole file's text. Large ones
// ask the system for large pages where it has them: taking a 50 MB buffer's
// pages one at a time costs more than reading the file into it.
void ReserveWholeFileBuffer(std::string& bytes, size_t size);
