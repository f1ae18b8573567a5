// The print job: a plain-text file laid out and printed through the
// toolkit's rich-text printing.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/document_printing.h"

#include <memory>

#include <wx/busyinfo.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/file.h>
#include <wx/richtext/richtextbuffer.h>
#include <wx/time.h>
#include <wx/utils.h>

namespace
{

// Above this many characters, reading and laying out the text takes long
// enough that the user is told what is going on.
constexpr size_t kLargeDocument = 200000;

// Lets the toolkit draw what changed on screen, for `ms` milliseconds at
// least: it maps and paints a window only from the event loop. Only drawing
// events are handled meanwhile, no input.
void DrawNow(int ms)
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (!loop)
        return;
    const wxLongLong until = wxGetLocalTimeMillis() + ms;
    do
    {
        loop->YieldFor(wxEVT_CATEGORY_UI);
        if (ms > 0)
            wxMilliSleep(5);
    } while (wxGetLocalTimeMillis() < until);
}

// A busy notice for a large document, drawn before the long work starts.
std::unique_ptr<wxBusyInfo> NoticeIf(bool large, const wxString& text, wxWindow* parent)
{
    if (!large)
        return nullptr;
    auto notice = std::make_unique<wxBusyInfo>(text, parent);
    DrawNow(150);
    return notice;
}

// Tabs stop every eight characters of the document's font, as in the editor.
wxArrayInt TabStops(const wxFont& font)
{
    wxScreenDC dc;
    dc.SetFont(font);
    const int pixels = dc.GetTextExtent(wxString(' ', 8)).GetWidth();
    const int ppi = dc.GetPPI().GetWidth() > 0 ? dc.GetPPI().GetWidth() : 96;
    const int tenthsMM = wxMax(1, pixels * 254 / ppi);
    wxArrayInt stops;
    // Wider than any paper.
    for (int stop = tenthsMM; stop < 10000; stop += tenthsMM)
        stops.Add(stop);
    return stops;
}

// Lays out and prints the pages under a notice when the document is large.
class CDocumentPrintout : public wxRichTextPrintout
{
public:
    CDocumentPrintout(const wxString& title, wxWindow* parent, bool large)
        : wxRichTextPrintout(title), m_parent(parent), m_large(large)
    {
    }

    void OnPreparePrinting() override
    {
        wxBusyCursor busy;
        m_notice = NoticeIf(m_large, "Please wait.\nPreparing the pages...", m_parent);
        wxRichTextPrintout::OnPreparePrinting();
    }

    bool OnPrintPage(int page) override
    {
        if (m_notice)
        {
            int first = 0, last = 0, from = 0, to = 0;
            GetPageInfo(&first, &last, &from, &to);
            m_notice->UpdateText(wxString::Format("Please wait.\nPrinting page %d of %d...", page, last));
            DrawNow(0);
        }
        return wxRichTextPrintout::OnPrintPage(page);
    }

    void OnEndPrinting() override
    {
        m_notice.reset();
        wxRichTextPrintout::OnEndPrinting();
    }

private:
    wxWindow* m_parent;
    bool m_large;
    std::unique_ptr<wxBusyInfo> m_notice;
};

} // namespace

const CDocumentPrinting* CDocumentPrinting::s_current = nullptr;

CDocumentPrinting::CDocumentPrinting(const wxString& title, wxWindow* parent, const wxFont& font)
    : wxRichTextPrinting(title, parent), m_font(font)
{
    SetFooterText("Page @PAGENUM@ of @PAGESCNT@", wxRICHTEXT_PAGE_ALL, wxRICHTEXT_PAGE_CENTRE);
    SetShowOnFirstPage(true);
}

CDocumentPrinting::~CDocumentPrinting() = default;

bool CDocumentPrinting::PrintTextFile(const wxString& path)
{
    wxString text;
    {
        wxFile file;
        if (!file.Open(path) || !file.ReadAll(&text, wxConvUTF8))
            return false;
    }
    m_large = text.length() > kLargeDocument;

    auto* buffer = new wxRichTextBuffer;
    {
        wxBusyCursor busy;
        auto notice = NoticeIf(m_large, "Please wait.\nPreparing the document for printing...",
                               GetParentWindow());
        wxRichTextAttr style;
        style.SetFont(m_font);
        style.SetTextColour(*wxBLACK);
        style.SetTabs(TabStops(m_font));
        buffer->SetBasicStyle(style);
        buffer->Clear();
        buffer->AddParagraphs(text);
        buffer->UpdateRanges();
    }
    SetRichTextBufferPrinting(buffer);

    std::unique_ptr<wxRichTextPrintout> printout(CreatePrintout());
    printout->SetRichTextBuffer(buffer);
    s_current = this;
    const bool printed = DoPrint(printout.get(), true);
    s_current = nullptr;
    return printed;
}

wxRichTextPrintout* CDocumentPrinting::CreatePrintout()
{
    auto* printout = new CDocumentPrintout(GetTitle(), GetParentWindow(), m_large);
    const wxPageSetupDialogData& page = *GetPageSetupData();
    // The page set-up keeps millimetres, the printout tenths of a millimetre.
    printout->SetMargins(10 * page.GetMarginTopLeft().y, 10 * page.GetMarginBottomRight().y,
                         10 * page.GetMarginTopLeft().x, 10 * page.GetMarginBottomRight().x);
    printout->SetHeaderFooterData(GetHeaderFooterData());
    return printout;
}

bool ScribbixPrintTextFile(const wxString& title, wxWindow* parent, const wxFont& font,
                           const wxString& path)
{
    CDocumentPrinting job(title, parent, font);
    return job.PrintTextFile(path);
}
