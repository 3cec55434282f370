/*
 * Fills the list models of disks and partitions from the page's devices and partition entries.
 * CDRPartiListModel keeps parallel vectors in which each Add call appends one row.
 * FileTypeRecvListModel lays out a fixed table of {kind, pointer} rows in its constructor, and
 * each model query reads that table. NonLocalPartitionListMode builds the same kind of table from
 * external-bus disks only, and LostPartitionListModel formats search results. The row tables keep
 * pointers into the caller's disks and entries, so those must stay in place while a model is used.
 */
#include "ui/lists/PartitionListModels.h"

#include "engine/devices/DiskDev.h"
#include "engine/scan/LostPartitionSearch.h"
#include "ui/TextFormat.h"
#include "ui/save/VolumeText.h"

#include <cwchar>

bool IsExternalBus(int busType)
{
    switch (busType) {
        // Only these listed codes count as internal; any other code, including 0, counts as
        // external.
        case 1: case 2: case 3: case 5: case 8: case 10: case 11: return false;
        default: return true;
    }
}

int GetDiskBusType(IStorageDev* disk)
{
    auto* d = dynamic_cast<CDiskDev*>(disk);
    // A device that is not a CDiskDev yields 0, which IsExternalBus treats as external.
    return d ? d->GetBusType() : 0;
}

namespace {

// The description field, read within its size whether or not it is
// terminated.
CString DescriptionText(const PartitionListEntry& e)
{
    // The scan is bounded by the array size, so a full field without a terminator is read whole.
    size_t n = strnlen(e.description, sizeof e.description);
    return CString(e.description, static_cast<int>(n));
}

int64_t DeviceBytes(IStorageDev* device)
{
    // Bytes are the sector count times 512; a null device gives 0.
    return device ? static_cast<int64_t>(device->GetSectorCount() * 512) : 0;
}

}  // namespace

FileCountCustomType& FileCountCustomType::Instance()
{
    // One shared instance is created on first use.
    static FileCountCustomType instance;
    return instance;
}

CString& FileCountCustomType::Format(CString& out, int value)
{
    out.Empty();
    // Zero shows as an empty cell.
    if (value != 0) out.Format(L"%d", value);
    return out;
}

// ---------------------------------------------------------------------------

void CDRPartiListModel::AddPartitionRow(const CString& name, uint64_t size, const CString& text, int icon,
                                        const PartitionListEntry& record)
{
    // Every Add call pushes to the four vectors shared by both row kinds, so they stay
    // index-aligned. The record goes to its own vector, which lines up with the rows only when no
    // disk rows are added.
    m_icons.push_back(icon);
    m_names.push_back(name);
    m_sizes.push_back(size);
    m_texts.push_back(text);
    m_records.push_back(record);
}

void CDRPartiListModel::AddDiskRow(const CString& name, uint64_t size, const CString& text, int icon,
                                   IStorageDev* disk)
{
    m_icons.push_back(icon);
    m_names.push_back(name);
    m_sizes.push_back(size);
    m_texts.push_back(text);
    m_disks.push_back(disk);
}

PartitionListEntry* CDRPartiListModel::GetPartitionRecord(int row)
{
    // Rows index the records only when every row is a partition row.
    if (!Valid(row) || !m_disks.empty() || row >= static_cast<int>(m_records.size())) return nullptr;
    return &m_records[static_cast<size_t>(row)];
}

IStorageDev* CDRPartiListModel::GetDisk(int row)
{
    // The mirror rule: disks are indexed by row only when no partition rows were added.
    if (!Valid(row) || !m_records.empty() || row >= static_cast<int>(m_disks.size())) return nullptr;
    return m_disks[static_cast<size_t>(row)];
}

CString& CDRPartiListModel::GetText(CString& out, int row, int column)
{
    out.Empty();
    // Column 0 shows the name, and every other column shows the same text.
    if (Valid(row)) out = column == 0 ? m_names[static_cast<size_t>(row)] : m_texts[static_cast<size_t>(row)];
    return out;
}

int64_t CDRPartiListModel::GetInt64(int row, int)
{
    // The stored size is returned for any column.
    return Valid(row) ? static_cast<int64_t>(m_sizes[static_cast<size_t>(row)]) : 0;
}

INT_PTR CDRPartiListModel::GetIcon(int row)
{
    return Valid(row) ? m_icons[static_cast<size_t>(row)] : -1;
}

// ---------------------------------------------------------------------------

FileTypeRecvListModel::FileTypeRecvListModel(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries)
{
    // Rows come out as floppy entries first, then each disk followed by its single-disk
    // partitions, then partitions spanning several extents. Floppy F, disk D1 with P1, and P2
    // spanning D1 and D2 give the order F, D1, P1, P2.
    for (auto& e : entries)
        if (e.isFloppy) m_rows.push_back({kStandAloneRow, &e});
    for (IStorageDev* disk : disks) {
        m_rows.push_back({kDiskRow, disk});
        for (auto& e : entries)
            if (!e.isFloppy && !SpansSeveralExtents(e) && e.extents[0].disk == disk)
                m_rows.push_back({kPartitionRow, &e});
    }
    for (auto& e : entries)
        if (!e.isFloppy && SpansSeveralExtents(e)) m_rows.push_back({kPartitionRow, &e});
}

bool FileTypeRecvListModel::GetRow(int row, Row* out) const
{
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return false;
    *out = m_rows[static_cast<size_t>(row)];
    return true;
}

int FileTypeRecvListModel::IsGroupRow(int row)
{
    Row r;
    if (!GetRow(row, &r)) return 0;
    // Disk rows and stand-alone rows are group rows. A partition row is a group row only when it
    // spans several extents, since those rows are listed with no disk above them.
    if (r.kind != kPartitionRow) return 1;
    return SpansSeveralExtents(*static_cast<PartitionListEntry*>(r.object)) ? 1 : 0;
}

CString& FileTypeRecvListModel::GetText(CString& out, int row, int column)
{
    out.Empty();
    Row r;
    if (!GetRow(row, &r)) return out;
    if (column == 0) {
        if (r.kind == kDiskRow) out = FormatDiskModelCaption(dynamic_cast<CDiskDev*>(static_cast<IStorageDev*>(r.object)));
        else out = FormatPartitionCaption(*static_cast<PartitionListEntry*>(r.object));
    } else if (column == 2 && r.kind == kPartitionRow) {
        auto* e = static_cast<PartitionListEntry*>(r.object);
        if (SpansSeveralExtents(*e)) out = DescriptionText(*e);
    }
    return out;
}

int64_t FileTypeRecvListModel::GetInt64(int row, int)
{
    Row r;
    if (!GetRow(row, &r)) return 0;
    if (r.kind == kDiskRow) return DeviceBytes(static_cast<IStorageDev*>(r.object));
    // Partition rows and stand-alone rows both report the size of the entry's device.
    return DeviceBytes(static_cast<PartitionListEntry*>(r.object)->device);
}

INT_PTR FileTypeRecvListModel::GetIcon(int row)
{
    Row r;
    if (!GetRow(row, &r)) return -1;
    // Disks on external buses use icon 1 and other disks use 3. Partitions use 1 or 0 by the bus
    // of their first extent's disk, and stand-alone rows use 1.
    if (r.kind == kDiskRow) return IsExternalBus(GetDiskBusType(static_cast<IStorageDev*>(r.object))) ? 1 : 3;
    if (r.kind == kPartitionRow)
        return IsExternalBus(GetDiskBusType(static_cast<PartitionListEntry*>(r.object)->extents[0].disk)) ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------------------

NonLocalPartitionListMode::NonLocalPartitionListMode(const std::vector<IStorageDev*>& disks,
                                                     PartitionListEntries& entries)
{
    for (auto& e : entries)
        if (e.isFloppy) m_rows.push_back({kStandAloneRow, &e});
    for (IStorageDev* disk : disks) {
        // Only disks on external buses are listed. Unlike the base model, entries spanning several
        // extents get no rows.
        if (!IsExternalBus(GetDiskBusType(disk))) continue;
        size_t diskRow = m_rows.size();
        m_rows.push_back({kDiskRow, disk});
        int added = 0;
        for (auto& e : entries)
            if (!e.isFloppy && !SpansSeveralExtents(e) && e.extents[0].disk == disk) {
                m_rows.push_back({kPartitionRow, &e});
                ++added;
            }
        // A disk with exactly one partition loses its disk row, and that partition takes over its
        // index as a group row. A disk at index 3 with one partition at 4 leaves the partition at
        // 3, and 3 is recorded.
        if (added == 1) {
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(diskRow));
            m_groupRows.push_back(static_cast<int>(diskRow));
        }
    }
}

int NonLocalPartitionListMode::IsGroupRow(int row)
{
    // A row is a group row if the base rules make it one or if its index was recorded when a disk
    // row was removed.
    if (FileTypeRecvListModel::IsGroupRow(row)) return 1;
    for (int g : m_groupRows)
        if (g == row) return 1;
    return 0;
}

// ---------------------------------------------------------------------------

CString& LostPartitionListModel::GetText(CString& out, int row, int)
{
    out.Empty();
    if (row < 0 || row >= static_cast<int>(m_records.size())) return out;
    const FoundPartitionRecord& r = *m_records[static_cast<size_t>(row)];
    // The label is read up to its capacity even without a terminator.
    CString label(r.label, static_cast<int>(wcsnlen(r.label, FoundPartitionRecord::kLabelCapacity)));
    CString name(FileSystemKindName(r.fsKind).c_str());
    // A label Backup with file-system name NTFS gives Lost(Backup-NTFS). An empty label gives
    // Lost(NTFS).
    CString inner = label.IsEmpty() ? name : label + L"-" + name;
    out = L"Lost(" + inner + L")";
    return out;
}

int64_t LostPartitionListModel::GetInt64(int row, int)
{
    if (row < 0 || row >= static_cast<int>(m_records.size())) return 0;
    // The size is the found sector count times 512.
    return static_cast<int64_t>(m_records[static_cast<size_t>(row)]->sectorCount * 512);
}
