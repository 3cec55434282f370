#include "engine/scan/RawSectorWindow.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

constexpr uint64_t kNoWindow = ~uint64_t(0);
constexpr uint64_t kBufferBytes = uint64_t(kRawWindowBufferSectors) * kSectorSize;

// The one buffer of the process, with the window whose data it holds.
struct SharedWindowBuffer {
    std::unique_ptr<uint8_t[]> bytes{new uint8_t[kBufferBytes]()};
    uint64_t validBytes = 0;
    uint64_t ownerSerial = 0;  // 0: nobody's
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

const uint8_t* RawSectorWindow::At(uint64_t offset, int32_t needed, uint64_t* available)
{
    SharedWindowBuffer& shared = Shared();
    const uint64_t w = offset / kRawWindowBytes;
    const uint64_t within = offset % kRawWindowBytes;
    if (w != cachedWindow || shared.ownerSerial != serial) {
        cachedWindow = kNoWindow;
        shared.ownerSerial = 0;
        shared.validBytes = 0;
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
        cachedWindow = w;
    }
    const uint64_t need = needed > 0 ? uint64_t(needed) : 1;
    if (within >= shared.validBytes || shared.validBytes - within < need) return nullptr;
    if (available) *available = shared.validBytes - within;
    return shared.bytes.get() + within;
}
