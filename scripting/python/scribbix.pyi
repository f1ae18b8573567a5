# The "scribbix" module that Scribbix gives the scripts it runs: its functions,
# their arguments and results, for editors and type checkers. Arguments are
# positional only. Text positions count characters, as Python's string
# indexes do.
# SPDX-License-Identifier: GPL-3.0-or-later
from typing import Callable, Optional, Tuple

def DisplayMessage(text: str, /) -> None:
    """Display a message."""

def Prompt(text: str, /) -> Optional[str]:
    """Prompts the user for a string value."""

def GetScribbixVersion() -> str:
    """Gets the current version of Scribbix."""

def GetOperatingSystem() -> str:
    """Gets the current operating system."""

def SpeakText(text: str, /) -> None:
    """Speaks the specified text aloud."""

def AddMenuItem(label: str, function: Callable[[], object], /) -> None:
    """Adds a menu item to the scripts menu."""

def GetDocumentText() -> str:
    """Gets the text of the document."""

def SetDocumentText(text: str, /) -> None:
    """Sets the text of the document."""

def GetSelectionText() -> str:
    """Gets the selection text of the document."""

def SetSelectionText(text: str, /) -> None:
    """Sets the selection text of the document."""

def GetSelection() -> Tuple[int, int]:
    """Gets the selection of the document."""

def SetSelection(start: int, end: int, /) -> None:
    """Sets the selection of the document."""
