// A binary stream of values over a CFile, in one direction: storing or
// loading. Values are written raw (little-endian) with the operators; strings
// carry a length prefix; objects and their classes are written as class
// records (a new class once by name and schema, then by index) so that
// loading can recreate them. Reading past the end throws CArchiveException.
#pragma once
#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/OleTypes.h"

#include <map>
#include <vector>

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buf = nullptr);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    void Flush();
    void Close();
    void Abort();

    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);

    // Element counts: a 16-bit word, or 0xFFFF and a 32-bit word.
    // Throws endOfFile when the stream cannot hold `bytes` more (a length
    // read from damaged data), before anything is allocated for them.
    void CheckAvailable(ULONGLONG bytes);

    void WriteCount(DWORD_PTR count);
    DWORD_PTR ReadCount();

    void WriteClass(const CRuntimeClass* cls);
    // The next class record; throws badClass when it is not derived from
    // `requested` and badSchema when its schema differs (unless `schema` is
    // given, which then receives the stored schema).
    CRuntimeClass* ReadClass(const CRuntimeClass* requested = nullptr, UINT* schema = nullptr,
                             DWORD* objectTag = nullptr);
    void WriteObject(const CObject* object);
    CObject* ReadObject(const CRuntimeClass* requested);
    // Enters an object into the object map, as writing or reading it would.
    void MapObject(const CObject* object);
    UINT GetObjectSchema();
    void SetObjectSchema(UINT schema) { m_nObjectSchema = schema; }

    CArchive& operator<<(BYTE v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(char v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(WORD v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(short v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(int v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(unsigned v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(LONG v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(DWORD v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(LONGLONG v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(ULONGLONG v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(float v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(double v) { Write(&v, sizeof v); return *this; }
    CArchive& operator<<(const CStringW& s);
    CArchive& operator<<(const CStringA& s);
    CArchive& operator<<(const CObject* object) { WriteObject(object); return *this; }

    CArchive& operator>>(BYTE& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(char& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(WORD& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(short& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(int& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(unsigned& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(LONG& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(DWORD& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(LONGLONG& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(ULONGLONG& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(float& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(double& v) { ReadExact(&v, sizeof v); return *this; }
    CArchive& operator>>(CStringW& s);
    CArchive& operator>>(CStringA& s);
    CArchive& operator>>(CObject*& object) { object = ReadObject(nullptr); return *this; }

    CArchive& operator<<(const COleDateTime& v);
    CArchive& operator>>(COleDateTime& v);
    CArchive& operator<<(const COleVariant& v);
    CArchive& operator>>(COleVariant& v);

    UINT m_nMode;

private:
    void ReadExact(void* buffer, UINT count);
    // Length prefix of a string; sets `wide` for a wide string.
    UINT ReadStringLength(bool& wide);

    CFile* m_pFile;
    UINT m_nObjectSchema = (UINT)-1;
    // Storing: object or class -> index; loading: index -> object or class.
    std::map<const void*, UINT> m_storeMap;
    std::vector<const void*> m_loadArray;  // index 0 is the null entry
    std::vector<bool> m_loadIsClass;
    UINT m_nMapCount = 1;
};

// Bit of a class schema that lets loading accept any stored schema (the
// class reads it with GetObjectSchema).
#define VERSIONABLE_SCHEMA (0x80000000)
