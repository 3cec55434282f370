#include "ui/browser/ThumbThreadCache.h"

#include "engine/log/Log.h"
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"
#include "engine/recover/RecoveryWriter.h"
#include "ui/browser/FileListModel.h"

#include <process.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>
#include <gdiplus.h>

namespace {

const char kLockFail[] = "single.Lock fail";

}  // namespace

BEGIN_MESSAGE_MAP(ThumbThreadCache, DRThumbnailCtrl)
    ON_MESSAGE(WM_THUMBNAIL_READY, &ThumbThreadCache::OnThumbnailReady)
END_MESSAGE_MAP()

ThumbThreadCache::ThumbThreadCache()
    : m_device(nullptr), m_worker(nullptr), m_readyTarget(nullptr), m_pause(0), m_finished(0), m_quit(0) {}

ThumbThreadCache::~ThumbThreadCache()
{
    // The window goes first (which stops the worker); a worker whose window
    // never came down is stopped here.
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
    StopThread();
    if (m_worker) ::CloseHandle(m_worker);
    m_worker = nullptr;
    ClearCache();
}

BOOL ThumbThreadCache::StartWorker()
{
    if (m_worker) return TRUE;
    m_pause = 0;
    m_quit = 0;
    m_finished = 0;
    m_readyTarget = m_hWnd;
    m_worker = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &ThumbThreadCache::WorkerThread, this, 0, nullptr));
    return m_worker != nullptr;
}

void ThumbThreadCache::StopThread()
{
    if (!m_worker) return;
    m_pause = 1;
    m_quit = 1;
    // The worker notices the flags after its current request or its 100-ms
    // sleep; whoever frees the found-file tree next relies on its return.
    ::WaitForSingleObject(m_worker, INFINITE);
}

void ThumbThreadCache::PostNcDestroy()
{
    StopThread();
    DRThumbnailCtrl::PostNcDestroy();
}

unsigned __stdcall ThumbThreadCache::WorkerThread(void* argument)
{
    auto* grid = static_cast<ThumbThreadCache*>(argument);
    for (;;) {
        while (!grid->m_pause) {
            CSingleLock lock(&grid->m_lock);
            if (!lock.Lock()) {
                LogLevel3A(kLockFail);
                break;
            }
            if (grid->m_requests.empty()) break;
            const Request request = grid->m_requests.front();
            grid->m_requests.pop_front();
            grid->BuildThumbnail(request);
            lock.Unlock();
            ::PostMessageW(grid->m_readyTarget, WM_THUMBNAIL_READY, static_cast<WPARAM>(request.index), 0);
            if (grid->m_pause) break;
        }
        if (grid->m_quit) break;
        ::Sleep(100);
    }
    grid->m_finished = 1;
    return 0;
}

void ThumbThreadCache::InsertEntry(int index, Gdiplus::Image* image)
{
    // An existing entry stays; a second image is not kept.
    if (!m_cache.emplace(index, image).second) delete image;
}

int ThumbThreadCache::BuildThumbnail(const Request& request)
{
    try {
        CBreviaryImageLoadCallback callback;
        RecoverContext context;
        context.callback = &callback;
        context.device = m_device;
        std::unique_ptr<uint8_t[]> data;
        IFileProperties* p = request.node ? request.node->GetProperties() : nullptr;
        if (!m_device || !p || !RecoverFileToMemory(context, request.node, data)) {
            InsertEntry(request.index, nullptr);
        } else {
            MakeThumbnail(request, data.get(), p->GetSize());
        }
    } catch (CException* e) {
        e->Delete();
        InsertEntry(request.index, nullptr);
    } catch (...) {
        InsertEntry(request.index, nullptr);
    }
    return 1;
}

CSize ThumbThreadCache::ThumbnailSize(int w, int h)
{
    if (w < ImageWidth && h < ImageHeight) return CSize(w, h);
    const float W = static_cast<float>(std::max(w, 1)), H = static_cast<float>(std::max(h, 1));
    const float aspect = W / H;
    const float box = static_cast<float>(ImageWidth) / static_cast<float>(ImageHeight);
    if (aspect > box)
        return CSize(ImageWidth, static_cast<int>(static_cast<float>(ImageWidth) / aspect + 0.5f));
    return CSize(static_cast<int>(static_cast<float>(ImageHeight) * aspect + 0.5f), ImageHeight);
}

void ThumbThreadCache::MakeThumbnail(const Request& request, const uint8_t* data, uint64_t size)
{
    IStream* stream = ::SHCreateMemStream(data, static_cast<UINT>(size & 0xFFFFFFFFu));
    if (!stream) {
        InsertEntry(request.index, nullptr);
        return;
    }
    auto* bitmap = new Gdiplus::Bitmap(stream);
    if (bitmap->GetLastStatus() != Gdiplus::Ok) {
        InsertEntry(request.index, nullptr);
        delete bitmap;
        stream->Release();
        return;
    }
    const CSize thumb = ThumbnailSize(static_cast<int>(bitmap->GetWidth()), static_cast<int>(bitmap->GetHeight()));
    Gdiplus::Image* image =
        thumb.cx > 0 && thumb.cy > 0 ? bitmap->GetThumbnailImage(static_cast<UINT>(thumb.cx), static_cast<UINT>(thumb.cy), nullptr, nullptr) : nullptr;
    delete bitmap;
    if (!image || image->GetLastStatus() != Gdiplus::Ok) {
        InsertEntry(request.index, nullptr);
        delete image;
    } else {
        InsertEntry(request.index, image);
    }
    stream->Release();
}

bool ThumbThreadCache::PassesFilter(int index)
{
    IDRThumbnailModel* model = GetModel();
    if (!model) return false;
    if (static_cast<uint64_t>(model->GetSize(index)) > kMaxFileBytes || model->GetSize(index) < 0) return false;
    CFileNode* node = model->GetNode(index);
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    if (!p) return false;
    return (p->GetAttributes() & (kFileAttrFolder | kFileAttrEncrypted)) == 0;
}

void ThumbThreadCache::RequestThumbnail(ThumbnailItem* item)
{
    if (!item || !GetModel()) return;
    m_pause = 1;
    CSingleLock lock(&m_lock);
    if (!lock.Lock()) {
        LogLevel2A(kLockFail);
        m_pause = 0;
        return;
    }
    const int index = item->index;
    const bool cached = m_cache.count(index) != 0;
    const bool queued =
        std::any_of(m_requests.begin(), m_requests.end(), [index](const Request& r) { return r.index == index; });
    if (!cached && !queued && PassesFilter(index)) {
        m_requests.push_front(Request{index, GetModel()->GetNode(index)});
        if (m_requests.size() > kMaxRequests) m_requests.pop_back();
    }
    lock.Unlock();
    m_pause = 0;
}

BOOL ThumbThreadCache::DrawThumbnail(CDC* dc, ThumbnailItem* item)
{
    Gdiplus::Image* image = nullptr;
    {
        CSingleLock lock(&m_lock);
        if (!lock.Lock()) {
            LogLevel3A(kLockFail);
            return TRUE;
        }
        auto it = m_cache.find(item->index);
        if (it != m_cache.end()) image = it->second;
    }
    if (!image) {
        DrawShellIcon(dc, item);
        return FALSE;
    }
    const CRect box = item->ImageBox();
    const int w = static_cast<int>(image->GetWidth()), h = static_cast<int>(image->GetHeight());
    Gdiplus::Graphics graphics(dc->m_hDC);
    graphics.DrawImage(image, box.left + (box.Width() - w) / 2, box.top + (box.Height() - h) / 2, w, h);
    return TRUE;
}

void ThumbThreadCache::DrawShellIcon(CDC* dc, ThumbnailItem* item)
{
    CFileNode* node = GetModel() ? GetModel()->GetNode(item->index) : nullptr;
    IFileProperties* p = node ? node->GetProperties() : nullptr;
    if (!p || !(p->GetValidMask() & kValidAttributes)) return;
    const std::wstring name = p->GetName() ? std::wstring(p->GetName(), p->GetNameLength()) : std::wstring();
    SHFILEINFOW info = {};
    const DWORD attributes = (p->GetAttributes() & kFileAttrFolder) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (!::SHGetFileInfoW(name.c_str(), attributes, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES) ||
        !info.hIcon)
        return;
    const CPoint centre = item->ImageBox().CenterPoint();
    ::DrawIconEx(dc->m_hDC, centre.x - 16, centre.y - 16, info.hIcon, 32, 32, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(info.hIcon);
}

LRESULT ThumbThreadCache::OnThumbnailReady(WPARAM wParam, LPARAM)
{
    const int index = static_cast<int>(wParam);
    if (index >= 0 && index < GetItemCount()) InvalidateIndex(index, TRUE);
    return 0;
}

void ThumbThreadCache::ClearCache()
{
    CSingleLock lock(&m_lock);
    if (!lock.Lock()) {
        LogLevel2A(kLockFail);
        return;
    }
    for (auto& entry : m_cache) delete entry.second;
    m_requests.clear();
    m_cache.clear();
}

void ThumbThreadCache::SetModel(IDRThumbnailModel* model)
{
    ClearCache();
    DRThumbnailCtrl::SetModel(model);
}

std::list<ThumbThreadCache::Request> ThumbThreadCache::GetRequests()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_requests;
}

int ThumbThreadCache::GetCacheState(int index, CSize* size)
{
    CSingleLock lock(&m_lock, TRUE);
    auto it = m_cache.find(index);
    if (it == m_cache.end()) return -1;
    if (!it->second) return 0;
    if (size) *size = CSize(static_cast<int>(it->second->GetWidth()), static_cast<int>(it->second->GetHeight()));
    return 1;
}
