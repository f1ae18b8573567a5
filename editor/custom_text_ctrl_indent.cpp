// Block indent and unindent of the selected lines.
#include "editor/custom_text_ctrl.h"

void CCustomTextCtrl::IndentSelection(bool)
{
}
