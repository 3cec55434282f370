#include "engine/scan/RawSectorWindow.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

constexpr uint64_t kNoWindow = ~uint64_t(0);
constexpr uint64_t kBufferBytes = uint64_t(kRawWindowBufferSectors) * kSectorSize;

// The one buffer of the process, with the window whose data it holds and
// where that data lies on its device.
struct SharedWindowBuffer {
    std::unique_ptr<uint8_t[]> bytes{new uint8_t[kBufferBytes]()};
    uint64_t validBytes = 0;
    uint64_t ownerSerial = 0;      // 0: nobody's
    IStorageDev* device = nullptr;  // null: the data may not be lent to another window
    uint64_t firstSector = 0;       // the device sector of the first byte
    uint64_t latestBase = 0;        // the highest base sector of a window that used the data
};

SharedWindowBuffer& Shared()
{
    static SharedWindowBuffer buffer;
    return buffer;
}

uint64_t NextSerial()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

}  // namespace

RawSectorWindow::RawSectorWindow(IStorageDev* dev, uint64_t base)
    : device(dev), baseSector(base), cachedWindow(kNoWindow), serial(NextSerial())
{
}

void RawSectorWindow::ForgetSharedData()
{
    SharedWindowBuffer& shared = Shared();
    shared.device = nullptr;
    shared.ownerSerial = 0;
    shared.validBytes = 0;
}

const uint8_t* RawSectorWindow::LentData(uint64_t offset, uint64_t need, uint64_t* available)
{
    // Files found one sector after another lie in each other's windows:
    // a window over a later base sector takes the data another window of
    // the same pass has read, when it holds the bytes asked for and as
    // much after them as a window of its own would (512 bytes and one, or
    // up to the device's end).
    SharedWindowBuffer& shared = Shared();
    if (!device || shared.device != device || shared.validBytes == 0) return nullptr;
    if (shared.ownerSerial != serial && baseSector <= shared.latestBase) return nullptr;
    if (baseSector < shared.firstSector) return nullptr;
    const uint64_t skip = baseSector - shared.firstSector;
    if (skip > shared.validBytes / kSectorSize) return nullptr;
    const uint64_t from = skip * kSectorSize;
    if (offset >= shared.validBytes - from) return nullptr;
    const uint64_t at = from + offset;
    const uint64_t left = shared.validBytes - at;
    if (left < need) return nullptr;
    if (left <= kSectorSize && shared.firstSector + shared.validBytes / kSectorSize < device->GetSectorCount())
        return nullptr;
    shared.ownerSerial = serial;
    if (baseSector > shared.latestBase) shared.latestBase = baseSector;
    if (available) *available = left;
    return shared.bytes.get() + at;
}

const uint8_t* RawSectorWindow::At(uint64_t offset, int32_t needed, uint64_t* available)
{
    SharedWindowBuffer& shared = Shared();
    const uint64_t w = offset / kRawWindowBytes;
    const uint64_t within = offset % kRawWindowBytes;
    const uint64_t need = needed > 0 ? uint64_t(needed) : 1;
    if (w != cachedWindow || shared.ownerSerial != serial) {
        if (const uint8_t* lent = LentData(offset, need, available)) return lent;
        cachedWindow = kNoWindow;
        shared.ownerSerial = 0;
        shared.validBytes = 0;
        shared.device = nullptr;
        if (!device) return nullptr;
        const uint64_t total = device->GetSectorCount();
        // The window's first sector must lie inside the device.
        if (baseSector >= total || w > (total - baseSector - 1) / kRawWindowSectors) return nullptr;
        const uint64_t s = baseSector + w * kRawWindowSectors;
        uint64_t n = total - s;
        if (n > kRawWindowBufferSectors) n = kRawWindowBufferSectors;
        bool ok = device->Read(shared.bytes.get(), s, n);
        if (!ok && n > kRawWindowSectors) {
            // The sector after the window may be the unreadable one.
            n = kRawWindowSectors;
            ok = device->Read(shared.bytes.get(), s, n);
        }
        if (!ok) return nullptr;
        // Nothing of an earlier window may show through past the data read.
        memset(shared.bytes.get() + n * kSectorSize, 0, kBufferBytes - n * kSectorSize);
        shared.validBytes = n * kSectorSize;
        shared.ownerSerial = serial;
        shared.device = device;
        shared.firstSector = s;
        shared.latestBase = baseSector;
        cachedWindow = w;
    }
    if (within >= shared.validBytes || shared.validBytes - within < need) return nullptr;
    if (available) *available = shared.validBytes - within;
    return shared.bytes.get() + within;
}
