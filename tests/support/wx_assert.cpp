// A failed wx assertion reported as a test failure at the assertion's place.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/wx_assert.h"

#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace
{

void OnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
              const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "wx assertion in " << func.utf8_string() << ": " << cond.utf8_string() << " "
        << msg.utf8_string();
}

} // namespace

void FailTestsOnWxAsserts()
{
    wxSetAssertHandler(OnAssert);
}
