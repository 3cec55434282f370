/*
 * A modal dialog that RunErrorReport shows. OnInitDialog names the program from its version
 * resource, styles the header labels, and lists the log and first dump from the program's folder
 * in m_files, which the dialog owns. A link click opens the contents dialog over that list, where
 * the user picks the files to send. Send zips the picked files and passes the archive and the
 * typed note to SendReportByMapi, guarded against structured exceptions, then ends the dialog. An
 * 80 ms timer drives the hand cursor over the icon.
 */
#include "report/ErrorReportDlg.h"

#include "report/AnsiText.h"
#include "report/FileVersionReader.h"
#include "report/ReportDetailsDlg.h"
#include "report/ReportMessages.h"
#include "report/StructuredGuard.h"

#include <mapi.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

// 1009 is "Send Error Report" and 1010 is "Don't Send"; the link reports its clicks through a
// registered message.
BEGIN_MESSAGE_MAP(CDlg, CDialog)
    ON_BN_CLICKED(1009, &CDlg::ErrorReportSend)
    ON_BN_CLICKED(1010, &CDlg::OnDontSend)
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_REGISTERED_MESSAGE(WM_LINKLABEL_CLICKED_MSG, &CDlg::OnLinkClicked)
END_MESSAGE_MAP()

namespace {

const UINT_PTR kHoverTimer = 1;
const int kProgramIcon = 128;

// The text cut to at most `limit` characters.
CString Limited(const CString& text, int limit)
{
    return text.GetLength() > limit ? text.Left(limit) : text;
}

// A text of the mail in the ANSI code page: at most 517 characters in at
// most 518 bytes.
std::string FieldToAnsi(LPCWSTR text)
{
    return AnsiPrefix(text, 517, 518, CP_ACP);
}

// The thousands and decimal separators of the system's locale, read once.
struct NumberSeparators {
    // These defaults stay when the locale query fails.
    wchar_t decimal[8] = L".";
    wchar_t thousand[8] = L",";
    NumberSeparators()
    {
        wchar_t value[8] = {};
        if (::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SDECIMAL, value, 8) > 0) lstrcpynW(decimal, value, 8);
        if (::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_STHOUSAND, value, 8) > 0) lstrcpynW(thousand, value, 8);
    }
};

// Bundles the arguments so that CallWithStructuredGuard, which passes a single pointer, can run
// SendReportByMapi; `sent` carries the result back.
struct MapiSendArgs {
    LPCWSTR name, subject;
    HWND owner;
    LPCWSTR address, note, attachment;
    bool sent;
};

void CallSendReportByMapi(void* arg)
{
    auto* a = static_cast<MapiSendArgs*>(arg);
    a->sent = SendReportByMapi(a->name, a->subject, a->owner, a->address, a->note, a->attachment);
}

}  // namespace

CDlg::CDlg(LPCWSTR supportMail, LPCWSTR supportName, CWnd* parent)
    : CDialog(IDD, parent), m_dialogIcon(nullptr), m_programFolder(), m_zippedCount(0), m_hoverIcon(FALSE),
      m_hand(nullptr), m_previousCursor(nullptr), m_supportMail(supportMail ? supportMail : L""),
      m_supportName(supportName ? supportName : L"")
{
}

CDlg::~CDlg()
{
    // The entries were created with new in BuildReportFileList and belong to the dialog.
    for (ReportFileEntry* entry : m_files) delete entry;
    m_files.clear();
    FreeHandCursor(m_hand);
    // An icon from ExtractIconW must be destroyed by whoever took it.
    if (m_iconLabel.m_icon) ::DestroyIcon(m_iconLabel.m_icon);
}

void CDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, 1007, m_description);
    DDX_Control(dx, 1008, m_link);
    DDX_Control(dx, 1004, m_prompt);
    DDX_Control(dx, 1002, m_problem);
    DDX_Control(dx, 1003, m_iconLabel);
}

BOOL CDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_dialogIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kProgramIcon));
    SetIcon(m_dialogIcon, TRUE);
    SetIcon(m_dialogIcon, FALSE);

    wchar_t modulePath[520] = {};
    ::GetModuleFileNameW(nullptr, modulePath, 518);
    lstrcpynW(m_programFolder, modulePath, 520);
    // Cut after the last backslash, so the folder keeps its trailing backslash that file names are
    // appended to.
    if (wchar_t* slash = wcsrchr(m_programFolder, L'\\')) slash[1] = 0;

    // The header: the product's name on white, bold, and its icon.
    m_problem.m_textColor = RGB(0, 0, 0);
    m_problem.SetBackgroundBrush(RGB(255, 255, 255));
    m_problem.MakeBold();
    CString name;
    {
        // The reader sits in its own block, so its version buffer is freed as soon as the name has
        // been read.
        CFileVersionReader version(modulePath);
        name = Limited(version.productName, 996);
    }
    // Without a product name, the dialog and header show the full program path.
    if (name.IsEmpty()) name = modulePath;
    SetWindowText(name);
    CString problem;
    problem.Format(L"%s has encountered a problem and needs to close.  We are sorry for the inconvenience.",
                   static_cast<LPCWSTR>(name));
    m_problem.SetWindowText(problem);
    m_problem.m_leftMargin = 22;
    m_problem.m_topMargin = 8;
    m_iconLabel.SetBackgroundBrush(RGB(255, 255, 255));
    HICON icon = ::ExtractIconW(AfxGetInstanceHandle(), modulePath, 0);
    // ExtractIconW returns 0 when the file has no icon and 1 when the file is not an executable or
    // icon file; neither is a handle.
    if (reinterpret_cast<UINT_PTR>(icon) > 1) m_iconLabel.m_icon = icon;
    m_prompt.MakeBold();
    // The note box accepts 0x20000 characters, but ErrorReportSend later cuts the note to 65533.
    m_description.SetLimitText(0x20000);

    // The link only tells this dialog about a click.
    m_link.m_visitedColor = RGB(0, 0, 255);
    m_link.Invalidate();
    m_link.m_openUrl = 0;
    if (m_link.m_tooltip.m_hWnd) m_link.m_tooltip.Activate(FALSE);
    m_link.m_tooltips = 0;
    m_link.m_notifyParent = 1;

    BuildReportFileList(*this);
    m_hand = LoadHandCursor();
    // The cursor over the icon is polled, not tracked: OnTimer checks where it is every 80 ms.
    SetTimer(kHoverTimer, 80);
    return TRUE;
}

void CDlg::OnDontSend()
{
    CDialog::OnCancel();
}

void CDlg::OnTimer(UINT_PTR id)
{
    if (id != kHoverTimer) {
        CDialog::OnTimer(id);
        return;
    }
    DWORD position = ::GetMessagePos();
    // GetMessagePos packs x in the low word and y in the high word. The casts to short keep
    // negative coordinates, so 0xFFF6 becomes -10 on a monitor left of the primary.
    POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ScreenToClient(&point);
    CRect iconRect;
    m_iconLabel.GetWindowRect(&iconRect);
    ScreenToClient(&iconRect);
    bool over = iconRect.PtInRect(point) != FALSE;
    // The cursor changes only on crossing the edge: the previous cursor is saved on entry and
    // restored on leaving.
    if (over && !m_hoverIcon) {
        m_hoverIcon = TRUE;
        if (m_hand) m_previousCursor = ::SetCursor(m_hand);
    } else if (!over && m_hoverIcon) {
        m_hoverIcon = FALSE;
        ::SetCursor(m_previousCursor);
    }
}

BOOL CDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // While over the icon, keeps WM_SETCURSOR from resetting the hand to the class cursor.
    if (m_hoverIcon) {
        ::SetCursor(m_hand);
        return TRUE;
    }
    return CDialog::OnSetCursor(wnd, hitTest, message);
}

LRESULT CDlg::OnLinkClicked(WPARAM, LPARAM)
{
    // With no file offered, the link does nothing. The contents dialog writes each row's check
    // state back into the entries.
    if (!m_files.empty()) {
        CDetails details(&m_files, this);
        details.DoModal();
    }
    return 0;
}

void CDlg::ErrorReportSend()
{
    CString subject;
    subject.Format(L"Error report for %s", AfxGetAppName());
    subject = Limited(subject, 998);
    CString note;
    m_description.GetWindowText(note);
    note = Limited(note, 65533);

    // The archive goes in only when at least one file was packed; then the attachment is the
    // dialog's zip path, cut to 518 characters.
    m_zippedCount = ZipReportFiles(*this);
    CString attachment;
    if (m_zippedCount > 0) {
        attachment = Limited(m_zipPath, 518);
    } else if (note.IsEmpty()) {
        MessageBox(L"Please select a file to send, or enter  \r\na message describing the problem.", nullptr, MB_OK);
        return;
    }

    MapiSendArgs args = {m_supportName, subject, m_hWnd, m_supportMail, note, attachment, false};
    // False means a structured exception cut the call short, perhaps while the owner still held
    // the capture or was disabled, so both are undone here and the mail counts as unsent.
    if (!CallWithStructuredGuard(CallSendReportByMapi, &args)) {
        // The owner was made modal by hand for the mail program.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        EnableWindow(TRUE);
        args.sent = false;
    }
    if (!args.sent) {
        CString text;
        text.Format(L"The error report was not sent.  Please send the file\r\n    '%s'\r\nto %s.",
                    static_cast<LPCWSTR>(attachment), static_cast<LPCWSTR>(m_supportMail));
        MessageBox(text, nullptr, MB_OK);
    }
    // The dialog ends after any attempt, whether or not the mail went out.
    EndDialog(IDOK);
}

CString FileNameOfPath(const CString& path)
{
    int slash = path.ReverseFind(L'\\');
    // For example, "C:\\Game\\Game.zip" gives "Game.zip".
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

int RunErrorReport(LPCWSTR supportMail, LPCWSTR supportName)
{
    // The contents dialog's list.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    CDlg dialog(supportMail, supportName);
    dialog.DoModal();
    return 0;
}

void BuildReportFileList(CDlg& dialog)
{
    struct Offered {
        const wchar_t* name;
        const wchar_t* description;
        const wchar_t* type;
    };
    // The order of this table is the order of m_files: log first, then dump.
    static const Offered kOffered[] = {
        {L"rivaziz.log", L"log file", L"Text Document"},
        {L"kexodump0.dmp", L"crash dump file", L"DMP File"},
    };
    for (const Offered& offered : kOffered) {
        CString path = CString(dialog.m_programFolder) + offered.name;
        CString size;
        // A file is skipped when it is missing, empty or still open elsewhere.
        if (::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || !FormatReportFileSize(path, size)) continue;
        auto* entry = new ReportFileEntry;
        entry->path = path;
        entry->description = offered.description;
        entry->sizeText = size;
        entry->type = offered.type;
        entry->send = 1;
        dialog.m_files.push_back(entry);
    }
}

bool FormatReportFileSize(LPCWSTR path, CString& text)
{
    text.Empty();
    // Without sharing: a file another process still writes is not offered.
    HANDLE file = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    BOOL known = ::GetFileSizeEx(file, &size);
    ::CloseHandle(file);
    if (!known || size.QuadPart <= 0) return false;

    // Rounds to the nearest KB: 1536 bytes gives (1536 + 512) / 1024 = 2. A file of 100 bytes
    // gives 0, which the next line raises to 1.
    unsigned long long kb = (static_cast<unsigned long long>(size.QuadPart) + 512) / 1024;
    if (kb == 0) kb = 1;
    std::wstring digits = std::to_wstring(kb);
    // Static, so the locale is read on the first call only.
    static NumberSeparators separators;
    NUMBERFMTW format = {};
    format.NumDigits = 0;
    format.LeadingZero = 0;
    // Groups of three digits: with "," as the separator, 1234567 becomes "1,234,567".
    format.Grouping = 3;
    format.lpDecimalSep = separators.decimal;
    format.lpThousandSep = separators.thousand;
    format.NegativeOrder = 1;
    wchar_t grouped[64] = {};
    // If formatting fails, the plain digits are used.
    if (::GetNumberFormatW(LOCALE_SYSTEM_DEFAULT, 0, digits.c_str(), &format, grouped, 64) > 0)
        text = grouped;
    else
        text = digits.c_str();
    text += L" KB ";
    return true;
}

CString ReportZipPath(LPCWSTR programFolder, LPCWSTR programFile)
{
    // The extension is cut from the file's name, never from the folder.
    CString name = programFile;
    // A dot at index 0 is not taken as an extension. "Game.exe" gives the folder plus "Game.zip".
    int dot = name.ReverseFind(L'.');
    if (dot > 0) name = name.Left(dot);
    return CString(programFolder) + name + L".zip";
}

std::string NoteToAnsi(LPCWSTR note, UINT codePage)
{
    // Sized by the conversion itself: a multi-byte code page may need two
    // bytes a character.
    int bytes = ::WideCharToMultiByte(codePage, 0, note ? note : L"", -1, nullptr, 0, nullptr, nullptr);
    // With a length of -1 the count includes the terminator, and zero means the conversion failed.
    if (bytes <= 0) return std::string();
    std::vector<char> buffer(static_cast<size_t>(bytes) + 1, 0);
    ::WideCharToMultiByte(codePage, 0, note ? note : L"", -1, buffer.data(), bytes, nullptr, nullptr);
    return buffer.data();
}

bool SendReportByMapi(LPCWSTR name, LPCWSTR subject, HWND owner, LPCWSTR address, LPCWSTR note, LPCWSTR attachment)
{
    // With no support address, no mail is tried and no message is shown.
    if (!address || !*address) return false;
    HMODULE mapi = ::LoadLibraryA("MAPI32.DLL");
    if (!mapi) {
        ::MessageBoxW(owner, L"Failed to load MAPI32.DLL.", L"RuzuzUre", MB_ICONERROR);
        return false;
    }
    auto send = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(::GetProcAddress(mapi, "MAPISendMail")));
    if (!send) {
        ::MessageBoxW(owner, L"Invalid MAPI32.DLL, cannot find MAPISendMail.", L"RuzuzUre", MB_ICONERROR);
        ::FreeLibrary(mapi);
        return false;
    }

    // The MAPI structures below point into these strings, so they must stay alive until `send`
    // returns.
    std::string ansiName = FieldToAnsi(name);
    std::string ansiSubject = FieldToAnsi(subject);
    std::string ansiAddress = FieldToAnsi(address);
    std::string ansiPath = FieldToAnsi(attachment);
    std::string ansiFile = FieldToAnsi(FileNameOfPath(attachment ? attachment : L""));
    std::string ansiNote = NoteToAnsi(note, CP_ACP);

    MapiFileDesc file = {};
    file.nPosition = 0xFFFFFFFF;
    file.lpszPathName = &ansiPath[0];
    file.lpszFileName = &ansiFile[0];
    MapiRecipDesc recipient = {};
    recipient.ulRecipClass = MAPI_TO;
    // Empty name, subject or note fields are passed as null, not as empty strings.
    recipient.lpszName = ansiName.empty() ? nullptr : &ansiName[0];
    recipient.lpszAddress = &ansiAddress[0];
    MapiMessage message = {};
    message.lpszSubject = ansiSubject.empty() ? nullptr : &ansiSubject[0];
    message.lpszNoteText = ansiNote.empty() ? nullptr : &ansiNote[0];
    message.nRecipCount = 1;
    message.lpRecips = &recipient;
    // Files are attached only when a path was given; otherwise the mail carries just the note.
    if (attachment && *attachment) {
        message.nFileCount = 1;
        message.lpFiles = &file;
    }

    // The owner is modal while the mail program shows its window.
    ::SetCapture(owner);
    ::SetFocus(nullptr);
    ::EnableWindow(owner, FALSE);
    // MAPI_LOGON_UI allows a logon prompt, and MAPI_DIALOG shows the message so the user can edit
    // or cancel it.
    ULONG result = send(0, reinterpret_cast<ULONG_PTR>(owner), &message, MAPI_LOGON_UI | MAPI_DIALOG, 0);
    ::ReleaseCapture();
    ::EnableWindow(owner, TRUE);
    ::SetActiveWindow(nullptr);
    ::SetActiveWindow(owner);
    ::SetFocus(owner);

    ::FreeLibrary(mapi);
    // Any other result, including a user cancel, counts as not sent.
    return result == SUCCESS_SUCCESS;
}
