#include "engine/scan/RawSearchController.h"

#include <algorithm>
#include <cstring>

#include "engine/core/ScanBlock.h"
#include "engine/devices/StorageDevCache.h"
#include "engine/model/SearchSettings.h"
#include "engine/scan/AnalyserRegistry.h"
#include "engine/scan/RawSectorWindow.h"

CRAWSearchController::CRAWSearchController() = default;

CRAWSearchController::~CRAWSearchController() = default;

void CRAWSearchController::Prepare()
{
    GetAnalyserRegistry().Rebuild(GetSearchSettings().selectedTypeIds);
    BuildSignatureLists();
    RawSectorWindow::ForgetSharedData();
}

void CRAWSearchController::BuildSignatureLists()
{
    mainSignatures.clear();
    offsetSignatures.clear();
    mainKeys.clear();
    CollectSignatures();

    // Patterns away from the file start cannot be found by the key of the
    // sector's first bytes: they go to the offset list.
    std::vector<SignatureEntry> atStart;
    atStart.reserve(mainSignatures.size());
    for (SignatureEntry& e : mainSignatures) {
        if (e.pattern.size() < 2) continue;  // no key to find it by
        if (e.offset != 0)
            offsetSignatures.push_back(std::move(e));
        else
            atStart.push_back(std::move(e));
    }
    mainSignatures.swap(atStart);
    // Stable: entries alike in key, length and rank stay in the registry's
    // order, so the same selection always asks its analysers in one order.
    std::stable_sort(mainSignatures.begin(), mainSignatures.end(), SignatureEntryLess);
    mainKeys.clear();
    for (const SignatureEntry& e : mainSignatures) mainKeys.push_back(e.Key());
}

void CRAWSearchController::CollectSignatures()
{
    for (IRawFileAnalyser* a : GetAnalyserRegistry().Analysers()) a->RegisterSignatures(mainSignatures);
}

int CRAWSearchController::ProcessBlock(uint64_t firstSector, uint64_t sectorCount,
                                       SearchStatistics* stats)
{
    if (GetAnalyserRegistry().IsEmpty() || sectorCount == 0 || !device) return 1;
    VisitBlockSectors(device, firstSector, sectorCount, copyBuffer,
                      [&](const uint8_t* sectors, uint64_t first, uint64_t count) {
                          ScanSectors(sectors, first, count, stats);
                      });
    return 1;
}

void CRAWSearchController::ScanSectors(const uint8_t* sectors, uint64_t firstSector,
                                       uint64_t count, SearchStatistics* stats)
{
    if (!rawFiles) return;
    // Asked once a block: the cache asks its disk again each time, which
    // costs a system call, and a block may hold thousands of file starts.
    deviceSectors = device ? device->GetSectorCount() : 0;
    // One record waits for an accepting analyser; a rejecting Check leaves
    // it for the next sector instead of a new allocation.
    std::unique_ptr<CRawFileInfo> pending;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* p = sectors + i * kSectorSize;
        uint32_t head;
        memcpy(&head, p, sizeof head);
        if (head == 0) continue;  // zero-filled space: no analyser sees it
        if (!pending) pending.reset(new CRawFileInfo());
        if (const SignatureEntry* e = Offer(p, pending.get()))
            Record(pending, *e, firstSector + i, stats);
    }
}

const SignatureEntry* CRAWSearchController::Offer(const uint8_t* p, CRawFileInfo* pending)
{
    // The keys of the sorted main list (SignatureEntryLess sorts by key
    // first), searched by the sector's first two bytes; the entries of that
    // key are then asked in list order, longer patterns first.
    const uint16_t key = static_cast<uint16_t>(p[0] | (p[1] << 8));
    size_t i = std::lower_bound(mainKeys.begin(), mainKeys.end(), key) - mainKeys.begin();
    for (; i < mainKeys.size() && mainKeys[i] == key; ++i) {
        const SignatureEntry& e = mainSignatures[i];
        if (e.analyser->Check(p, pending, this)) return &e;
    }
    // Patterns away from the start: the analyser looks at its own offset.
    for (const SignatureEntry& e : offsetSignatures)
        if (e.analyser->Check(p, pending, this)) return &e;
    return nullptr;
}

void CRAWSearchController::Record(std::unique_ptr<CRawFileInfo>& pending,
                                  const SignatureEntry& entry, uint64_t sector,
                                  SearchStatistics* stats)
{
    CRawFileInfo* r = pending.get();
    r->SetStartSector(sector);
    r->SetAnalyser(entry.analyser);
    r->SetAnalyserTypeId(entry.analyser->GetTypeId());
    if (r->GetSize() == 0) {
        try {
            entry.analyser->DetermineSize(r, device);
        } catch (...) {
            // A walk that gave up keeps what it stored, possibly no size.
        }
    }
    CutAtDeviceEnd(r);
    // A start that got no size is never shown: it is freed at once, so that
    // a device where every sector looks like a file start holds no more
    // records than it holds files.
    if (r->GetSize() == 0 || !rawFiles->Insert(r)) {
        // (A record already starting here cannot happen within one pass:
        // the set keeps the first one.)
        pending.reset();
        return;
    }
    pending.release();  // the set owns it now
    if (stats) {
        ++stats->counters[SearchStatistics::kFilesIdentified];
        ++stats->counters[SearchStatistics::kTotalFilesFound];
    }
}

void CRAWSearchController::CutAtDeviceEnd(CRawFileInfo* r) const
{
    // A header field or a walk may give a length that runs past the device.
    // Saving such a file would pad it with bytes that do not exist: keep
    // every byte the device holds from the start on, and no more.
    if (!device || r->GetSize() == 0) return;
    const uint64_t total = deviceSectors;
    const uint64_t start = r->GetStartSector();
    if (start >= total) {
        r->SetSize(0);
        return;
    }
    const uint64_t sectorsLeft = total - start;
    if (sectorsLeft > r->GetSize() / kSectorSize) return;  // the size ends before the device does
    const uint64_t bytesLeft = sectorsLeft * kSectorSize;
    if (r->GetSize() > bytesLeft) r->SetSize(bytesLeft);
}
