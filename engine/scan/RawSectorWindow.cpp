#include "engine/scan/RawSectorWindow.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

constexpr uint64_t kNoWindow = ~uint64_t(0);
constexpr uint64_t kBufferBytes = uint64_t(kRawWindowBufferSectors) * kSectorSize;

// The buffers of the process, each with the window whose data it holds
// and where that data lies on its device. A few of them: a walk that jumps
// ahead to where an earlier walk stopped works on data far from its start
// and on data near it (a TIFF's two strip arrays: three places), and none
// should push another out.
struct SharedWindowBuffer {
    std::unique_ptr<uint8_t[]> bytes{new uint8_t[kBufferBytes]()};
    uint64_t validBytes = 0;
    uint64_t ownerSerial = 0;       // 0: nobody's
    IStorageDev* device = nullptr;  // null: the data may not be lent to another window
    uint64_t firstSector = 0;       // the device sector of the first byte
    uint64_t pass = 0;              // the pass whose windows may take the data
    uint64_t lastUse = 0;           // when a window last used it
};

struct SharedWindowBuffers {
    SharedWindowBuffer slot[kRawWindowBuffers];
    uint64_t uses = 0;  // counts uses, for lastUse
    // Windows over ascending base sectors of one device make a pass; a
    // window over the same start or an earlier one, or over another device,
    // begins a new pass (it may look at changed bytes, or at another device
    // at the same address): an analyser makes one window per start.
    uint64_t pass = 1;
    IStorageDev* passDevice = nullptr;
    uint64_t latestBase = 0;
};

SharedWindowBuffers& Shared()
{
    static SharedWindowBuffers buffers;
    return buffers;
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
    SharedWindowBuffers& shared = Shared();
    for (SharedWindowBuffer& b : shared.slot) {
        b.device = nullptr;
        b.ownerSerial = 0;
        b.validBytes = 0;
    }
    ++shared.pass;
    shared.passDevice = nullptr;
}

void RawSectorWindow::JoinPass()
{
    SharedWindowBuffers& shared = Shared();
    if (device != shared.passDevice || baseSector <= shared.latestBase) {
        ++shared.pass;
        shared.passDevice = device;
    }
    shared.latestBase = baseSector;
    pass = shared.pass;
}

const uint8_t* RawSectorWindow::LentData(uint64_t offset, uint64_t need, uint64_t* available)
{
    // Files found one sector after another lie in each other's windows:
    // a window over a later base sector takes the data another window of
    // the same pass has read, when it holds the bytes asked for and as
    // much after them as a window of its own would (512 bytes and one, or
    // up to the device's end).
    SharedWindowBuffers& shared = Shared();
    if (!device) return nullptr;
    for (unsigned k = 0; k < kRawWindowBuffers; ++k) {
        SharedWindowBuffer& b = shared.slot[k];
        if (b.device != device || b.validBytes == 0 || b.pass != pass) continue;
        // Positions in bytes from the device's start.
        const uint64_t base = baseSector * kSectorSize, first = b.firstSector * kSectorSize;
        if (offset > ~uint64_t(0) - base) continue;
        if (base + offset < first || base + offset - first >= b.validBytes) continue;
        const uint64_t at = base + offset - first;
        const uint64_t left = b.validBytes - at;
        if (left < need) continue;
        if (left <= kSectorSize && b.firstSector + b.validBytes / kSectorSize < device->GetSectorCount()) continue;
        b.ownerSerial = serial;
        b.lastUse = ++shared.uses;
        if (available) *available = left;
        return b.bytes.get() + at;
    }
    return nullptr;
}

const uint8_t* RawSectorWindow::At(uint64_t offset, int32_t needed, uint64_t* available)
{
    SharedWindowBuffers& shared = Shared();
    const uint64_t w = offset / kRawWindowBytes;
    const uint64_t within = offset % kRawWindowBytes;
    const uint64_t need = needed > 0 ? uint64_t(needed) : 1;
    if (w != cachedWindow || shared.slot[slot].ownerSerial != serial) {
        if (pass == 0) JoinPass();
        if (const uint8_t* lent = LentData(offset, need, available)) return lent;
        if (!device) return nullptr;
        // Bytes past the device's end are never handed out: a walk that
        // runs into the end reads nothing for it.
        const uint64_t total = device->GetSectorCount();
        if (baseSector >= total || offset / kSectorSize >= total - baseSector ||
            (total - baseSector) * kSectorSize - offset < need)
            return nullptr;
        cachedWindow = kNoWindow;
        // A walk that runs on past the end of data already read (its own
        // or an earlier start's) reads on from where it is, not from the
        // start of its window: the walks of the starts after it then find
        // their bytes read.
        const uint64_t atSector = baseSector + offset / kSectorSize;
        bool runsOn = false;
        for (const SharedWindowBuffer& held : shared.slot)
            if (held.device == device && held.validBytes && held.pass == pass && atSector >= held.firstSector &&
                atSector - held.firstSector < held.validBytes / kSectorSize)
                runsOn = true;
        // The buffer used least recently takes the window.
        slot = 0;
        for (unsigned k = 1; k < kRawWindowBuffers; ++k)
            if (shared.slot[k].lastUse < shared.slot[slot].lastUse) slot = k;
        SharedWindowBuffer& b = shared.slot[slot];
        b.ownerSerial = 0;
        b.validBytes = 0;
        b.device = nullptr;
        // The window's first sector must lie inside the device.
        if (baseSector >= total || w > (total - baseSector - 1) / kRawWindowSectors) return nullptr;
        const uint64_t s = runsOn ? atSector : baseSector + w * kRawWindowSectors;
        uint64_t n = total - s;
        if (n > kRawWindowBufferSectors) n = kRawWindowBufferSectors;
        bool ok = device->Read(b.bytes.get(), s, n);
        if (!ok && n > kRawWindowSectors) {
            // The sector after the window may be the unreadable one.
            n = kRawWindowSectors;
            ok = device->Read(b.bytes.get(), s, n);
        }
        if (!ok) return nullptr;
        // Nothing of an earlier window may show through past the data read.
        memset(b.bytes.get() + n * kSectorSize, 0, kBufferBytes - n * kSectorSize);
        b.validBytes = n * kSectorSize;
        b.ownerSerial = serial;
        b.device = device;
        b.firstSector = s;
        b.pass = pass;
        if (runsOn) {
            b.lastUse = ++shared.uses;
            const uint64_t at = offset % kSectorSize;
            if (b.validBytes - at < need) return nullptr;
            if (available) *available = b.validBytes - at;
            return b.bytes.get() + at;
        }
        cachedWindow = w;
    }
    SharedWindowBuffer& b = shared.slot[slot];
    b.lastUse = ++shared.uses;
    if (within >= b.validBytes || b.validBytes - within < need) return nullptr;
    if (available) *available = b.validBytes - within;
    return b.bytes.get() + within;
}
