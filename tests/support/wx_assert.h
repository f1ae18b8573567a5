// Both test programs turn a failed wx assertion into a failure of the test
// that set it off, instead of a silent pass or an abort of the whole run.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

void FailTestsOnWxAsserts();
