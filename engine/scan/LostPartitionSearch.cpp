/*
 * Finds lost FAT and NTFS volumes by merging several streams of candidate sector numbers in
 * ascending order and reading each candidate once. LostPartitionThreadBody drives the loop.
 * NextCandidate picks the smallest sector above the last one across all streams, and TestCandidate
 * reads it into the shared sector buffer and offers it to each tester in turn. TestAndReport
 * passes an accepted record, with the device FillRange made, to the callback. SetDevice must come
 * before CreateAlgorithms, because the streams are sized from the stored sector count.
 */
#include "engine/scan/LostPartitionSearch.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <new>

#include "engine/core/ProgressCallbacks.h"
#include "engine/core/WorkerRun.h"
#include "engine/fat/FatBootSector.h"
#include "engine/ntfs/NtfsBootSector.h"
#include "engine/ntfs/NtfsFileRecord.h"
#include "engine/ntfs/NtfsVolumeLabel.h"
#include "platform/ByteOrder.h"

namespace {

// The sectors a volume found at `start` gets: its own count, cut at the
// disk's end; the rest of the disk when the count is 0.
uint64_t FoundSectorCount(uint64_t total, uint64_t start, uint64_t diskSectors)
{
    // Example on a 1000-sector disk: start 900 with a count of 0 gets 100, with 500 also 100, with
    // 50 keeps 50; a start at or past the end gets 0.
    const uint64_t left = start < diskSectors ? diskSectors - start : 0;
    return total == 0 ? left : std::min(total, left);
}

// Fills the place, the count and a device over the range.
bool FillRange(FoundPartitionRecord* out, IStorageDev* disk, uint64_t start, uint64_t total)
{
    const uint64_t count = FoundSectorCount(total, start, disk->GetSectorCount());
    CPartitionDevice* device = new (std::nothrow) CPartitionDevice(disk, start, count);
    if (!device) return false;
    out->start = start;
    out->sectorCount = count;
    out->device = device;
    out->label[0] = 0;
    return true;
}

// The whole 64-bit sector count of an NTFS boot sector (the reader's getter
// gives its low half only, which a volume over 2 TiB outgrows).
uint64_t NtfsTotalSectors(const NtfsBootSector& boot) { return ReadLE64(boot.bytes + 40); }

}  // namespace

// ---------------------------------------------------------------------------
// Candidate streams

uint64_t CCylinderCandidateStream::PeekCandidate()
{
    // A stream without a step has no candidates (it would stay on 0).
    uint64_t candidate = 0;
    // UINT64_MAX lies above any disk's sector count, so the merge sees this stream as exhausted.
    // Example: step 16065 at index 3 gives 48195.
    if (step == 0 || __builtin_mul_overflow(index, step, &candidate)) return UINT64_MAX;
    return candidate;
}

uint64_t CCylinderCandidateStream::TakeCandidate()
{
    const uint64_t candidate = PeekCandidate();
    // Moving on only below the end keeps an exhausted stream on its last value, which the merge
    // sees again and stops on.
    if (candidate < sectors) ++index;
    return candidate;
}

bool CCylinderCandidateStream::Offers(uint64_t sector)
{
    return step != 0 && sector < sectors && sector % step == 0;
}

uint64_t CPartitionSearchCustomTracksAndSectors::CylinderSectors(uint64_t tracksPerCylinder, uint64_t sectorsPerTrack)
{
    uint64_t cylinder = 0;
    return __builtin_mul_overflow(tracksPerCylinder, sectorsPerTrack, &cylinder) ? 0 : cylinder;
}

uint64_t CPartitionSearchCustomTracksAndSectors::GetCandidateCount()
{
    // The progress total: 100000 sectors with 16 tracks of 63 gives 100000 / 16 / 63 = 99.
    return tracks == 0 || sectorsPerTrack == 0 ? 0 : sectors / tracks / sectorsPerTrack;
}

bool CPartitionSearchCustomTracksAndSectors::IsUsableGeometry(uint64_t tracksPerCylinder, uint64_t sectorsPerTrack,
                                                               uint64_t sectors)
{
    const uint64_t cylinder = CylinderSectors(tracksPerCylinder, sectorsPerTrack);
    // Example: 16 tracks of 63 sectors make a 1008-sector cylinder, unusable on a disk of 1000
    // sectors; 0 tracks or 0 sectors give 0, also unusable.
    return cylinder != 0 && cylinder < sectors;
}

// ---------------------------------------------------------------------------
// FAT tester

int CPartitionFATSearchController::TestSector(const uint8_t* sector, uint64_t number, FoundPartitionRecord* out)
{
    if (!sector || !out || !disk) return 0;
    FatBootSectorView view(sector);
    if (!view.IsFatBootSectorView()) return 0;
    uint64_t fatStart = 0;
    // The first FAT starts right after the reserved sectors; a sum that wraps cannot be a sector,
    // so the sector is rejected.
    if (__builtin_add_overflow(number, uint64_t(view.GetFatReservedSectorsRaw()), &fatStart)) return 0;
    uint8_t fat[512];
    // A boot sector alone is not enough: the sector where the reserved area ends must also look
    // like the start of a FAT.
    if (!disk->Read(fat, fatStart, 1) || !IsFatTableStart(fat, sizeof fat)) return 0;

    if (!FillRange(out, disk, number, view.GetFatTotalSectors())) return 0;
    out->fsKind = view.GetFatType();
    wchar_t label[13] = {};
    FatLabelReader reader(disk);
    // A label that cannot be read keeps the empty one from FillRange; a read label is cut to the
    // record's capacity and always terminated.
    if (reader.ReadFatVolumeLabel(number, view, label)) {
        wcsncpy(out->label, label, FoundPartitionRecord::kLabelCapacity - 1);
        out->label[FoundPartitionRecord::kLabelCapacity - 1] = 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// NTFS tester

bool CPartitionNTFSSearchController::IsBackupBootSector(const uint8_t* sector, uint64_t number)
{
    NtfsBootSector boot;
    if (!LoadNtfsBootSector(boot, sector)) return false;
    const uint64_t total = NtfsTotalSectors(boot);
    // A backup copy sits total sectors after its volume's start, so a count of 0, or one larger
    // than the sector number, cannot point back to a primary.
    if (total == 0 || total > number) return false;
    uint8_t first[512];
    NtfsBootSector primary;
    // Example: a copy at sector 2000000 with total 1000000 points to a primary at 1000000, which
    // must agree on the count, the serial and the MFT cluster.
    if (!disk->Read(first, number - total, 1) || !LoadNtfsBootSector(primary, first)) return false;
    return NtfsTotalSectors(primary) == total && GetNtfsVolumeSerial(primary) == GetNtfsVolumeSerial(boot) &&
           GetNtfsMftCluster(primary) == GetNtfsMftCluster(boot);
}

bool CPartitionNTFSSearchController::VerifyMft(const uint8_t* sector, uint64_t number, uint64_t cluster)
{
    NtfsBootSector boot;
    if (!LoadNtfsBootSector(boot, sector)) return false;
    // The readers know records of 512 to 4096 bytes; four of them are read.
    const uint32_t recordSize = GetNtfsFileRecordSize(boot);
    if (!IsUsableNtfsRecordSize(recordSize)) return false;
    uint64_t offset = 0, first = 0;
    if (__builtin_mul_overflow(cluster, uint64_t(GetNtfsSectorsPerCluster(boot)), &offset) ||
        __builtin_add_overflow(number, offset, &first))
        return false;
    // Example: 1024-byte records give 4 x 2 = 8 sectors; MFT cluster 4 at 8 sectors per cluster
    // puts them at number + 32.
    const uint64_t sectors = 4 * uint64_t(recordSize / 512);
    if (first >= disk->GetSectorCount() || sectors > disk->GetSectorCount() - first) return false;
    uint8_t records[4 * 4096];
    if (!disk->Read(records, first, sectors)) return false;
    uint8_t* r = records;
    // The records must be, in this order, $MFT, $MFTMirr, $LogFile and $Volume, and each must be a
    // valid file record.
    return IsValidNtfsFileRecord(r, recordSize) && IsNtfsMftFileRecord(r, recordSize) &&
           IsValidNtfsFileRecord(r + recordSize, recordSize) && IsNtfsMftMirrFileRecord(r + recordSize, recordSize) &&
           IsValidNtfsFileRecord(r + 2 * recordSize, recordSize) &&
           IsNtfsLogFileFileRecord(r + 2 * recordSize, recordSize) &&
           IsValidNtfsFileRecord(r + 3 * recordSize, recordSize) &&
           IsNtfsVolumeFileRecord(r + 3 * recordSize, recordSize);
}

int CPartitionNTFSSearchController::TestSector(const uint8_t* sector, uint64_t number, FoundPartitionRecord* out)
{
    if (!sector || !out || !disk || !HasNtfsOemId(sector)) return 0;
    NtfsBootSector boot;
    if (!LoadNtfsBootSector(boot, sector)) return 0;
    // A backup copy is rejected, so it is not reported as a volume of its own.
    if (IsBackupBootSector(sector, number)) return 0;
    if (!VerifyMft(sector, number, GetNtfsMftCluster(boot)) && !VerifyMft(sector, number, GetNtfsMftMirrCluster(boot)))
        return 0;

    if (!FillRange(out, disk, number, NtfsTotalSectors(boot))) return 0;
    out->fsKind = kFsKindNtfs;
    // Record 3 of the MFT, read through its fixups; no label when it fails.
    NtfsLabelReader reader(disk);
    if (!reader.ReadNtfsVolumeLabel(number, boot, out->label, FoundPartitionRecord::kLabelCapacity))
        out->label[0] = 0;
    return 1;
}

// ---------------------------------------------------------------------------
// The search

CLostPartitionSearchController::CLostPartitionSearchController()
    : record(new FoundPartitionRecord()), sector(new uint8_t[kSectorSize])
{
}

CLostPartitionSearchController::~CLostPartitionSearchController()
{
    for (IPartitionSearchAlgorithm* s : streams) delete s;
    delete[] sector;
    delete record;
}

void CLostPartitionSearchController::AddController(IPartitionFileSystemSearchController* tester)
{
    if (tester) testers.push_back(tester);
}

void CLostPartitionSearchController::SetDevice(IStorageDev* d)
{
    disk = d;
    sectorCount = d ? d->GetSectorCount() : 0;
}

void CLostPartitionSearchController::CreateAlgorithms(uint64_t tracksPerCylinder, uint64_t sectorsPerTrack)
{
    streams.push_back(new CPartitionSearchAccordingTo255Head(sectorCount));
    streams.push_back(new CPartitionSearchAccordingTo240Head(sectorCount));
    if (CPartitionSearchCustomTracksAndSectors::IsUsableGeometry(tracksPerCylinder, sectorsPerTrack, sectorCount))
        streams.push_back(new CPartitionSearchCustomTracksAndSectors(tracksPerCylinder, sectorsPerTrack, sectorCount));
}

bool CLostPartitionSearchController::Run(IPartitionSearchCallback* cb, bool onWorker)
{
    if (!cb) return false;
    callback = cb;
    done = 0;
    if (!onWorker) {
        LostPartitionThreadBody();
        return true;
    }
    return RunOnWorker([](void* self) { static_cast<CLostPartitionSearchController*>(self)->LostPartitionThreadBody(); },
                       this);
}

uint64_t CLostPartitionSearchController::NextCandidate(uint64_t previous)
{
    IPartitionSearchAlgorithm* best = nullptr;
    uint64_t bestCandidate = UINT64_MAX;
    // Each stream first skips what is at or below previous, stopping at the disk's end; then the
    // smallest peek wins, the earlier stream on a tie. Example: after 0, taken from the 255-head
    // stream, the 240-head stream is still on 0 and skips to 15120, which beats 16065.
    for (IPartitionSearchAlgorithm* s : streams) {
        // A stream past the disk's end stays there, above any previous one.
        if (previous != kNoCandidate)
            while (s->PeekCandidate() <= previous && s->PeekCandidate() < sectorCount) s->TakeCandidate();
        const uint64_t candidate = s->PeekCandidate();
        if (!best || candidate < bestCandidate) {
            best = s;
            bestCandidate = candidate;
        }
    }
    // No streams, or nothing above previous, ends the search with UINT64_MAX.
    if (!best || (previous != kNoCandidate && bestCandidate <= previous)) return UINT64_MAX;
    return best->TakeCandidate();
}

int CLostPartitionSearchController::TestCandidate(uint64_t number)
{
    if (!disk || number >= sectorCount || !disk->Read(sector, number, 1)) return 0;
    for (IPartitionFileSystemSearchController* t : testers) {
        *record = FoundPartitionRecord();
        // The record is reset before every tester, so nothing a rejecting tester wrote is left;
        // the first tester to accept wins.
        const int accepted = t->TestSector(sector, number, record);
        if (accepted) return accepted;
    }
    return 0;
}

void CLostPartitionSearchController::TestAndReport(uint64_t number)
{
    if (!TestCandidate(number)) return;
    // The record stays this controller's and only its device changes hands, so the pointer is
    // cleared after the call; Record() then never holds a device the receiver may free.
    callback->OnPartitionFound(record);
    record->device = nullptr;  // the receiver's now
}

bool CLostPartitionSearchController::IsStreamCandidate(uint64_t number)
{
    for (IPartitionSearchAlgorithm* s : streams)
        if (s->Offers(number)) return true;
    return false;
}

void CLostPartitionSearchController::LostPartitionThreadBody()
{
    IPartitionSearchCallback* cb = callback;
    // Without a callback nothing is searched, but done is still set, so waiters end.
    if (!cb) {
        done = 1;
        return;
    }
    CPartitionSearchCustomTracksAndSectors* custom = nullptr;
    for (IPartitionSearchAlgorithm* s : streams)
        if (s->GetKind() == CPartitionSearchCustomTracksAndSectors::kKind)
            custom = static_cast<CPartitionSearchCustomTracksAndSectors*>(s);
    // All testers get the disk, then all are begun, before any sector is read.
    for (IPartitionFileSystemSearchController* t : testers) t->SetDevice(disk);
    for (IPartitionFileSystemSearchController* t : testers) t->Begin();

    uint64_t total = 0;
    for (IPartitionSearchAlgorithm* s : streams)
        if (__builtin_add_overflow(total, s->GetCandidateCount(), &total)) total = UINT64_MAX;
    cb->SetRange(0, total);
    cb->SetStep(1);

    uint64_t previous = kNoCandidate;
    for (;;) {
        // On a cancel the loop leaves without calling the testers' End; End is called only when
        // the streams are exhausted.
        if (cb->IsCancelled()) break;
        cb->OnCandidate();
        cb->PumpMessages();
        const uint64_t candidate = NextCandidate(previous);
        previous = candidate;
        if (candidate >= sectorCount) {
            for (IPartitionFileSystemSearchController* t : testers) t->End();
            break;
        }
        TestAndReport(candidate);
        cb->PumpMessages();
        // One track further on, unless a stream offers that sector as a
        // candidate of its own (each sector is tested once).
        uint64_t next = 0;
        // Example with 63 sectors per track: candidate 16065 also tests 16128, unless some stream
        // offers 16128 itself. This happens after every candidate, whichever stream gave it.
        if (custom && !__builtin_add_overflow(candidate, custom->GetSectorsPerTrack(), &next) && next < sectorCount &&
            !IsStreamCandidate(next))
            TestAndReport(next);
    }
    done = 1;
}
