// The thumbnail grid with its worker: the grid asks for a thumbnail of every
// cell it paints; a worker thread reads the file from the scanned device
// (the recovery writer's memory mode), decodes it with GDI+, keeps a small
// bitmap in the cache and posts WM_THUMBNAIL_READY, and the grid repaints
// that cell. Requests are served newest first and at most 40 wait. A file
// that cannot be read or decoded gets an entry without a bitmap: it shows
// its shell icon and is not asked for again until the model changes.
//
// One lock guards the request list and the cache; the worker holds it only
// to take a request and to store its result, never while it reads or
// decodes, so painting and requests never wait for a slow card. A model
// change counts up a generation: a result made for an older model is
// dropped. A camera's JPEG is shown from its Exif thumbnail when that shows
// the whole picture. Stopping waits until the worker has returned, so the
// tree it reads from may be freed afterwards.
#pragma once
#include "engine/core/ProgressCallbacks.h"
#include "platform/mfc/CSync.h"
#include "ui/browser/ThumbnailCtrl.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>

namespace Gdiplus {
class Image;
}
class IStorageDev;

const UINT WM_THUMBNAIL_READY = WM_USER + 5672;

// The progress callback of a thumbnail read: shows nothing, cancels nothing.
class CBreviaryImageLoadCallback : public IFileRecoverCallback {
public:
    int Begin(int32_t, uint64_t) override { return 0; }
    int FileDone(int32_t) override { return 0; }
    int AddBytes(uint64_t) override { return 0; }
    int SubtractBytes(uint32_t) override { return 0; }
    int BeginFile(const std::wstring&) override { return 0; }
    int CheckCancel() override { return 0; }
};

class ThumbThreadCache : public DRThumbnailCtrl {
public:
    // Files larger than this are never read for a thumbnail.
    static constexpr uint64_t kMaxFileBytes = 15 * 1024 * 1024;
    static constexpr size_t kMaxRequests = 40;

    struct Request {
        int index;
        CFileNode* node;
        unsigned generation;  // the model's, as it was asked for
    };

    ThumbThreadCache();
    ~ThumbThreadCache() override;

    // The scanned device (not owned); set before the worker starts.
    void SetDevice(IStorageDev* device) { m_device = device; }
    IStorageDev* GetDevice() const { return m_device; }
    // Starts the worker once; TRUE when it runs.
    BOOL StartWorker();
    BOOL HasWorker() const { return m_worker != nullptr; }
    // Ends the worker and waits until it has returned (it finishes the
    // request in hand: one read of at most 15 MiB and one decode).
    void StopThread();

    void SetModel(IDRThumbnailModel* model) override;
    void RequestThumbnail(ThumbnailItem* item) override;
    BOOL DrawThumbnail(CDC* dc, ThumbnailItem* item) override;
    // Deletes every thumbnail and empties the request list.
    void ClearCache();

    // The size of a thumbnail of a w x h picture in the 88 x 64 box.
    static CSize ThumbnailSize(int w, int h);
    // Whether a cell's file may be read: at most 15 MiB, no folder, not
    // encrypted.
    bool PassesFilter(int index);

    // What waits and what is cached, for tests.
    std::list<Request> GetRequests();
    // -1: no entry; 0: an entry without a bitmap; 1: a thumbnail.
    int GetCacheState(int index, CSize* size = nullptr);
    bool IsFinished() const { return m_finished.load() != 0; }

    // Reads and decodes one request without the lock, then stores the
    // result (a thumbnail or an empty entry) when the model is still the
    // request's; 1 when stored.
    int BuildThumbnail(const Request& request);
    // The model's generation, counted up by every model change.
    unsigned GetGeneration();
    // The thumbnail of the file's bytes; null when they do not decode.
    static Gdiplus::Image* MakeThumbnail(const uint8_t* data, uint64_t size);

protected:
    void PostNcDestroy() override;
    void DrawShellIcon(CDC* dc, ThumbnailItem* item);
    Gdiplus::Image* LoadThumbnail(CFileNode* node);
    void InsertEntry(int index, Gdiplus::Image* image);
    static unsigned __stdcall WorkerThread(void* grid);

    afx_msg LRESULT OnThumbnailReady(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    IStorageDev* m_device;
    HANDLE m_worker;
    HWND m_readyTarget;  // the grid's window as the worker started
    HANDLE m_wake;       // set by a request and by the stop
    unsigned m_generation;
    std::map<int, Gdiplus::Image*> m_cache;
    std::list<Request> m_requests;
    std::atomic<int> m_pause;
    std::atomic<int> m_finished;
    std::atomic<int> m_quit;
    CCriticalSection m_lock;
};
