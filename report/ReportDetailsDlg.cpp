/*
 * Runs the dialog that lists the report's files and shows their contents. OnInitDialog styles the
 * header, gives the CROEdit box a monospaced font, sizes the columns by their shares of 64 and
 * fills one row per entry of m_files, with row i for entry i; OnOK writes each row's check back to
 * the entry of the same index. A double-click reads up to 64 KiB of the file, tests the first 100
 * bytes with IsTextBuffer, and shows either text or a FormatHexDump dump. CROEdit keeps that box
 * unchangeable through a key filter and the read-only style.
 */
#include "report/ReportDetailsDlg.h"

#include "report/ErrorReportDlg.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CROEdit, CEdit)

BEGIN_MESSAGE_MAP(CROEdit, CEdit)
    ON_CONTROL_REFLECT(EN_CHANGE, &CROEdit::OnChangeOrUpdate)
    ON_CONTROL_REFLECT(EN_UPDATE, &CROEdit::OnChangeOrUpdate)
    ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CDetails, CDialog)
    ON_NOTIFY(NM_DBLCLK, 1011, &CDetails::OnDoubleClick)
END_MESSAGE_MAP()

namespace {

// The first bytes of a file that the box shows.
const DWORD kShownBytes = 65536;
// The bytes that decide between text and hex dump.
const size_t kTextProbe = 100;

struct Column {
    const wchar_t* title;
    int share;  // of 64
    int format;
};
const Column kColumns[] = {
    {L"Send", 9, LVCFMT_LEFT},
    {L"Name", 18, LVCFMT_LEFT},
    {L"Description", 17, LVCFMT_LEFT},
    {L"Type", 12, LVCFMT_LEFT},
    {L"Size", 0, LVCFMT_RIGHT},  // the rest
};

}  // namespace

// The box takes no typing, deleting or pasting: the text stays as shown.
bool CROEdit::SwallowsKey(UINT key, bool ctrl)
{
    if (key == 67) return !ctrl;  // Ctrl+C copies
    // Digits and letters (48-90), keypad keys (96-111) and keys from 0xB8 up are swallowed.
    // Arrows, Home, End and the Page keys pass, so the caret still moves.
    return key == VK_BACK || key == VK_SPACE || key == VK_DELETE || (key >= 48 && key <= 90) ||
           (key >= 96 && key <= 111) || key >= 0xB8;
}

BOOL CROEdit::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && msg->hwnd == m_hWnd &&
        SwallowsKey(static_cast<UINT>(msg->wParam), ::GetKeyState(VK_CONTROL) < 0))
        return TRUE;
    return CEdit::PreTranslateMessage(msg);
}

void CROEdit::OnChangeOrUpdate() {}

void CROEdit::PreSubclassWindow()
{
    CEdit::PreSubclassWindow();
    // Paste and cut also come from Shift+Insert, Shift+Delete and the
    // context menu, which the key filter does not see: the control itself
    // refuses every change by the user.
    SetReadOnly(TRUE);
}

HBRUSH CROEdit::CtlColor(CDC* dc, UINT)
{
    // Drawn as an editable box is.
    dc->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc->SetBkColor(::GetSysColor(COLOR_WINDOW));
    return ::GetSysColorBrush(COLOR_WINDOW);
}

// The vector is only pointed to, so it and its entries must outlive the dialog; OnOK writes into
// the entries.
CDetails::CDetails(std::vector<ReportFileEntry*>* files, CWnd* parent) : CDialog(IDD, parent), m_files(files) {}

void CDetails::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1015, m_header);
    DDX_Control(dx, 1012, m_name);
    DDX_Control(dx, 1013, m_description);
    DDX_Control(dx, 1014, m_contents);
    DDX_Control(dx, 1011, m_list);
}

BOOL CDetails::OnInitDialog()
{
    CDialog::OnInitDialog();

    // The header line: blue on white, two pixels larger, normal weight.
    m_header.m_textColor = RGB(0, 0, 255);
    m_header.SetBackgroundBrush(RGB(255, 255, 255));
    m_header.m_leftMargin = 0;
    m_header.m_topMargin = 4;
    LOGFONTW lf = ControlFontOrDefault(m_header.m_hWnd);
    // The height keeps its sign: -11 becomes -13 and 11 becomes 13, so both grow by two units.
    lf.lfHeight += lf.lfHeight > 0 ? 2 : -2;
    m_header.ApplyFont(lf);
    m_header.SetWindowText(L"    Please uncheck any files you do not wish to send.");

    LOGFONTW mono = ControlFontOrDefault(m_contents.m_hWnd);
    lstrcpynW(mono.lfFaceName, L"Courier New", LF_FACESIZE);
    m_contentsFont.CreateFontIndirect(&mono);
    m_contents.SetFont(&m_contentsFont);
    // A full 64 KiB dump is 4097 lines of 66 characters, about 270,000 characters, so the box is
    // given a large limit.
    m_contents.SetLimitText(0x0FFFFFFF);

    // The columns share the list's width; column 0 is the check-box column.
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    m_list.EnableToolTips(TRUE);
    CRect outer;
    m_list.GetWindowRect(&outer);
    // Example: a list 402 pixels wide gives a total of 400, so Send is 9*400/64 = 56, Name 112,
    // Description 106, Type 75, and Size 400 - 349 - 2 = 49.
    int total = outer.Width() - 2;
    int used = 0;
    const int columns = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);
    for (int i = 0; i < columns; ++i) {
        int width = i + 1 < columns ? kColumns[i].share * total / 64 : total - used - 2;
        used += width;
        m_list.InsertColumn(i, kColumns[i].title, kColumns[i].format, width, i);
    }
    for (int i = 0; i < columns; ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT;
        column.fmt = kColumns[i].format;
        m_list.SetColumn(i, &column);
    }
    // Loads bitmap resource 129, cut into 16-pixel images with magenta as the transparent colour.
    // If it fails to load, the header has no images.
    if (m_headerImages.Create(129, 16, 3, RGB(255, 0, 255))) {
        CHeaderCtrl* header = m_list.GetHeaderCtrl();
        header->SetImageList(m_headerImages);
        for (int i = 0; i < columns; ++i) {
            HDITEMW item = {};
            item.mask = HDI_FORMAT;
            header->GetItem(i, &item);
            item.mask = HDI_FORMAT | HDI_IMAGE;
            item.fmt |= HDF_IMAGE;
            // Column 0, the Send column, takes image 1; every other column takes image 0.
            item.iImage = i == 0 ? 1 : 0;
            header->SetItem(i, &item);
        }
    }

    m_list.RemoveAllRows();
    COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT), back = ::GetSysColor(COLOR_WINDOW);
    for (size_t i = 0; i < m_files->size(); ++i) {
        const ReportFileEntry& entry = *(*m_files)[i];
        int row = m_list.InsertRow(static_cast<int>(i), text, back);
        if (row < 0) continue;
        m_list.SetCellCheck(row, 0, entry.send != 0 ? 1 : 0);
        m_list.SetCellText(row, 1, FileNameOfPath(entry.path));
        m_list.SetCellText(row, 2, entry.description);
        m_list.SetCellText(row, 3, entry.type);
        m_list.SetCellText(row, 4, entry.sizeText);
    }
    return TRUE;
}

void CDetails::OnOK()
{
    int rows = m_list.GetItemCount();
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    bool hasColumns = header && header->GetItemCount() > 0;
    for (size_t i = 0; i < m_files->size(); ++i) {
        int row = static_cast<int>(i);
        (*m_files)[i]->send = row < rows && hasColumns ? (m_list.GetCellCheck(row, 0) == 1 ? 1 : 0) : -1;
    }
    CDialog::OnOK();
}

void CDetails::OnDoubleClick(NMHDR* hdr, LRESULT* result)
{
    *result = 0;
    // The box is cleared first, so a file that cannot be opened or read leaves it empty.
    m_contents.SetWindowText(L"");
    int row = reinterpret_cast<NMITEMACTIVATE*>(hdr)->iItem;
    if (row < 0 || static_cast<size_t>(row) >= m_files->size()) return;
    ShowFileContents(*this, *(*m_files)[static_cast<size_t>(row)]);
}

void ShowFileContents(CDetails& dialog, const ReportFileEntry& entry)
{
    // The share mode is 0, so a file that another handle has open fails with a sharing violation
    // and nothing is shown.
    HANDLE file = ::CreateFileW(entry.path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file, &size) || size.QuadPart <= 0) {
        ::CloseHandle(file);
        return;
    }
    {
        CWaitCursor wait;
        DWORD count = static_cast<DWORD>(std::min<LONGLONG>(size.QuadPart, kShownBytes));
        // Zeros past the data: whole hex lines and the text probe read them.
        std::vector<BYTE> buffer(std::max<size_t>(count + 32, kTextProbe), 0);
        DWORD read = 0;
        if (::ReadFile(file, buffer.data(), count, &read, nullptr) && read > 0) {
            dialog.m_name.SetWindowText(FileNameOfPath(entry.path));
            dialog.m_description.SetWindowText(entry.description);
            // The whole buffer is passed, so for a short file the probe includes the zero padding.
            // A 95-byte text file has 5 zero bytes in its first 100 and is shown as a hex dump.
            if (IsTextBuffer(buffer.data(), buffer.size())) {
                std::vector<wchar_t> wide(static_cast<size_t>(read) + 2, 0);
                ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(buffer.data()), static_cast<int>(read),
                                      wide.data(), static_cast<int>(read) + 1);
                dialog.m_contents.SetWindowText(wide.data());
            } else {
                FormatHexDump(dialog, buffer.data(), read);
            }
        }
    }
    ::CloseHandle(file);
}

bool IsTextBuffer(const BYTE* bytes, size_t size)
{
    int nonText = 0;
    // The loop stops at the fifth non-text byte: four NULs pass, and a fifth returns false. Tab,
    // line feed and carriage return (9-13) count as text.
    for (size_t i = 0; i < kTextProbe; ++i) {
        BYTE b = i < size ? bytes[i] : 0;
        bool text = (b >= 32 && b <= 126) || (b >= 9 && b <= 13);
        if (!text && ++nonText == 5) return false;
    }
    return true;
}

CString FormatHexDump(const BYTE* bytes, DWORD count)
{
    CString dump;
    // Example: 20 bytes give 2 lines, and the second shows bytes 16-19 followed by zeros.
    DWORD lines = count / 16 + 1;
    auto at = [&](DWORD i) -> BYTE { return i < count ? bytes[i] : 0; };
    for (DWORD line = 0; line < lines; ++line) {
        DWORD offset = line * 16;
        wchar_t text[96];
        int n = _snwprintf(text, 96, L"0x%08x: ", offset);
        for (DWORD word = 0; word < 4; ++word) {
            DWORD o = offset + word * 4;
            // Words are little-endian: bytes 01 02 03 04 print as 04030201.
            DWORD value = at(o) | (at(o + 1) << 8) | (at(o + 2) << 16) | (static_cast<DWORD>(at(o + 3)) << 24);
            n += _snwprintf(text + n, 96 - n, L"%08x ", value);
        }
        for (DWORD i = 0; i < 16; ++i) {
            BYTE b = at(offset + i);
            text[n++] = b >= 32 && b <= 126 ? static_cast<wchar_t>(b) : L'.';
        }
        text[n] = 0;
        dump += text;
        dump += L"\r\n";
    }
    return dump;
}

void FormatHexDump(CDetails& dialog, const BYTE* bytes, DWORD count)
{
    CString dump = FormatHexDump(bytes, count);
    dump += L"\r\n";
    CROEdit& box = dialog.m_contents;
    box.LockWindowUpdate();
    // At the end of what the box holds, in one step.
    int end = box.GetWindowTextLength();
    box.SetSel(end, end, TRUE);
    box.ReplaceSel(dump);
    CWnd::UnlockWindowUpdate();
    // The caret goes back to the start and is scrolled into view, so the dump shows from offset 0.
    box.SetSel(0, 0, TRUE);
    box.SendMessage(EM_SCROLLCARET);
}
