// CFileStream: the open and save dialogs, loading into and saving from an
// editor control, and what a failed load or save leaves behind.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/editor_frame_fixture.h"
#include "support/temp_dir.h"

#include <string>

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/frame.h>

#include "editor/custom_text_ctrl.h"
#include "gui/stream_steps.h"
#include "storage/document_choosers.h"
#include "storage/file_stream.h"

namespace
{

using namespace std::string_literals;

// Answers a file dialog with a path after checking the texts and options.
class ExpectFileDialog : public wxExpectModalBase<wxFileDialog, ExpectFileDialog>
{
public:
    // With wxID_CANCEL as the answer the path is still put into the dialog, so code that ignored
    // the cancel would act on that path and be noticed.
    ExpectFileDialog(const wxString& message, long style, const wxString& path,
                     int answer = wxID_OK)
        : m_message(message), m_style(style), m_path(path), m_answer(answer)
    {
    }

protected:
    wxString GetDefaultDescription() const override { return "file dialog \"" + m_message + "\""; }

    // Runs in place of showing the dialog, and the returned id is what the caller's ShowModal
    // gets. The checks are EXPECTs, so after a mismatch the dialog still receives its path and
    // answer.
    int OnInvoked(wxFileDialog* dlg) const override
    {
        EXPECT_EQ(m_message, dlg->GetMessage());
        EXPECT_EQ("Text Files (*.txt)|*.txt|All Files (*.*)|*", dlg->GetWildcard());
        // "All Files" matches names without a dot too; the first filter only .txt.
        const wxArrayString parts = wxSplit(dlg->GetWildcard(), '|');
        for (const char* name : {"Makefile", "README", "a.txt", ".hidden", "x.tar.gz"})
        {
            // The wildcard splits into four parts, with the patterns at 1 and 3. Passing false
            // lets * match a leading dot, which .hidden needs.
            EXPECT_TRUE(wxMatchWild(parts[3], name, false)) << name;
            // Of the five names only a.txt ends in .txt, so it alone must match the first pattern.
            EXPECT_EQ(wxString(name).EndsWith(".txt"), wxMatchWild(parts[1], name, false)) << name;
        }
        EXPECT_EQ(0, dlg->GetFilterIndex());
        // The style is masked: the required bits must be set, while further bits are allowed.
        EXPECT_EQ(m_style, dlg->GetWindowStyle() & m_style);
        dlg->SetPath(m_path);
        return m_answer;
    }

private:
    wxString m_message;
    long m_style;
    wxString m_path;
    int m_answer;
};

ExpectFileDialog OpenDialog(const std::string& path, int answer = wxID_OK)
{
    return ExpectFileDialog("Select a file to open...", wxFD_OPEN | wxFD_FILE_MUST_EXIST,
                            wxString::FromUTF8(path), answer);
}

ExpectFileDialog SaveDialog(const std::string& path, int answer = wxID_OK)
{
    return ExpectFileDialog("Select a file name...", wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                            wxString::FromUTF8(path), answer);
}

class FileStreamTest : public EditorFrameFixture
{
protected:
    TempDir m_dir;
};

const char* const kSaveError = "The text couldn't be saved.";

TEST_F(FileStreamTest, UnboundStreamIsUntitled)
{
    CFileStream stream;
    EXPECT_EQ("[Untitled]", stream.GetLocation());
    EXPECT_EQ("[Untitled]", stream.GetDisplayName());
}

TEST_F(FileStreamTest, OpenThroughDialog)
{
    const std::string path = m_dir.File("notes.txt");
    // A UTF-8 byte order mark, a CRLF line end and a two-byte letter. The load must drop the mark,
    // turn CRLF into a single \n and decode C3 A9 to U+00E9.
    WriteFileBytes(path, "\xEF\xBB\xBFone\r\ntwo\xC3\xA9");
    // The editor starts out modified, so the load has to replace the text and also clear the flag.
    TypeText("old");
    // Receives the stream when the open succeeds; the ASSERT after the dialog keeps a null pointer
    // from being dereferenced.
    std::unique_ptr<CStream> kept;
    bool opened = false;
    wxTEST_DIALOG(opened = OpenChosen(ChooseFileToOpen(m_frame), m_editor, &kept),
                  OpenDialog(path));
    ASSERT_TRUE(opened);
    CStream& stream = *kept;
    EXPECT_EQ(L"one\ntwo\u00E9", m_editor->GetValue());
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_EQ(0, m_editor->GetInsertionPoint());
    EXPECT_EQ(wxString::FromUTF8(path), stream.GetLocation());
    EXPECT_EQ("notes.txt", stream.GetDisplayName());
}

TEST_F(FileStreamTest, CancelledDialogsChangeNothing)
{
    TypeText("text");
    CFileStream stream;
    // Set to the opposite of the expected value, here and before the save, so a call that leaves
    // it alone can't pass.
    bool result = true;
    wxTEST_DIALOG(result = OpenChosen(ChooseFileToOpen(m_frame), m_editor),
                  OpenDialog(m_dir.File("a.txt"), wxID_CANCEL));
    EXPECT_FALSE(result);
    result = true;
    wxTEST_DIALOG(result = SaveAsChosen(stream, m_frame, m_editor),
                  SaveDialog(m_dir.File("b.txt"), wxID_CANCEL));
    EXPECT_FALSE(result);
    EXPECT_EQ("[Untitled]", stream.GetLocation());
    EXPECT_EQ("text", m_editor->GetValue());
    EXPECT_TRUE(m_editor->IsModified());
    EXPECT_FALSE(FileExists(m_dir.File("b.txt")));
}

TEST_F(FileStreamTest, MissingFileKeepsTextAndPath)
{
    const std::string path = m_dir.File("missing.txt");
    TypeText("kept");
    CFileStream stream;
    bool result = false;
    wxTEST_DIALOG(result = OpenAt(stream, wxString::FromUTF8(path), m_editor),
                  ExpectMessageBox(kLoadError, "Scribbix Error"));
    // A failed load still counts as opened: after the message box the stream is bound to the
    // missing path, while the editor keeps its text.
    EXPECT_TRUE(result);
    EXPECT_EQ("kept", m_editor->GetValue());
    EXPECT_EQ(wxString::FromUTF8(path), stream.GetLocation());
    EXPECT_EQ("missing.txt", stream.GetDisplayName());
}

TEST_F(FileStreamTest, SaveWritesUtf8WithCrLf)
{
    const std::string path = m_dir.File("doc.txt");
    // UTF-16 little endian with its byte order mark and a bare \n. The literal is split so that
    // the a isn't read as another hex digit of \xFE, and the s suffix keeps the embedded zero
    // bytes.
    WriteFileBytes(path, "\xFF\xFE" "a\0\n\0b\0"s);
    CFileStream stream;
    ASSERT_TRUE(OpenAt(stream, wxString::FromUTF8(path), m_editor));
    EXPECT_EQ("a\nb", m_editor->GetValue());

    TypeText(m_editor->GetValue() + L"\n\u00E9");
    EXPECT_TRUE(SaveFrom(stream, m_editor));
    EXPECT_FALSE(m_editor->IsModified());
    // Neither the encoding nor the line ends of the loaded file are kept: the save writes UTF-8
    // without a mark, and each \n as CRLF.
    EXPECT_EQ("a\r\nb\r\n\xC3\xA9", ReadFileBytes(path));

    // Save As binds the stream to the new file.
    const std::string other = m_dir.File("other.txt");
    TypeText("x");
    bool saved = false;
    wxTEST_DIALOG(saved = SaveAsChosen(stream, m_frame, m_editor), SaveDialog(other));
    EXPECT_TRUE(saved);
    EXPECT_FALSE(m_editor->IsModified());
    EXPECT_EQ("x", ReadFileBytes(other));
    EXPECT_EQ("other.txt", stream.GetDisplayName());
    EXPECT_EQ(wxString::FromUTF8(other), stream.GetLocation());
}

TEST_F(FileStreamTest, FailedSaveKeepsModifiedFlagAndOriginal)
{
    CFileStream stream;
    TypeText("text");
    bool saved = true;
    // Two dialogs are expected in this order: the file dialog accepts a path in a folder that
    // doesn't exist, then the save reports its failure.
    wxTEST_DIALOG(saved = SaveAsChosen(stream, m_frame, m_editor),
                  SaveDialog(m_dir.File("no/such/folder.txt")),
                  ExpectMessageBox(kSaveError, "Scribbix Error"));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(m_editor->IsModified());

    // A write that breaks off half-way (past the file size limit, since
    // permission bits do not stop root) leaves the original whole.
    const std::string path = m_dir.File("doc.txt");
    WriteFileBytes(path, "original");
    ASSERT_TRUE(OpenAt(stream, wxString::FromUTF8(path), m_editor));
    // 100000 one-byte letters, far more than the 4096 bytes allowed below, so the write can't
    // finish.
    TypeText(wxString(100000, 'n'));
    saved = true;
    {
        // The limit covers the whole process, so it is confined to this block and ends before the
        // checks.
        FileSizeLimit limit(4096);
        wxTEST_DIALOG(saved = SaveFrom(stream, m_editor),
                      ExpectMessageBox(kSaveError, "Scribbix Error"));
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(m_editor->IsModified());
    EXPECT_EQ("original", ReadFileBytes(path));
}

} // namespace
