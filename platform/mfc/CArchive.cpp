/*
 * Serializes values, strings, variants and object graphs to or from a CFile, in the one direction
 * the mode sets. Each class and object stored gets an index in m_storeMap. Loading appends the
 * same sequence to m_loadArray, with m_loadIsClass telling classes from objects, so a later WORD
 * tag can refer back. Slot 0 of the load array is a null placeholder matching tag 0 for a null
 * object, and an object's class record is written just before its data.
 */
#include "platform/mfc/CArchive.h"
#include "platform/mfc/Exceptions.h"

#include <cstring>

namespace {
const WORD kNullTag = 0;
const WORD kNewClassTag = 0xFFFF;
const WORD kClassTag = 0x8000;
const UINT kMaxMapCount = 0x7FFE;
}  // namespace

CArchive::CArchive(CFile* file, UINT mode, int, void*) : m_nMode(mode), m_pFile(file)
{
    m_loadArray.push_back(nullptr);
    m_loadIsClass.push_back(false);
}

// The destructor flushes through Close unless the mode carries bNoFlushOnDelete; Abort drops the
// file without flushing.
CArchive::~CArchive()
{
    if (m_pFile && !(m_nMode & bNoFlushOnDelete)) Close();
}

void CArchive::Flush()
{
    if (m_pFile && IsStoring()) m_pFile->Flush();
}

void CArchive::Close()
{
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
}

UINT CArchive::Read(void* buffer, UINT count)
{
    // Reading from an archive that is not loading throws. With no file the read yields 0 bytes,
    // which ReadExact turns into endOfFile.
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
    if (!m_pFile) return 0;
    return m_pFile->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count)
{
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    if (m_pFile) m_pFile->Write(buffer, count);
}

void CArchive::ReadExact(void* buffer, UINT count)
{
    if (Read(buffer, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile);
}

// Rejects a length larger than what is left before that length sizes a buffer. A file reporting
// length 0, or a position past the end, skips the check.
void CArchive::CheckAvailable(ULONGLONG bytes)
{
    if (!m_pFile) return;
    ULONGLONG length = m_pFile->GetLength(), position = m_pFile->GetPosition();
    if (length != 0 && position <= length && bytes > length - position)
        AfxThrowArchiveException(CArchiveException::endOfFile);
}

void CArchive::WriteCount(DWORD_PTR count)
{
    // Counts below 0xFFFF take one WORD; others write 0xFFFF and then a DWORD, so 70000 becomes
    // FFFF followed by 70000.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF);
        *this << static_cast<DWORD>(count);
    }
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    if (w != 0xFFFF) return w;
    DWORD d;
    *this >> d;
    return d;
}

CArchive& CArchive::operator<<(const CStringW& s)
{
    // A wide string: the marker 0xFF, 0xFFFE, then the length in characters.
    *this << static_cast<BYTE>(0xFF);
    *this << static_cast<WORD>(0xFFFE);
    UINT n = static_cast<UINT>(s.GetLength());
    // The length uses the same scheme as narrow strings: below 0xFF one byte, below 0xFFFE the
    // byte 0xFF and a WORD, and otherwise 0xFF, 0xFFFF and a DWORD. For example, 300 characters
    // give FF 012C.
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    Write(s.GetString(), n * sizeof(wchar_t));
    return *this;
}

CArchive& CArchive::operator<<(const CStringA& s)
{
    UINT n = static_cast<UINT>(s.GetLength());
    if (n < 0xFF) {
        *this << static_cast<BYTE>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
    }
    Write(s.GetString(), n);
    return *this;
}

UINT CArchive::ReadStringLength(bool& wide)
{
    wide = false;
    // There are two rounds at most: a wide marker FF FFFE uses the first and sends the loop round
    // to read the real length. For example, FF FFFE 05 gives 5, wide.
    for (int round = 0; round < 2; ++round) {
        BYTE b;
        *this >> b;
        if (b < 0xFF) return b;
        WORD w;
        *this >> w;
        if (w == 0xFFFE) {
            // The wide marker, once; the length follows.
            if (wide) AfxThrowArchiveException(CArchiveException::genericException);
            wide = true;
            continue;
        }
        if (w < 0xFFFF) return w;
        DWORD d;
        *this >> d;
        return d;
    }
    AfxThrowArchiveException(CArchiveException::genericException);
}

CArchive& CArchive::operator>>(CStringW& s)
{
    bool wide;
    UINT n = ReadStringLength(wide);
    // The check comes before allocating, so a corrupt length cannot demand a buffer larger than
    // the file.
    CheckAvailable(wide ? 2ull * n : n);
    if (wide) {
        if (n > 0x3FFFFFFF) AfxThrowArchiveException(CArchiveException::genericException);
        wchar_t* p = s.GetBufferSetLength(static_cast<int>(n));
        ReadExact(p, n * sizeof(wchar_t));
    } else {
        CStringA narrow;
        char* p = narrow.GetBufferSetLength(static_cast<int>(n));
        ReadExact(p, n);
        // A narrow string read from the file is assigned to s, so either form loads into a
        // CStringW.
        s = narrow;
    }
    return *this;
}

CArchive& CArchive::operator>>(CStringA& s)
{
    CStringW wide;
    *this >> wide;
    s = wide;
    return *this;
}

CArchive& CArchive::operator<<(const COleDateTime& v)
{
    *this << v.m_dt;
    *this << static_cast<LONG>(v.m_status);
    return *this;
}

CArchive& CArchive::operator>>(COleDateTime& v)
{
    LONG status;
    *this >> v.m_dt >> status;
    v.m_status = static_cast<COleDateTime::DateTimeStatus>(status);
    return *this;
}

CArchive& CArchive::operator<<(const COleVariant& v)
{
    *this << static_cast<WORD>(v.vt);
    switch (v.vt) {
        case VT_EMPTY:
        case VT_NULL: break;
        // Each type writes only the member its tag selects, in a fixed width; loading must read
        // the same widths in the same order.
        case VT_BOOL: *this << static_cast<WORD>(v.boolVal); break;
        case VT_I1: *this << static_cast<BYTE>(v.cVal); break;
        case VT_UI1: *this << v.bVal; break;
        case VT_I2: *this << static_cast<WORD>(v.iVal); break;
        case VT_UI2: *this << v.uiVal; break;
        case VT_I4:
        case VT_INT: *this << static_cast<LONG>(v.lVal); break;
        case VT_UI4:
        case VT_UINT: *this << static_cast<DWORD>(v.ulVal); break;
        case VT_ERROR: *this << static_cast<LONG>(v.scode); break;
        case VT_I8: *this << static_cast<LONGLONG>(v.llVal); break;
        case VT_UI8: *this << static_cast<ULONGLONG>(v.ullVal); break;
        case VT_CY: *this << static_cast<DWORD>(v.cyVal.Lo) << static_cast<LONG>(v.cyVal.Hi); break;
        case VT_R4: *this << v.fltVal; break;
        case VT_R8: *this << v.dblVal; break;
        case VT_DATE: *this << static_cast<double>(v.date); break;
        case VT_BSTR: {
            DWORD bytes = SysStringByteLen(v.bstrVal);
            *this << bytes;
            Write(v.bstrVal, bytes);
            break;
        }
        default: AfxThrowNotSupportedException();
    }
    return *this;
}

CArchive& CArchive::operator>>(COleVariant& v)
{
    // The old value is cleared first, and the new one is built in a local VARIANT and attached
    // only once fully read, so a throw partway leaves v empty.
    v.Clear();
    WORD type;
    *this >> type;
    VARIANT r;
    VariantInit(&r);
    r.vt = type;
    switch (type) {
        case VT_EMPTY:
        case VT_NULL: break;
        case VT_BOOL: { WORD w; *this >> w; r.boolVal = static_cast<VARIANT_BOOL>(w); break; }
        case VT_I1: { BYTE b; *this >> b; r.cVal = static_cast<CHAR>(b); break; }
        case VT_UI1: *this >> r.bVal; break;
        case VT_I2: { WORD w; *this >> w; r.iVal = static_cast<SHORT>(w); break; }
        case VT_UI2: *this >> r.uiVal; break;
        case VT_I4:
        case VT_INT: { LONG l; *this >> l; r.lVal = l; break; }
        case VT_UI4:
        case VT_UINT: { DWORD d; *this >> d; r.ulVal = d; break; }
        case VT_ERROR: { LONG l; *this >> l; r.scode = l; break; }
        case VT_I8: { LONGLONG l; *this >> l; r.llVal = l; break; }
        case VT_UI8: { ULONGLONG l; *this >> l; r.ullVal = l; break; }
        case VT_CY: { DWORD lo; LONG hi; *this >> lo >> hi; r.cyVal.Lo = lo; r.cyVal.Hi = hi; break; }
        case VT_R4: *this >> r.fltVal; break;
        case VT_R8: *this >> r.dblVal; break;
        case VT_DATE: { double d; *this >> d; r.date = d; break; }
        case VT_BSTR: {
            DWORD bytes;
            *this >> bytes;
            // The length is limited and checked against the file before SysAllocStringByteLen. The
            // string is freed if the read fails, so the throw does not leak it.
            if (bytes > 0x7FFFFFF0) AfxThrowArchiveException(CArchiveException::genericException);
            CheckAvailable(bytes);
            r.bstrVal = SysAllocStringByteLen(nullptr, bytes);
            if (!r.bstrVal) AfxThrowMemoryException();
            try {
                ReadExact(r.bstrVal, bytes);
            } catch (...) {
                SysFreeString(r.bstrVal);
                throw;
            }
            break;
        }
        default: AfxThrowArchiveException(CArchiveException::genericException);
    }
    v.Attach(r);
    return *this;
}

void CArchive::MapObject(const CObject* object)
{
    if (IsStoring()) {
        // Storing maps an object once and ignores null. Loading appends a slot on every call,
        // giving the object the next load index, as ReadObject does for the objects it creates.
        if (object && !m_storeMap.count(object)) m_storeMap[object] = m_nMapCount++;
    } else {
        m_loadArray.push_back(object);
        m_loadIsClass.push_back(false);
        ++m_nMapCount;
    }
}

void CRuntimeClass::Store(CArchive& ar) const
{
    WORD n = static_cast<WORD>(strlen(m_lpszClassName));
    ar << static_cast<WORD>(m_wSchema) << n;
    ar.Write(m_lpszClassName, n);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* schema)
{
    WORD wSchema, n;
    ar >> wSchema >> n;
    char name[64];
    // A name of 64 characters or more, or a short read, gives null, which ReadClass reports as
    // badClass.
    if (n >= sizeof name || ar.Read(name, n) != n) return nullptr;
    name[n] = 0;
    *schema = wSchema;
    return FromName(name);
}

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    if (!IsStoring()) AfxThrowArchiveException(CArchiveException::readOnly);
    auto it = m_storeMap.find(cls);
    if (it != m_storeMap.end()) {
        *this << static_cast<WORD>(kClassTag | it->second);
        return;
    }
    *this << kNewClassTag;
    cls->Store(*this);
    if (m_nMapCount > kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex);
    m_storeMap[cls] = m_nMapCount++;
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* requested, UINT* schema, DWORD* objectTag)
{
    if (!IsLoading()) AfxThrowArchiveException(CArchiveException::writeOnly);
    WORD tag;
    *this >> tag;
    if (objectTag) *objectTag = tag;
    CRuntimeClass* cls = nullptr;
    UINT stored = 0;
    if (tag == kNewClassTag) {
        cls = CRuntimeClass::Load(*this, &stored);
        if (!cls) AfxThrowArchiveException(CArchiveException::badClass);
        // On a schema mismatch the throw happens only when the caller passes no schema pointer and
        // the class is not versionable; a call from ReadObject passes one, so it never throws
        // here.
        if ((cls->m_wSchema & ~VERSIONABLE_SCHEMA) != stored) {
            if (!schema && !(cls->m_wSchema & VERSIONABLE_SCHEMA))
                AfxThrowArchiveException(CArchiveException::badSchema);
        }
        m_loadArray.push_back(cls);
        m_loadIsClass.push_back(true);
        ++m_nMapCount;
    } else if (tag & kClassTag) {
        UINT index = tag & ~kClassTag;
        if (index == 0 || index >= m_loadArray.size() || !m_loadIsClass[index])
            AfxThrowArchiveException(CArchiveException::badIndex);
        cls = static_cast<CRuntimeClass*>(const_cast<void*>(m_loadArray[index]));
        stored = cls->m_wSchema & ~VERSIONABLE_SCHEMA;
    } else {
        // An object reference (or null), not a class.
        return nullptr;
    }
    if (requested && !cls->IsDerivedFrom(requested)) AfxThrowArchiveException(CArchiveException::badClass);
    if (schema) *schema = stored;
    // The schema is kept for GetObjectSchema, which hands it out once and then resets it to -1.
    m_nObjectSchema = stored;
    return cls;
}

UINT CArchive::GetObjectSchema()
{
    UINT s = m_nObjectSchema;
    m_nObjectSchema = (UINT)-1;
    return s;
}

void CArchive::WriteObject(const CObject* object)
{
    if (!object) {
        *this << kNullTag;
        return;
    }
    auto it = m_storeMap.find(object);
    if (it != m_storeMap.end()) {
        *this << static_cast<WORD>(it->second);
        return;
    }
    WriteClass(object->GetRuntimeClass());
    if (m_nMapCount > kMaxMapCount) AfxThrowArchiveException(CArchiveException::badIndex);
    // The object is mapped before Serialize, so a reference back to it from its own data is
    // written as an index rather than written again.
    m_storeMap[object] = m_nMapCount++;
    const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* requested)
{
    UINT schema;
    DWORD tag;
    CRuntimeClass* cls = ReadClass(requested, &schema, &tag);
    if (!cls) {
        if (tag == kNullTag) return nullptr;
        if (tag >= m_loadArray.size() || m_loadIsClass[tag]) AfxThrowArchiveException(CArchiveException::badIndex);
        CObject* o = static_cast<CObject*>(const_cast<void*>(m_loadArray[tag]));
        if (requested && !o->IsKindOf(requested)) AfxThrowArchiveException(CArchiveException::badClass);
        return o;
    }
    CObject* o = cls->CreateObject();
    if (!o) AfxThrowMemoryException();
    // The object is registered before Serialize runs, so references to it inside its own data
    // resolve to it; m_nObjectSchema is set just before for the same call.
    m_loadArray.push_back(o);
    m_loadIsClass.push_back(false);
    ++m_nMapCount;
    m_nObjectSchema = schema;
    o->Serialize(*this);
    return o;
}
