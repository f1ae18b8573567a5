// A document named on the command line, read and decoded on a worker thread
// while the window is being built: on two cores the first screen of a large
// file no longer waits for both one after the other.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <wx/string.h>

#include "storage/stream.h"

// Starts reading and decoding the file at `path` (as LoadTextFileUtf8 does)
// on a thread of its own; one prefetch at a time, a new one replacing it.
void PrefetchTextFile(const wxString& path);

// The prefetched text of `path`, for a load that shows its first screen
// before the whole file is in: `text` gets the first piece as soon as it is
// decoded (all of a small file) with what the load learnt (the mark, and the
// bytes kept as stand-ins in the text taken so far), and its m_rest, while
// the thread still reads, hands over the rest as it comes (see TextRest).
// False, with nothing taken, for another path, a file that could not be read
// or has changed since its prefetch began (when that shows by the take), or
// no prefetch: the caller then reads the file itself, and says why it
// cannot. A file found changed once read whole is read again from the start
// and handed over whole (MoreText::Anew; MoreText::Failed when that read
// fails).
bool TakePrefetchedStart(const wxString& path, CLoadedText& text);

// Drops a prefetch nobody took, waiting for its thread.
void DropPrefetchedText();
