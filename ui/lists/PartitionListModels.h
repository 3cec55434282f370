// The list models of disks and partitions that the drive page and the
// partition pages show: CDRPartiListModel (a flat list of partitions or
// disks), FileTypeRecvListModel (disks as group rows with their partitions
// under them), NonLocalPartitionListMode (only disks on external buses) and
// LostPartitionListModel (partitions found by the lost-partition search).
// The disk and entry lists they read stay owned by the page.
#pragma once
#include "engine/partitions/DeviceEnumeration.h"
#include "ui/lists/ListModel.h"

#include <vector>

struct FoundPartitionRecord;

// Storage bus types 1, 2, 3, 5, 8, 10, 11 are internal; every other one
// (unknown, USB, SD, MMC, ...) is external.
bool IsExternalBus(int busType);
// The bus type of a disk device (0 for a device that is not a CDiskDev).
int GetDiskBusType(IStorageDev* disk);

class CDRPartiListModel : public IListModel {
public:
    void AddPartitionRow(const CString& name, uint64_t size, const CString& text, int icon,
                         const PartitionListEntry& record);
    void AddDiskRow(const CString& name, uint64_t size, const CString& text, int icon, IStorageDev* disk);
    // The record of a partition row; null for a row that has none (a disk
    // row, or a row past the records).
    PartitionListEntry* GetPartitionRecord(int row);
    // The disk of a disk row, or null.
    IStorageDev* GetDisk(int row);

    int GetRowCount() override { return static_cast<int>(m_names.size()); }
    CString& GetText(CString& out, int row, int column) override;
    int64_t GetInt64(int row, int column) override;
    INT_PTR GetIcon(int row) override;

private:
    bool Valid(int row) const { return row >= 0 && row < static_cast<int>(m_names.size()); }
    std::vector<int> m_icons;
    std::vector<CString> m_names;
    std::vector<uint64_t> m_sizes;
    std::vector<CString> m_texts;
    std::vector<PartitionListEntry> m_records;
    std::vector<IStorageDev*> m_disks;
};

class FileTypeRecvListModel : public IListModel {
public:
    enum RowKind { kDiskRow = 0, kPartitionRow = 1, kStandAloneRow = 2 };
    struct Row {
        int kind;
        void* object;  // IStorageDev* for a disk row, else PartitionListEntry*
    };

    FileTypeRecvListModel(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries);

    // The row's {kind, object}; false for a row out of range.
    bool GetRow(int row, Row* out) const;

    int GetRowCount() override { return static_cast<int>(m_rows.size()); }
    int IsGroupRow(int row) override;
    CString& GetText(CString& out, int row, int column) override;
    int64_t GetInt64(int row, int column) override;
    INT_PTR GetIcon(int row) override;

protected:
    FileTypeRecvListModel() {}
    static bool SpansSeveralExtents(const PartitionListEntry& e) { return e.extents[1].disk != nullptr; }
    std::vector<Row> m_rows;
};

class NonLocalPartitionListMode : public FileTypeRecvListModel {
public:
    NonLocalPartitionListMode(const std::vector<IStorageDev*>& disks, PartitionListEntries& entries);
    int IsGroupRow(int row) override;

private:
    std::vector<int> m_groupRows;
};

class LostPartitionListModel : public IListModel {
public:
    explicit LostPartitionListModel(const std::vector<FoundPartitionRecord*>& records) : m_records(records) {}
    int GetRowCount() override { return static_cast<int>(m_records.size()); }
    // "Lost(%s)" with the label, "-" and the file-system name, or the name
    // alone when there is no label.
    CString& GetText(CString& out, int row, int column) override;
    int64_t GetInt64(int row, int column) override;
    INT_PTR GetIcon(int) override { return 0; }

private:
    std::vector<FoundPartitionRecord*> m_records;
};
