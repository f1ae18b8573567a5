// Recovery sets on disk without a window: whole files only, private
// folders, a running editor's set left alone and an ended one's taken.
// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/dir.h>

#include "storage/recovery_files.h"
#include "support/temp_dir.h"

namespace
{

using namespace std::string_literals;

int ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

size_t SetsIn(const std::string& folder)
{
    wxArrayString sets;
    wxDir dir(folder);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, "set-*", wxDIR_DIRS); more;
         more = dir.GetNext(&name))
        sets.push_back(name);
    return sets.size();
}

} // namespace

TEST(RecoveryFiles, OnlyWholeFilesParse)
{
    CRecoveredDocument document;
    document.m_location = wxString::FromUTF8("/home/u/caf\xc3\xa9 \nname.txt");
    document.m_label = "name.txt";
    document.m_breaks = LineBreaks::Lf;
    document.m_bytes = "line\r\n\xff\0tail"s;
    const std::string bytes = FormatRecoveryFile(document);

    CRecoveredDocument back;
    ASSERT_TRUE(ParseRecoveryFile(bytes, back));
    EXPECT_EQ(document.m_location, back.m_location);
    EXPECT_EQ(document.m_label, back.m_label);
    EXPECT_EQ(int(LineBreaks::Lf), int(back.m_breaks));
    EXPECT_TRUE(document.m_bytes == back.m_bytes);
    // Cut anywhere, or with anything after it, it is no recovery file.
    for (size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(ParseRecoveryFile(bytes.substr(0, size), back)) << size;
    EXPECT_FALSE(ParseRecoveryFile(bytes + "x", back));
}

TEST(RecoveryFiles, ARunningEditorsSetStaysAndAnEndedOnesIsTaken)
{
    TempDir state;
    const std::string folder = state.File("Scribbix");
    auto first = std::make_unique<CRecoverySet>();
    ASSERT_TRUE(first->Open(wxString::FromUTF8(folder)));
    first->Keep(1, "/tmp/a.txt", "a.txt", LineBreaks::CrLf, "one\ntwo");
    first->Keep(2, "", "[Untitled]", LineBreaks::CrLf, "typed");
    first->Drop(2);
    first->Keep(3, "", "[Untitled]", LineBreaks::CrLf, "\xF4\x80\x83\xBF kept");
    first->Flush();
    EXPECT_EQ(0700, ModeOf(folder));
    EXPECT_EQ(0700, ModeOf(first->SetFolder().utf8_string()));
    EXPECT_EQ(0600, ModeOf(first->SetFolder().utf8_string() + "/doc-1.doc"));

    // Beside a running editor, a second start takes nothing.
    CRecoverySet second;
    ASSERT_TRUE(second.Open(wxString::FromUTF8(folder)));
    EXPECT_TRUE(second.TakeAbandoned().empty());

    // The first ends without closing its set, as a kill ends it.
    first.reset();
    CRecoverySet third;
    ASSERT_TRUE(third.Open(wxString::FromUTF8(folder)));
    const std::vector<CRecoveredDocument> taken = third.TakeAbandoned();
    ASSERT_EQ(2u, taken.size());
    EXPECT_EQ("/tmp/a.txt", taken[0].m_location);
    EXPECT_EQ("one\r\ntwo", taken[0].m_bytes);
    EXPECT_EQ("[Untitled]", taken[1].m_label);
    EXPECT_EQ("\xff kept", taken[1].m_bytes);
    // Taken once: the ended set has gone, the second's is still there.
    EXPECT_EQ(2u, SetsIn(folder));
    CRecoverySet fourth;
    ASSERT_TRUE(fourth.Open(wxString::FromUTF8(folder)));
    EXPECT_TRUE(fourth.TakeAbandoned().empty());

    // A normal end leaves nothing of a set.
    fourth.Close();
    second.Close();
    third.Close();
    EXPECT_EQ(0u, SetsIn(folder));
}
