/*
 * Runs a file open or save dialog and records the chosen path. DoModal tries the shell's
 * IFileDialog when the Vista style was requested and falls back to GetOpenFileNameW or
 * GetSaveFileNameW only if that COM object could not be created. Both paths read the same
 * bar-separated filter string through SplitFilter and store the result in m_path, which
 * GetFileName and GetFileExt then split.
 */
#include "platform/mfc/CFileDialog.h"

#include <shobjidl.h>

#include <vector>

namespace {

// "Text|*.a|All|*.*||" as pairs of text and pattern.
std::vector<std::pair<CString, CString>> SplitFilter(const CString& filter)
{
    std::vector<std::pair<CString, CString>> pairs;
    std::vector<CString> parts;
    CString part;
    for (int i = 0; i < filter.GetLength(); ++i) {
        if (filter[i] == L'|') {
            parts.push_back(part);
            part.Empty();
        } else {
            part += filter[i];
        }
    }
    // A last piece without a closing bar is kept, so "A|*.a" still yields one pair.
    if (!part.IsEmpty()) parts.push_back(part);
    // An odd last piece, such as the empty one left by the closing double bar, has no partner and
    // is dropped; a pair of two empty pieces also ends the list.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].IsEmpty() && parts[i + 1].IsEmpty()) break;
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

}  // namespace

// Null strings become empty ones, so later IsEmpty checks decide what is passed on.
CFileDialog::CFileDialog(BOOL openFileDialog, LPCWSTR defaultExtension, LPCWSTR fileName, DWORD flags,
                         LPCWSTR filter, CWnd* parent, DWORD, BOOL vistaStyle)
    : m_ofn(), m_open(openFileDialog), m_vista(vistaStyle), m_owner(parent ? parent->m_hWnd : nullptr),
      m_defaultExtension(defaultExtension ? defaultExtension : L""), m_fileName(fileName ? fileName : L""),
      m_filterPairs(filter ? filter : L""), m_fileBuffer()
{
    m_ofn.lStructSize = sizeof m_ofn;
    // OFN_EXPLORER is always added; the caller's flags also set the shell dialog's options.
    m_ofn.Flags = flags | OFN_EXPLORER;
    m_ofn.hwndOwner = m_owner;
}

CString CFileDialog::GetFileName() const
{
    const int slash = m_path.ReverseFind(L'\\');
    // A path without a backslash is the whole name; "C:\a\b.txt" gives "b.txt".
    return slash < 0 ? m_path : m_path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind(L'.');
    // "b.tar.gz" gives "gz"; a name without a dot gives an empty string.
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

INT_PTR CFileDialog::DoModal()
{
    if (m_vista) {
        const INT_PTR result = RunShellDialog();
        // -1 means only that the shell dialog could not be created; a cancelled shell dialog
        // returns IDCANCEL and does not fall back.
        if (result != -1) return result;
    }
    return RunCommonDialog();
}

INT_PTR CFileDialog::RunShellDialog()
{
    // CoUninitialize runs only when this call's CoInitializeEx succeeded, which includes S_FALSE
    // on a thread that was already initialised.
    const bool uninit = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    IFileDialog* dialog = nullptr;
    HRESULT hr = m_open ? ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                             reinterpret_cast<void**>(&dialog))
                        : ::CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                             reinterpret_cast<void**>(&dialog));
    INT_PTR result = -1;
    if (SUCCEEDED(hr) && dialog) {
        const auto pairs = SplitFilter(m_filterPairs);
        std::vector<COMDLG_FILTERSPEC> specs;
        for (const auto& p : pairs) specs.push_back({p.first.GetString(), p.second.GetString()});
        // The specs point into the CString pairs, which live until the function returns.
        if (!specs.empty()) dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        if (!m_defaultExtension.IsEmpty()) dialog->SetDefaultExtension(m_defaultExtension);
        if (!m_fileName.IsEmpty()) dialog->SetFileName(m_fileName);
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        // Limits results to items with a file system path, which SIGDN_FILESYSPATH needs below.
        options |= FOS_FORCEFILESYSTEM;
        if (m_ofn.Flags & OFN_OVERWRITEPROMPT) options |= FOS_OVERWRITEPROMPT;
        if (m_ofn.Flags & OFN_FILEMUSTEXIST) options |= FOS_FILEMUSTEXIST;
        if (m_ofn.Flags & OFN_NOCHANGEDIR) options |= FOS_NOCHANGEDIR;
        dialog->SetOptions(options);
        hr = dialog->Show(m_owner);
        // From here the result is IDCANCEL unless a file system path is obtained.
        result = IDCANCEL;
        IShellItem* item = nullptr;
        if (SUCCEEDED(hr) && SUCCEEDED(dialog->GetResult(&item)) && item) {
            LPWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
                m_path = path;
                ::CoTaskMemFree(path);
                result = IDOK;
            }
            item->Release();
        }
        dialog->Release();
    }
    if (uninit) ::CoUninitialize();
    return result;
}

INT_PTR CFileDialog::RunCommonDialog()
{
    // The filter as the common dialog takes it: pairs ended by NULs.
    std::vector<wchar_t> filter;
    for (const auto& p : SplitFilter(m_filterPairs)) {
        // Each text and pattern is copied with its terminating NUL; the push after the loop adds
        // the final NUL of the list.
        filter.insert(filter.end(), p.first.GetString(), p.first.GetString() + p.first.GetLength() + 1);
        filter.insert(filter.end(), p.second.GetString(), p.second.GetString() + p.second.GetLength() + 1);
    }
    filter.push_back(0);
    // lstrcpynW copies at most MAX_PATH * 2 - 1 characters and always ends the copy with a NUL.
    lstrcpynW(m_fileBuffer, m_fileName, MAX_PATH * 2);
    m_ofn.lpstrFile = m_fileBuffer;
    m_ofn.nMaxFile = MAX_PATH * 2;
    // A size of 1 means no pairs were found, so no filter is passed.
    m_ofn.lpstrFilter = filter.size() > 1 ? filter.data() : nullptr;
    m_ofn.lpstrDefExt = m_defaultExtension.IsEmpty() ? nullptr : m_defaultExtension.GetString();
    const BOOL ok = m_open ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
    // The pointer into the local vector is cleared before the vector goes away.
    m_ofn.lpstrFilter = nullptr;
    // Failure and cancel both return IDCANCEL, and m_path keeps its earlier value.
    if (!ok) return IDCANCEL;
    m_path = m_fileBuffer;
    return IDOK;
}
