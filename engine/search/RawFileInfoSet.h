// The request's set of carved files, ordered by start sector: at most one
// carved file starts at a given sector. The set owns its records.
#pragma once
#include <cstddef>
#include <cstdint>
#include <set>

#include "engine/search/RawFileInfo.h"

template <typename T>
class IIterator {
public:
    virtual ~IIterator() {}
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual int IsDone() = 0;  // non-zero past the last element
    virtual T Current() = 0;
};

class RawFileInfoSet {
public:
    struct StartLess {
        bool operator()(const CRawFileInfo* a, const CRawFileInfo* b) const
        {
            return a->GetStartSector() < b->GetStartSector();
        }
    };
    using Set = std::set<CRawFileInfo*, StartLess>;

    RawFileInfoSet() : iterator(this) {}
    ~RawFileInfoSet()
    {
        for (CRawFileInfo* r : records) delete r;
    }
    RawFileInfoSet(const RawFileInfoSet&) = delete;
    RawFileInfoSet& operator=(const RawFileInfoSet&) = delete;

    // Takes ownership when inserted; answers false (and deletes nothing) when
    // a record already starts at that sector: the caller keeps its record.
    bool Insert(CRawFileInfo* record) { return records.insert(record).second; }
    // The record that starts exactly at the sector, or null.
    CRawFileInfo* Find(uint64_t startSector) const
    {
        CRawFileInfo key;
        key.SetStartSector(startSector);
        auto it = records.find(&key);
        return it == records.end() ? nullptr : *it;
    }
    size_t Size() const { return records.size(); }
    const Set& Records() const { return records; }

    // The iterator embedded beside the set (ascending start sector).
    static IIterator<CRawFileInfo*>* GetIterator(RawFileInfoSet* holder) { return &holder->iterator; }

private:
    class Iterator : public IIterator<CRawFileInfo*> {
    public:
        explicit Iterator(RawFileInfoSet* owner) : owner(owner), at(owner->records.end()) {}
        void First() override { at = owner->records.begin(); }
        void Next() override
        {
            if (at != owner->records.end()) ++at;
        }
        int IsDone() override { return at == owner->records.end(); }
        CRawFileInfo* Current() override { return at == owner->records.end() ? nullptr : *at; }

    private:
        RawFileInfoSet* owner;
        Set::const_iterator at;
    };

    Set records;
    Iterator iterator;
};
