// Rewrites a file all at once, so a failed or interrupted write never leaves
// it cut short: a temporary file in the same folder is written, checked,
// flushed to disk and renamed over the original.
#pragma once

#include <cstddef>

#include <wx/string.h>

// Replaces the contents of `path` with `size` bytes at `data`. A symbolic
// link is followed and its target replaced; the original's permissions are
// kept (a new file gets the usual ones). On any failure the original is left
// exactly as it was, the temporary file is removed, `error` (when given)
// says what went wrong, and the result is false.
bool WriteFileAtomically(const wxString& path, const void* data, size_t size,
                         wxString* error = nullptr);
