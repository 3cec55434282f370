// The framework's collections: a growable array, a doubly linked list and a
// hash map, walked with POSITION values, and the usual named instances
// (CPtrArray, CStringArray, CPtrList, CMapStringToPtr, ...).
#pragma once
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

// POSITION is an opaque handle; CList and CMap cast their own node pointers to it and back.
struct __POSITION {};
typedef __POSITION* POSITION;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() {}
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // A negative size becomes 0, and growBy has no effect because the vector manages its own
    // capacity. New elements are value-initialized.
    void SetSize(INT_PTR n, INT_PTR growBy = -1) { m_items.resize(n < 0 ? 0 : static_cast<size_t>(n)); }
    void RemoveAll() { m_items.clear(); }
    void FreeExtra() { m_items.shrink_to_fit(); }

    // Indexes are not range-checked; i must lie in 0..GetSize()-1.
    const TYPE& GetAt(INT_PTR i) const { return m_items[static_cast<size_t>(i)]; }
    TYPE& GetAt(INT_PTR i) { return m_items[static_cast<size_t>(i)]; }
    void SetAt(INT_PTR i, ARG_TYPE v) { m_items[static_cast<size_t>(i)] = v; }
    TYPE& ElementAt(INT_PTR i) { return m_items[static_cast<size_t>(i)]; }
    const TYPE& operator[](INT_PTR i) const { return m_items[static_cast<size_t>(i)]; }
    TYPE& operator[](INT_PTR i) { return m_items[static_cast<size_t>(i)]; }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    void SetAtGrow(INT_PTR i, ARG_TYPE v)
    {
        // Grows to i + 1 when needed. For example, size 2 and i 5 gives size 6, with elements 2..4
        // value-initialized.
        if (i >= GetSize()) SetSize(i + 1);
        m_items[static_cast<size_t>(i)] = v;
    }
    INT_PTR Add(ARG_TYPE v)
    {
        m_items.push_back(v);
        // Returns the index of the new element.
        return GetSize() - 1;
    }
    INT_PTR Append(const CArray& other)
    {
        INT_PTR old = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        // Returns the index of the first appended element, which is the old size.
        return old;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void InsertAt(INT_PTR i, ARG_TYPE v, INT_PTR count = 1)
    {
        // An index past the end first pads the array. For example, size 3, i 5, count 2 pads to 5
        // and gives size 7.
        if (i > GetSize()) SetSize(i);
        m_items.insert(m_items.begin() + i, static_cast<size_t>(count), v);
    }
    void RemoveAt(INT_PTR i, INT_PTR count = 1)
    {
        if (i < 0 || count <= 0 || i >= GetSize()) return;
        // The count is clipped to the end: size 5, i 3, count 4 removes 2 elements. An
        // out-of-range start or a count of zero or less does nothing.
        if (i + count > GetSize()) count = GetSize() - i;
        m_items.erase(m_items.begin() + i, m_items.begin() + i + count);
    }

protected:
    std::vector<TYPE> m_items;
};

class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CStringArray : public CArray<CString, LPCWSTR> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // A node of the doubly linked list, allocated per element and freed by Unlink.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    CList() {}
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty; the head or tail pointer is dereferenced unchecked.
    TYPE& GetHead() { return m_pHead->data; }
    const TYPE& GetHead() const { return m_pHead->data; }
    TYPE& GetTail() { return m_pTail->data; }
    const TYPE& GetTail() const { return m_pTail->data; }

    // Copies the value before Unlink frees the node; the list must not be empty.
    TYPE RemoveHead()
    {
        CNode* n = m_pHead;
        TYPE v = n->data;
        Unlink(n);
        return v;
    }
    TYPE RemoveTail()
    {
        CNode* n = m_pTail;
        TYPE v = n->data;
        Unlink(n);
        return v;
    }
    // On an empty list the head is null, so InsertBefore takes its append branch.
    POSITION AddHead(ARG_TYPE v) { return InsertBefore(reinterpret_cast<POSITION>(m_pHead), v); }
    // On an empty list the tail is null, so InsertAfter falls through to InsertBefore, which
    // appends.
    POSITION AddTail(ARG_TYPE v) { return InsertAfter(reinterpret_cast<POSITION>(m_pTail), v); }
    void RemoveAll()
    {
        while (m_pHead) Unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return reinterpret_cast<POSITION>(m_pHead); }
    POSITION GetTailPosition() const { return reinterpret_cast<POSITION>(m_pTail); }
    // Returns the element at pos and moves pos to the next node; after the tail, pos becomes null,
    // which ends a loop.
    TYPE& GetNext(POSITION& pos)
    {
        CNode* n = reinterpret_cast<CNode*>(pos);
        pos = reinterpret_cast<POSITION>(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        CNode* n = reinterpret_cast<CNode*>(pos);
        pos = reinterpret_cast<POSITION>(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        CNode* n = reinterpret_cast<CNode*>(pos);
        pos = reinterpret_cast<POSITION>(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return reinterpret_cast<CNode*>(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return reinterpret_cast<CNode*>(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE v) { reinterpret_cast<CNode*>(pos)->data = v; }
    // pos must be a live position of this list; it is invalid once removed.
    void RemoveAt(POSITION pos) { Unlink(reinterpret_cast<CNode*>(pos)); }

    POSITION InsertBefore(POSITION pos, ARG_TYPE v)
    {
        CNode* at = reinterpret_cast<CNode*>(pos);
        // With a null position the node's previous link is the old tail, because a null position
        // means appending at the end.
        CNode* n = new CNode{at, at ? at->pPrev : m_pTail, v};
        if (!at) {
            // Empty list or insertion at the end.
            n->pNext = nullptr;
            if (m_pTail) m_pTail->pNext = n;
            else m_pHead = n;
            m_pTail = n;
        } else {
            if (at->pPrev) at->pPrev->pNext = n;
            else m_pHead = n;
            at->pPrev = n;
        }
        ++m_nCount;
        return reinterpret_cast<POSITION>(n);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE v)
    {
        CNode* at = reinterpret_cast<CNode*>(pos);
        // A null position inserts at the head.
        if (!at) return InsertBefore(reinterpret_cast<POSITION>(m_pHead), v);
        // Inserting after the tail makes the new node the tail; otherwise this is an insert before
        // the following node.
        if (!at->pNext) {
            CNode* n = new CNode{nullptr, at, v};
            at->pNext = n;
            m_pTail = n;
            ++m_nCount;
            return reinterpret_cast<POSITION>(n);
        }
        return InsertBefore(reinterpret_cast<POSITION>(at->pNext), v);
    }
    POSITION Find(ARG_TYPE v, POSITION after = nullptr) const
    {
        // The search starts after `after`, so repeated calls with the last hit find every match.
        CNode* n = after ? reinterpret_cast<CNode*>(after)->pNext : m_pHead;
        for (; n; n = n->pNext)
            if (n->data == v) return reinterpret_cast<POSITION>(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0) return nullptr;
        CNode* n = m_pHead;
        while (n && index-- > 0) n = n->pNext;
        return reinterpret_cast<POSITION>(n);
    }

private:
    // Relinks both neighbours, or updates head and tail at the ends, before freeing the node and
    // lowering the count.
    void Unlink(CNode* n)
    {
        if (n->pPrev) n->pPrev->pNext = n->pNext;
        else m_pHead = n->pNext;
        if (n->pNext) n->pNext->pPrev = n->pPrev;
        else m_pTail = n->pPrev;
        delete n;
        --m_nCount;
    }
    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};

class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};
class CStringList : public CList<CString, LPCWSTR> {};

// Hash of a map key: integers and pointers by value, strings by content.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    UINT_PTR v;
    if constexpr (std::is_pointer<ARG_KEY>::value) v = reinterpret_cast<UINT_PTR>(key);
    else v = static_cast<UINT_PTR>(key);
    // The low four bits are folded with the higher ones, because aligned pointers often share zero
    // low bits.
    return static_cast<UINT>(v >> 4) ^ static_cast<UINT>(v);
}
template <>
inline UINT HashKey<LPCWSTR>(LPCWSTR key)
{
    UINT h = 0;
    while (key && *key) h = (h << 5) + h + static_cast<UINT>(*key++);
    return h;
}
template <>
inline UINT HashKey<const CString&>(const CString& key)
{
    return HashKey<LPCWSTR>(key.GetString());
}
template <>
inline UINT HashKey<LPCSTR>(LPCSTR key)
{
    UINT h = 0;
    while (key && *key) h = (h << 5) + h + static_cast<UINT>(static_cast<unsigned char>(*key++));
    return h;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    // A chained bucket entry that stores its full hash, so lookups compare hashes before keys and
    // iteration can find the entry's bucket.
    struct CAssoc {
        CAssoc* pNext;
        UINT nHash;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(INT_PTR blockSize = 10) {}
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_table.size()); }
    void InitHashTable(UINT size, BOOL = TRUE)
    {
        // Only an empty map is resized; entries already placed would otherwise sit in buckets that
        // no longer match their hashes.
        if (m_nCount == 0 && size > 0) m_table.assign(size, nullptr);
    }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        CAssoc* a = Find(key);
        if (!a) return FALSE;
        value = a->value;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key)
    {
        if (CAssoc* a = Find(key)) return a->value;
        // The table is created on first insertion with 17 buckets. For example, "ab" (hash 3299)
        // lands in bucket 3299 % 17 = 1.
        if (m_table.empty()) m_table.assign(17, nullptr);
        UINT h = HashKey<ARG_KEY>(key);
        CAssoc*& head = m_table[h % m_table.size()];
        // A missing key is pushed at the head of its bucket with a value-initialized VALUE, so
        // reading an absent key with operator[] adds it.
        head = new CAssoc{head, h, KEY(key), VALUE()};
        ++m_nCount;
        return head->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_table.empty()) return FALSE;
        UINT h = HashKey<ARG_KEY>(key);
        CAssoc** link = &m_table[h % m_table.size()];
        // Walking a pointer to the link lets a head entry and a middle entry be unlinked the same
        // way.
        for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
            if (a->nHash == h && a->key == key) {
                *link = a->pNext;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        // The buckets are emptied but the table keeps its size.
        for (CAssoc*& head : m_table) {
            while (head) {
                CAssoc* next = head->pNext;
                delete head;
                head = next;
            }
        }
        m_nCount = 0;
    }

    POSITION GetStartPosition() const
    {
        // Iteration starts at the first non-empty bucket; an empty map gives null.
        for (CAssoc* head : m_table)
            if (head) return reinterpret_cast<POSITION>(head);
        return nullptr;
    }
    // pos must be non-null. The entry's key and value are copied out, and pos moves along the
    // chain, then on to later buckets found from the cached hash.
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        CAssoc* a = reinterpret_cast<CAssoc*>(pos);
        key = a->key;
        value = a->value;
        CAssoc* next = a->pNext;
        if (!next) {
            for (size_t b = a->nHash % m_table.size() + 1; b < m_table.size() && !next; ++b) next = m_table[b];
        }
        pos = reinterpret_cast<POSITION>(next);
    }

private:
    CAssoc* Find(ARG_KEY key) const
    {
        if (m_table.empty()) return nullptr;
        UINT h = HashKey<ARG_KEY>(key);
        // Only the key's own bucket is searched.
        for (CAssoc* a = m_table[h % m_table.size()]; a; a = a->pNext)
            if (a->nHash == h && a->key == key) return a;
        return nullptr;
    }
    std::vector<CAssoc*> m_table;
    INT_PTR m_nCount = 0;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
class CMapStringToPtr : public CMap<CString, LPCWSTR, void*, void*> {};
class CMapStringToString : public CMap<CString, LPCWSTR, CString, LPCWSTR> {};
class CMapStringToOb : public CMap<CString, LPCWSTR, CObject*, CObject*> {};
