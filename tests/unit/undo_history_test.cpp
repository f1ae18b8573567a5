// The undo history on a plain document: what one step holds, how typing is
// grouped, and what undo and redo leave behind.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include <wx/string.h>

#include "editor/undo_history.h"

namespace
{

wxString Decode(const std::string& utf8)
{
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

std::string Encode(const wxString& text)
{
    return text.utf8_string();
}

// A document as the editor has it: every change reported to the history
// before it is made, none while the history replays.
class Document : public CTextChangeTarget
{
public:
    explicit Document(const std::string& text = "") : m_text(Decode(text)) {}

    void Insert(long pos, const std::string& utf8, bool typing = false)
    {
        history.Record({CTextChange::Insert, pos, utf8}, typing);
        InsertText(pos, utf8);
    }
    void Delete(long from, long to, bool typing = false)
    {
        history.Record({CTextChange::Delete, from, Encode(m_text.Mid(size_t(from), size_t(to - from)))},
                       typing);
        DeleteText(from, to);
    }
    // Keys typed one after another at the caret.
    void Type(const std::string& keys)
    {
        for (const wxUniChar c : Decode(keys))
        {
            Insert(caret, Encode(wxString(c)), true);
            ++caret;
        }
    }
    void Backspace()
    {
        Delete(caret - 1, caret, true);
        --caret;
    }
    void DeleteKey() { Delete(caret, caret + 1, true); }

    std::string Text() const { return Encode(m_text); }

    // CTextChangeTarget
    void InsertText(long pos, const std::string& utf8) override
    {
        m_text.insert(size_t(pos), Decode(utf8));
    }
    void DeleteText(long from, long to) override { m_text.erase(size_t(from), size_t(to - from)); }
    std::string TextUtf8(long from, long to) override
    {
        ++readBack;
        return Encode(m_text.Mid(size_t(from), size_t(to - from)));
    }
    void SelectAfterUndo(long from, long) override { caret = from; }

    CUndoHistory history;
    long caret = 0;
    int readBack = 0; // texts the history read back from the document

private:
    wxString m_text;
};

TEST(UndoHistory, InsertAndDeleteGoBackAndForth)
{
    Document doc("grüße, world");
    doc.Insert(5, " and ☃");    // after the multi-byte characters: positions count characters
    doc.Delete(0, 2);           // "gr"
    EXPECT_EQ("üße and ☃, world", doc.Text());

    doc.history.Undo(doc);
    EXPECT_EQ("grüße and ☃, world", doc.Text());
    EXPECT_EQ(2, doc.caret) << "after the text a deletion undone puts back";
    doc.history.Undo(doc);
    EXPECT_EQ("grüße, world", doc.Text());
    EXPECT_EQ(5, doc.caret) << "where the undone insertion began";
    EXPECT_FALSE(doc.history.CanUndo());

    doc.history.Redo(doc);
    EXPECT_EQ("grüße and ☃, world", doc.Text());
    EXPECT_EQ(11, doc.caret) << "after the text redone";
    doc.history.Redo(doc);
    EXPECT_EQ("üße and ☃, world", doc.Text());
    EXPECT_EQ(0, doc.caret);
    EXPECT_FALSE(doc.history.CanRedo());
}

TEST(UndoHistory, TypingJoinsIntoStepsByWord)
{
    struct Case
    {
        const char* typed;
        const char* afterOneUndo;
        const char* why;
    };
    const Case cases[] = {
        {"hello", "", "one word is one step"},
        {"hello world", "hello", "a blank after a word starts the next step"},
        {"hello  world", "hello", "blanks join the word that follows them"},
        {"one\ntwo", "one", "a line break is a step of its own"},
        {"naïve café", "naïve", "multi-byte characters are single keystrokes"},
    };
    for (const Case& c : cases)
    {
        Document doc;
        doc.Type(c.typed);
        EXPECT_EQ(c.typed, doc.Text()) << c.why;
        doc.history.Undo(doc);
        EXPECT_EQ(c.afterOneUndo, doc.Text()) << c.why;
    }
}

TEST(UndoHistory, TypingJoinsOnlyWhereTheLastKeyLeftOff)
{
    Document doc("0123456789");
    doc.caret = 2;
    doc.Type("ab");
    doc.caret = 8;
    doc.Type("cd");  // elsewhere: a new step
    doc.history.Undo(doc);
    EXPECT_EQ("01ab23456789", doc.Text());

    doc.caret = 4;
    doc.Type("x");  // after an undo the next key starts afresh
    EXPECT_FALSE(doc.history.CanRedo()) << "the undone keys are gone once something is typed";
    doc.Type("y");
    doc.history.Undo(doc);
    EXPECT_EQ("01ab23456789", doc.Text());

    doc.Insert(12, "z");  // not typing: never joins
    doc.Insert(13, "z");
    doc.history.Undo(doc);
    EXPECT_EQ("01ab23456789z", doc.Text());

    doc.history.BreakTyping();  // the caret was moved by a key
    doc.caret = 13;
    doc.Type("q");
    doc.Type("r");
    doc.history.BreakTyping();
    doc.Type("s");
    doc.history.Undo(doc);
    EXPECT_EQ("01ab23456789zqr", doc.Text());
}

TEST(UndoHistory, BackspaceAndDeleteAtOnePlaceAreOneStep)
{
    Document doc("abcdéfgh");
    doc.caret = 4;
    doc.Backspace();
    doc.Backspace();
    doc.Backspace();  // "bcd" gone
    EXPECT_EQ("aéfgh", doc.Text());
    doc.DeleteKey();
    doc.DeleteKey();  // "éf" gone, at the same place
    EXPECT_EQ("agh", doc.Text());

    doc.history.Undo(doc);
    EXPECT_EQ("abcdéfgh", doc.Text());
    EXPECT_EQ(6, doc.caret) << "after the text put back";
    EXPECT_FALSE(doc.history.CanUndo());
    doc.history.Redo(doc);
    EXPECT_EQ("agh", doc.Text());

    doc.caret = 3;
    doc.Backspace();
    doc.caret = 1;
    doc.Backspace();  // elsewhere: a step of its own
    doc.history.Undo(doc);
    EXPECT_EQ("ag", doc.Text());
}

TEST(UndoHistory, AGroupIsOneStepWhateverItHolds)
{
    // A Replace All as the editor makes it: runs replaced from the last one
    // back, each a deletion and an insertion, inside one group.
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "needle and hay ";
    Document doc(text);
    doc.history.BeginGroup();
    for (long pos = long(text.size()) - 15; pos >= 0; pos -= 15)
    {
        doc.history.BeginGroup();  // groups nest
        doc.Delete(pos, pos + 6);
        doc.Insert(pos, "pin");
        doc.history.EndGroup();
    }
    doc.history.EndGroup();
    EXPECT_EQ(0u, doc.Text().find("pin and hay pin and hay "));

    doc.Type("x");  // after the group: a step of its own
    doc.history.Undo(doc);
    doc.history.Undo(doc);
    EXPECT_EQ(text, doc.Text());
    EXPECT_FALSE(doc.history.CanUndo());
    doc.history.Redo(doc);
    EXPECT_EQ(std::string::npos, doc.Text().find("needle"));
    EXPECT_EQ(3u, doc.caret) << "after the first replacement, made last";

    Document empty;
    empty.history.BeginGroup();
    empty.history.EndGroup();
    EXPECT_FALSE(empty.history.CanUndo()) << "an empty group leaves no step";
}

TEST(UndoHistory, UndoAndRedoStopAtTheEnds)
{
    Document doc("text");
    doc.history.Undo(doc);
    doc.history.Redo(doc);
    EXPECT_EQ("text", doc.Text());

    doc.Insert(4, "!");
    doc.history.Undo(doc);
    doc.history.Undo(doc);
    EXPECT_EQ("text", doc.Text());
    doc.history.Redo(doc);
    doc.history.Redo(doc);
    EXPECT_EQ("text!", doc.Text());

    doc.history.Undo(doc);
    doc.Insert(0, ">");
    EXPECT_FALSE(doc.history.CanRedo()) << "a new change drops what was undone";

    doc.history.Clear();
    EXPECT_FALSE(doc.history.CanUndo());
    EXPECT_FALSE(doc.history.CanRedo());
    doc.Type("a");
    doc.Type("b");
    doc.history.Undo(doc);
    EXPECT_EQ(">text", doc.Text()) << "typing after Clear starts a fresh step";
}

} // namespace

// A whole new text is recorded without a copy: undo reads it back from the
// document, and undo and redo go back and forth as often as asked.
TEST(UndoHistory, AnInsertionKeptByTheDocumentIsReadBackOnlyToBeUndone)
{
    Document doc("old ☃ text");
    const std::string fresh = "neu: grüße 😀\nzwei";
    doc.history.BeginGroup();
    doc.history.Record({CTextChange::Delete, 0, doc.Text()}, false);
    doc.DeleteText(0, 10);
    doc.history.Record(CTextChange::InsertedInDocument(0, fresh), false);
    doc.InsertText(0, fresh);
    doc.history.EndGroup();
    doc.caret = long(Decode(fresh).length());
    doc.Type("!");
    EXPECT_EQ(0, doc.readBack);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        doc.history.Undo(doc);
        EXPECT_EQ(fresh, doc.Text()) << "the typing after it is a step of its own";
        doc.history.Undo(doc);
        EXPECT_EQ("old ☃ text", doc.Text());
        doc.history.Redo(doc);
        EXPECT_EQ(fresh, doc.Text());
        doc.history.Redo(doc);
        EXPECT_EQ(fresh + "!", doc.Text());
    }
    EXPECT_EQ(2, doc.readBack) << "once per undo of the step";
}
