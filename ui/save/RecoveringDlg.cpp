/*
 * Runs and shows a save of every checked partition into a folder, then reports the result.
 * CRecoveringDlg calls RecoverNodeToFolder inside OnInitDialog for each checked file-system child
 * of the root. The writer reports through CFileRecoverCallback, whose members forward to the
 * dialog's On methods; these add to counts under m_lock, request a text refresh at most every
 * RefreshMs and pump messages, returning -1 after a confirmed cancel. A timer also refreshes the
 * texts when no callback arrives. CSaveCompleteDlg then builds report lines from the counts and
 * paints them, placing the folder link after the last line.
 */
#include "ui/save/RecoveringDlg.h"

#include <cwchar>

#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/recover/RecoveryWriter.h"
#include "toolkit/resources/ResourceManager.h"
#include "ui/Fonts.h"
#include "ui/LocalizedText.h"
#include "ui/TextFormat.h"
#include "ui/save/DestinationChecks.h"
#include "ui/save/SaveEnvironment.h"

namespace {

const UINT_PTR kRefreshTimer = 1;
// Posted to itself: show the dialog (from the writer's pump).
const UINT WM_SHOW_SAVING = WM_APP + 0x151;
const uint64_t k1GiB = 1ULL << 30;
// Ids of the calculating, quit-question and aborting texts.
const UINT kCalculating = 318, kQuitSaving = 323, kAborting = 194;

CString FormatText(UINT id, ...)
{
    const CString format = ResText(id);
    wchar_t buffer[200] = {};
    va_list args;
    va_start(args, id);
    // At most 199 characters are written and longer results are cut; the zeroed last element keeps
    // the buffer terminated.
    _vsnwprintf(buffer, 199, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

CString FormatSavingSize(uint64_t bytes)
{
    wchar_t text[64] = {};
    // Units are powers of 1024: 1536 bytes gives "1.50 KB", 3 GiB gives "3.00 GB", and 512 gives
    // "512 Byte".
    if (bytes >= k1GiB)
        _snwprintf(text, 63, L"%.2f GB", double(bytes) / double(k1GiB));
    else if (bytes >= (1u << 20))
        _snwprintf(text, 63, L"%.2f MB", double(bytes) / double(1u << 20));
    else if (bytes >= 1024)
        _snwprintf(text, 63, L"%.2f KB", double(bytes) / 1024.0);
    else
        _snwprintf(text, 63, L"%u Byte", unsigned(bytes));
    return text;
}

CString FormatSavingTime(uint64_t seconds)
{
    wchar_t text[32] = {};
    // E.g. 3725 s gives "01:02:05"; hours are not capped at 99, so larger values widen the text.
    _snwprintf(text, 31, L"%02d:%02d:%02d", int(seconds / 3600), int((seconds % 3600) / 60), int(seconds % 60));
    return text;
}

// ---------------------------------------------------------------------------
// The callback

int CFileRecoverCallback::Begin(int32_t files, uint64_t bytes) { return m_pDialog->OnBegin(files, bytes); }
int CFileRecoverCallback::FileDone(int32_t count) { return m_pDialog->OnFileDone(count); }
int CFileRecoverCallback::AddBytes(uint64_t bytes) { return m_pDialog->OnAddBytes(bytes); }
int CFileRecoverCallback::SubtractBytes(uint32_t bytes) { return m_pDialog->OnSubtractBytes(bytes); }
int CFileRecoverCallback::BeginFile(const std::wstring& name) { return m_pDialog->OnBeginFile(name); }
int CFileRecoverCallback::CheckCancel() { return m_pDialog->OnCheckCancel(); }

// ---------------------------------------------------------------------------
// The progress dialog

BEGIN_MESSAGE_MAP(CRecoveringDlg, CProgressDialog)
    ON_WM_TIMER()
    ON_MESSAGE(WM_SHOW_SAVING, &CRecoveringDlg::OnShowSaving)
END_MESSAGE_MAP()

CRecoveringDlg::CRecoveringDlg(CFileSystemNode* root, IStorageDev* device, const CString& targetFolder)
    : m_pRoot(root), m_pDevice(device), m_targetFolder(targetFolder), m_callback(this), m_cancelled(0),
      m_startTick(0), m_lastRefresh(0), m_shown(false), m_files(0), m_doneFiles(0), m_savedBytes(0), m_totalBytes(0)
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_RECOVERING), nullptr);
}

CRecoveringDlg::~CRecoveringDlg() {}

void CRecoveringDlg::DoDataExchange(CDataExchange* dx)
{
    CProgressDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SAVING_PROGRESS, m_progress);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

int CRecoveringDlg::BarUpper(uint64_t total)
{
    if (total == 0) return 1;
    // The bar's range is an int: below 1 GiB it counts bytes, and from 1 GiB on it counts MiB,
    // e.g. 5 GiB gives 5120. A zero total gives a range of 1.
    return total < k1GiB ? int(total) : int(total >> 20);
}

int CRecoveringDlg::BarPosition(uint64_t saved, uint64_t total)
{
    if (total == 0) return 1;
    // Uses the same unit as BarUpper, so 2 GiB saved of 5 GiB is 2048; a zero total yields 1,
    // which fills the bar.
    return total >= k1GiB ? int(saved >> 20) : int(saved);
}

BOOL CRecoveringDlg::OnInitDialog()
{
    CProgressDialog::OnInitDialog();
    CenterWindow();
    // Showing and drawing the window takes the window system a while: the
    // writer's message pump does it while the writer already works.
    PostMessage(WM_SHOW_SAVING);

    FileNodeStatistics statistics = {};
    if (m_pRoot) m_pRoot->GetStatistics(statistics);
    // The range comes from the checked size before saving begins.
    m_progress.SetRange32(0, BarUpper(statistics.checkedSize));
    // The timer keeps the texts moving when the writer makes no callback for a while.
    SetTimer(kRefreshTimer, RefreshMs, nullptr);
    OnBegin(int32_t(statistics.checkedFiles), statistics.checkedSize);

    RecoverNodeJob job;
    // One buffer is shared by the calls for every partition.
    wchar_t created[kRecoverFolderBufferChars] = {};
    bool folderFailed = false;
    for (CFileNode* child = m_pRoot ? m_pRoot->GetFirstChild() : nullptr; child; child = child->GetNextSibling()) {
        CFileSystemNode* partition = dynamic_cast<CFileSystemNode*>(child);
        // Children are scanned only up to the first one that is not a file-system node.
        if (!partition) break;
        IFileProperties* p = partition->GetProperties();
        if (!p || p->GetCheckState() == kCheckNone) continue;
        if (RecoverNodeToFolder(job, &m_callback, m_pDevice, partition, m_targetFolder, created)) {
            // Each partition that succeeds adds its created folder to the list.
            m_createdFolders.push_back(CString(job.createdFolder.c_str()));
        } else if (job.status == kRecoverFailed) {
            // The partition's folder could not be made: the save stops.
            folderFailed = true;
            break;
        }
    }
    // Nothing ran the pump: the dialog is shown still, if only for a moment.
    if (!m_shown) ShowSaving();
    // The reported folder is the one from the last job that ran.
    m_resultFolder = job.createdFolder.c_str();
    KillTimer(kRefreshTimer);
    // FolderFailed when a folder could not be made; otherwise 2 if the last job was cancelled,
    // else 1.
    EndDialog(folderFailed ? FolderFailed : job.status == kRecoverCancelled ? 2 : 1);
    return TRUE;
}

void CRecoveringDlg::ShowSaving()
{
    // Runs only once, whether reached from the posted message or from the end of OnInitDialog.
    if (m_shown) return;
    m_shown = true;
    ShowWindow(SW_SHOW);
    StartTaskbarProgress();
}

LRESULT CRecoveringDlg::OnShowSaving(WPARAM, LPARAM)
{
    ShowSaving();
    return 0;
}

BOOL CRecoveringDlg::PreTranslateMessage(MSG* msg)
{
    EnterAndEscapeAsSpace(*msg);
    return CProgressDialog::PreTranslateMessage(msg);
}

int CRecoveringDlg::Pump()
{
    PumpOwnThread();
    return IsCancelled() ? -1 : 0;
}

void CRecoveringDlg::RefreshIfDue()
{
    const DWORD now = ProgressTickCount();
    DWORD last = m_lastRefresh.load();
    // The same wrap-safe interval test as OnTimer; the compare-exchange lets only one of two
    // racing callers refresh.
    if (now - last <= RefreshMs) return;
    if (!m_lastRefresh.compare_exchange_strong(last, now)) return;
    RefreshTextsSoon();
}

int CRecoveringDlg::OnBegin(int32_t files, uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_files = files;
        m_totalBytes = bytes;
    }
    const DWORD now = ProgressTickCount();
    m_startTick = now;
    m_lastRefresh = now;
    RefreshTextsSoon();
    // No pump here: the dialog calls this just before the writer starts,
    // and the writer's own pump draws the texts while the writer works.
    return IsCancelled() ? -1 : 0;
}

int CRecoveringDlg::OnFileDone(int32_t count)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Adds the writer's count, which may cover more than one file.
        m_doneFiles += count;
    }
    RefreshIfDue();
    return Pump();
}

int CRecoveringDlg::OnAddBytes(uint64_t bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_savedBytes += bytes;
    }
    RefreshIfDue();
    return Pump();
}

int CRecoveringDlg::OnSubtractBytes(uint32_t bytes)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Clamped at zero.
        m_savedBytes = m_savedBytes >= bytes ? m_savedBytes - bytes : 0;
    }
    RefreshIfDue();
    return Pump();
}

int CRecoveringDlg::OnBeginFile(const std::wstring& name)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_fileName = name.c_str();
    }
    RefreshIfDue();
    return Pump();
}

// Only pumps, and returns -1 once cancelled.
int CRecoveringDlg::OnCheckCancel() { return Pump(); }

int CRecoveringDlg::GetSavedFiles()
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Read under the lock, for the final counts.
    return m_doneFiles;
}

uint64_t CRecoveringDlg::GetSavedBytes()
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_savedBytes;
}

void CRecoveringDlg::WriteTexts()
{
    if (!m_hWnd) return;
    uint64_t saved, total;
    CString name;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        saved = m_savedBytes;
        total = m_totalBytes;
        name = m_fileName;
    }
    if (m_progress.m_hWnd) {
        m_progress.SetPos(BarPosition(saved, total));
        if (GetTaskbar()) {
            int lower = 0, upper = 0;
            m_progress.GetRange(lower, upper);
            MirrorOnTaskbar(m_progress.GetPos(), upper - lower);
        }
    }
    // Elapsed up to the last refresh tick; the cast keeps a wrapped difference positive.
    const uint64_t elapsed = DWORD(m_lastRefresh.load() - m_startTick.load());
    CString remaining = ResText(kCalculating);
    // No estimate before 5 s or before any byte is saved; e.g. 100 MB of 400 MB after 10000 ms
    // gives 300×10000/100 = 30000 ms, shown as "00:00:31".
    if (elapsed > 4999 && saved > 0) {
        const uint64_t left = total > saved ? total - saved : 0;
        const uint64_t ms = uint64_t(double(left) * double(elapsed) / double(saved));
        remaining = FormatSavingTime(ms / 1000 + 1);
    }
    SetDlgItemText(IDC_SAVING_REMAINING, remaining);
    SetDlgItemText(IDC_SAVING_ELAPSED, FormatSavingTime(elapsed / 1000));
    SetDlgItemText(IDC_SAVING_FILE, name);
    SetDlgItemText(IDC_SAVING_SAVED, FormatSavingSize(saved));
    SetDlgItemText(IDC_SAVING_TOTAL, FormatSavingSize(total));
}

void CRecoveringDlg::OnTimer(UINT_PTR id)
{
    // Other timers go to the base class.
    if (id != kRefreshTimer) {
        CProgressDialog::OnTimer(id);
        return;
    }
    const DWORD now = ProgressTickCount();
    DWORD last = m_lastRefresh.load();
    // Shares m_lastRefresh with RefreshIfDue, so a refresh from a callback pushes back the timer's
    // next write; this path writes at once, on the dialog's thread.
    if (now - last > RefreshMs && m_lastRefresh.compare_exchange_strong(last, now)) WriteTexts();
}

void CRecoveringDlg::OnCancel()
{
    if (IsCancelled()) return;
    // Only a yes cancels; any other answer leaves the save running.
    if (SaveMessageBox(this, ResText(kQuitSaving), SaveProductName(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_cancelled = 1;
    SetWindowText(ResText(kAborting));
    // Disabled so the question cannot be asked again.
    if (m_cancel.m_hWnd) m_cancel.EnableWindow(FALSE);
}

// ---------------------------------------------------------------------------
// The report

BEGIN_MESSAGE_MAP(CSaveCompleteDlg, CDialog)
    ON_WM_PAINT()
    ON_COMMAND(IDC_COMPLETE_OPEN, &CSaveCompleteDlg::OnOpenSavedPath)
END_MESSAGE_MAP()

CSaveCompleteDlg::CSaveCompleteDlg(const CString& resultFolder, int savedFiles, uint64_t savedBytes, bool cancelled,
                                   int checkedFiles, CWnd* parent)
    : m_resultFolder(resultFolder), m_savedFiles(savedFiles), m_savedBytes(savedBytes), m_cancelled(cancelled),
      m_checkedFiles(checkedFiles)
{
    InitModalIndirect(GetResourceManager()->LoadDialogTemplate(IDD_SAVE_COMPLETE), parent);
}

CSaveCompleteDlg::~CSaveCompleteDlg() {}

void CSaveCompleteDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_COMPLETE_LINK, m_link);
}

CString CSaveCompleteDlg::LinkText(const CString& folder)
{
    // Folders of up to 29 characters show whole; longer ones show their first 30 characters and
    // "...", so a 30-character folder gets the dots with nothing cut.
    return folder.GetLength() <= 29 ? folder : folder.Left(30) + L"...";
}

BOOL CSaveCompleteDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_regularFont.Attach(CreateFontByHeight(12, L"Tahoma", FW_NORMAL));
    m_boldFont.Attach(CreateFontByHeight(14, L"Tahoma", FW_BOLD));
    m_link.SetWindowText(LinkText(m_resultFolder));
    // The link opens the full folder path, not the shortened text.
    m_link.SetURL(m_resultFolder);
    // What the report says, for the log.
    CString said;
    // The report lines joined with spaces, followed by the folder.
    for (const CString& line : ReportLines()) said += line + L" ";
    LogLevel3W(L"Saving result: %s%s", said.GetString(), m_resultFolder.GetString());
    return TRUE;
}

std::vector<CString> CSaveCompleteDlg::ReportLines() const
{
    std::vector<CString> lines;
    // The heading depends on whether the save was cancelled.
    lines.push_back(ResText(m_cancelled ? 305 : 306));
    if (!m_cancelled) {
        lines.push_back(FormatText(307, m_savedFiles));
        lines.push_back(FormatText(308, FormatByteSize(int64_t(m_savedBytes)).GetString()));
        // Counts the files that were checked but not saved.
        if (m_savedFiles < m_checkedFiles) lines.push_back(FormatText(383, m_checkedFiles - m_savedFiles));
    }
    // Always the last line, so the link can follow it.
    lines.push_back(ResText(309));
    return lines;
}

void CSaveCompleteDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect box(0, 0, 230, 160);
    // A 230×160 box centred in the client area.
    box.OffsetRect(client.left + (client.Width() - 230) / 2, client.top + (client.Height() - 160) / 2);
    dc.SetBkMode(TRANSPARENT);
    const std::vector<CString> lines = ReportLines();
    CFont* old = dc.SelectObject(&m_boldFont);
    CRect line(box.left, box.top, box.right, box.top + 30);
    // The heading: bold, 30 pixels high and centred; lines[0] always exists.
    dc.DrawText(lines[0], &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(&m_regularFont);
    line.top = line.bottom;
    for (size_t i = 1; i < lines.size(); ++i) {
        // Each following line is 20 pixels high.
        line.bottom = line.top + 20;
        dc.DrawText(lines[i], &line, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (i + 1 == lines.size() && m_link.m_hWnd) {
            // The link follows the last line's text.
            CRect measured = line;
            // DT_CALCRECT only measures: measured.right becomes the end of the text.
            dc.DrawText(lines[i], &measured, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
            CRect link;
            m_link.GetWindowRect(&link);
            ScreenToClient(&link);
            const int top = line.top + (line.Height() - link.Height()) / 2;
            // The link moves only when its position differs, so a repaint that finds it in place
            // changes nothing.
            if (link.left != measured.right || link.top != top)
                m_link.SetWindowPos(nullptr, measured.right, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        line.top = line.bottom;
    }
    dc.SelectObject(old);
}

// Opens the saved folder through the link.
void CSaveCompleteDlg::OnOpenSavedPath() { m_link.GotoURL(m_resultFolder, SW_SHOW); }
