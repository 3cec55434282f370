/*
 * Exchanges named, typed property values with a backing store in one direction, loading or saving,
 * as chosen by m_bLoading. The base class supplies the generic parts: per-type size, copy and
 * comparison helpers, encoding of byte blobs as letter text, class names, object creation by
 * class, child sections with counted enumerations of them, and a CArchive wrapped around a blob.
 * Its own ExchangeProp and GetSection do nothing, so actual storage comes from subclasses.
 * CTKPropExchangeArchive is one such store: it reads and writes straight through an MFC CArchive
 * in call order and ignores names and defaults. Free functions at the end wrap the virtual calls
 * and return FALSE for a null exchange.
 */
#include "toolkit/resources/PropExchange.h"
#include "toolkit/resources/ResourceManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

IMPLEMENT_DYNCREATE(CTKPropExchange, CCmdTarget)

CTKPropExchange::CTKPropExchange()
    : m_bLoading(FALSE), m_dwSchema(38), m_bChildSection(FALSE), m_bEmptySection(FALSE), m_bInitialized(FALSE),
      m_bUseDefaultOnLoad(TRUE), m_bUseDefaultOnSave(TRUE), m_pOptions(nullptr), m_pRoot(this), m_bFailed(FALSE)
{
}

// Makes this exchange a child section that shares the parent's schema, default handling, options
// and root; with a null parent only the child flag is set. The direction is not copied here, so
// the subclass sets m_bLoading itself.
void CTKPropExchange::InitSection(CTKPropExchange* parent)
{
    m_bChildSection = TRUE;
    if (!parent) return;
    m_dwSchema = parent->m_dwSchema;
    m_bEmptySection = parent->m_bEmptySection;
    m_bUseDefaultOnLoad = parent->m_bUseDefaultOnLoad;
    m_bUseDefaultOnSave = parent->m_bUseDefaultOnSave;
    m_pOptions = parent->m_pOptions;
    m_pRoot = parent->m_pRoot;
}

// Byte sizes of the fixed-size types. Dates, BSTRs, variants, strings and unknown types give 0,
// which tells CopyPropValue and IsSamePropValue to do no raw copy or compare for them.
size_t CTKPropExchange::GetPropSize(int type)
{
    switch (type) {
        case TKProp_Short: return sizeof(short);
        case TKProp_Long: return sizeof(long);
        case TKProp_Float: return sizeof(float);
        case TKProp_Double: return sizeof(double);
        case TKProp_Currency: return sizeof(CY);
        case TKProp_Bool: return sizeof(BOOL);
        case TKProp_Byte: return sizeof(BYTE);
        case TKProp_Rect: return sizeof(RECT);
        case TKProp_Size: return sizeof(SIZE);
        default: return 0;
    }
}

void CTKPropExchange::CopyPropValue(int type, void* target, const void* source)
{
    switch (type) {
        case TKProp_DateTime:
            *static_cast<COleDateTime*>(target) = *static_cast<const COleDateTime*>(source);
            break;
        case TKProp_Bstr:
            *static_cast<BSTR*>(target) = ::SysAllocString(*static_cast<const BSTR*>(source));
            break;
        case TKProp_Variant:
            *static_cast<COleVariant*>(target) = *static_cast<const COleVariant*>(source);
            break;
        case TKProp_String:
            *static_cast<CString*>(target) = *static_cast<const CString*>(source);
            break;
        default:
            if (size_t n = GetPropSize(type)) memcpy(target, source, n);
            break;
    }
}

BOOL CTKPropExchange::IsSamePropValue(int type, const void* a, const void* b)
{
    switch (type) {
        case TKProp_DateTime: {
            const COleDateTime& x = *static_cast<const COleDateTime*>(a);
            const COleDateTime& y = *static_cast<const COleDateTime*>(b);
            // Two dates with the same non-valid status compare equal whatever their stored value;
            // two valid dates must match exactly.
            if (x.GetStatus() != y.GetStatus()) return FALSE;
            return x.GetStatus() != COleDateTime::valid || x.m_dt == y.m_dt;
        }
        case TKProp_Bstr: {
            BSTR x = *static_cast<const BSTR*>(a), y = *static_cast<const BSTR*>(b);
            // A null BSTR compares equal to an empty one.
            return wcscmp(x ? x : L"", y ? y : L"") == 0;
        }
        case TKProp_Variant:
            return *static_cast<const COleVariant*>(a) == *static_cast<const VARIANT*>(static_cast<const COleVariant*>(b));
        case TKProp_String:
            return *static_cast<const CString*>(a) == *static_cast<const CString*>(b);
        default: {
            size_t n = GetPropSize(type);
            // Types of size 0 never compare equal.
            return n && memcmp(a, b, n) == 0;
        }
    }
}

// The base store keeps nothing, so every exchange through it fails.
BOOL CTKPropExchange::ExchangeProp(LPCWSTR, int, void*, const void*)
{
    return FALSE;
}

BOOL CTKPropExchange::ExchangeBlob(LPCWSTR name, BYTE** data, DWORD* length)
{
    // Each byte as two letters: "A" + low nibble, then "A" + high nibble.
    const CString empty;
    // Saving encodes the bytes into a string twice their length and stores it with an empty
    // default; for example, byte 0x3C is written as 'M' (12) then 'D' (3).
    if (!m_bLoading) {
        CString text;
        wchar_t* p = text.GetBufferSetLength(static_cast<int>(*length * 2));
        for (DWORD i = 0; i < *length; ++i) {
            BYTE b = (*data)[i];
            p[2 * i] = static_cast<wchar_t>(L'A' + (b & 15));
            p[2 * i + 1] = static_cast<wchar_t>(L'A' + (b >> 4));
        }
        return ExchangeProp(name, TKProp_String, &text, &empty);
    }
    CString text;
    if (!ExchangeProp(name, TKProp_String, &text, &empty)) return FALSE;
    // Empty text loads as zero bytes and leaves *data as it was.
    if (text.IsEmpty()) {
        *length = 0;
        return TRUE;
    }
    // Text of odd length cannot be pairs of letters, so it fails.
    if (text.GetLength() % 2) return FALSE;
    DWORD n = static_cast<DWORD>(text.GetLength() / 2);
    bool allocated = false;
    // With no buffer, the decoder allocates one with malloc, which the caller then frees; a buffer
    // supplied by the caller must hold all n bytes.
    if (!*data) {
        *data = static_cast<BYTE*>(malloc(n));
        if (!*data) return FALSE;
        allocated = true;
    } else if (*length < n) {
        return FALSE;
    }
    for (DWORD i = 0; i < n; ++i) {
        int lo = text[2 * i] - L'A', hi = text[2 * i + 1] - L'A';
        if (lo < 0 || lo > 15 || hi < 0 || hi > 15) {
            // Not text that this store wrote.
            if (allocated) {
                free(*data);
                *data = nullptr;
            }
            // A buffer supplied by the caller may still hold the bytes decoded before the bad
            // pair.
            return FALSE;
        }
        (*data)[i] = static_cast<BYTE>(lo | (hi << 4));
    }
    *length = n;
    return TRUE;
}

BOOL CTKPropExchange::ExchangeRuntimeClass(LPCWSTR name, CRuntimeClass** cls, CRuntimeClass* defaultClass)
{
    // Saving stores the class name; the default name is passed only when a default class exists.
    if (!m_bLoading) {
        CString text = *cls ? CString((*cls)->m_lpszClassName) : CString();
        CString def = defaultClass ? CString(defaultClass->m_lpszClassName) : CString();
        return ExchangeProp(name, TKProp_String, &text, defaultClass ? &def : nullptr);
    }
    CString text;
    const CString empty;
    // A missing or empty name loads the default class, which may be null, and still succeeds.
    if (!ExchangeProp(name, TKProp_String, &text, &empty) || text.IsEmpty()) {
        *cls = defaultClass;
        return TRUE;
    }
    LanguageCodePageString narrow(text);
    // The name is looked up among the registered runtime classes; an unknown name fails and leaves
    // *cls unchanged.
    CRuntimeClass* found = CRuntimeClass::FromName(static_cast<const char*>(narrow));
    if (!found) return FALSE;
    *cls = found;
    return TRUE;
}

BOOL CTKPropExchange::ExchangeObjectInstance(CObject** object, CRuntimeClass* expectedClass)
{
    // Saving records only the object's class under "Class"; the object's data is not written here.
    if (!m_bLoading) {
        if (!*object) return FALSE;
        CRuntimeClass* cls = (*object)->GetRuntimeClass();
        return ExchangeRuntimeClass(L"Class", &cls, nullptr);
    }
    CRuntimeClass* cls = nullptr;
    if (!ExchangeRuntimeClass(L"Class", &cls, nullptr) || !cls) return FALSE;
    // The class is tested before anything of it is made: a foreign class
    // named by the data never runs its constructor.
    if (expectedClass && !cls->IsDerivedFrom(expectedClass)) return FALSE;
    // A class that cannot create objects fails here.
    CObject* created = cls->CreateObject();
    if (!created) return FALSE;
    *object = created;
    return TRUE;
}

// Loading decodes the named blob into a malloc'd buffer and reads it through a memory file; saving
// writes into a growing memory file. The archive and file belong to the caller until they are
// handed to ReleaseArchive.
CArchive* CTKPropExchange::GetArchive(LPCWSTR name)
{
    CMemFile* file = nullptr;
    if (m_bLoading) {
        BYTE* data = nullptr;
        DWORD length = 0;
        if (!ExchangeBlob(name, &data, &length)) return nullptr;
        file = new CMemFile(data, length);
        return new CArchive(file, CArchive::load);
    }
    file = new CMemFile;
    return new CArchive(file, CArchive::store);
}

void CTKPropExchange::ReleaseArchive(LPCWSTR name, CArchive* archive)
{
    if (!archive) return;
    CMemFile* file = static_cast<CMemFile*>(archive->GetFile());
    BOOL storing = archive->IsStoring();
    // Closing first flushes the archive's buffered bytes into the file, so the length taken next
    // is complete.
    archive->Close();
    delete archive;
    if (!file) return;
    DWORD length = static_cast<DWORD>(file->GetLength());
    // Detach takes the buffer out of the memory file. When saving, the buffer is encoded under the
    // same name. In both directions it is freed here, including the buffer that ExchangeBlob
    // allocated on load.
    BYTE* data = file->Detach();
    if (storing) ExchangeBlob(name, &data, &length);
    free(data);
    delete file;
}

// The base store has no sections.
CTKPropExchange* CTKPropExchange::GetSection(LPCWSTR)
{
    return nullptr;
}

void CTKPropExchange::EmptySection()
{
    m_bEmptySection = TRUE;
}

// Counts are stored as a long named "Count".
void CTKPropExchange::WriteCount(DWORD count)
{
    long n = static_cast<long>(count);
    ExchangeProp(L"Count", TKProp_Long, &n);
}

DWORD CTKPropExchange::ReadCount()
{
    long n = 0;
    const long zero = 0;
    // A missing count reads as 0.
    ExchangeProp(L"Count", TKProp_Long, &n, &zero);
    return static_cast<DWORD>(n);
}

// In the base store this is a letter-encoded blob; the archive store overrides it to write raw
// bytes.
void CTKPropExchange::Write(LPCWSTR name, const void* data, DWORD length)
{
    BYTE* bytes = const_cast<BYTE*>(static_cast<const BYTE*>(data));
    ExchangeBlob(name, &bytes, &length);
}

// Decodes into the caller's buffer, which limits the read to `length` bytes; returns the decoded
// count, or 0 on failure.
DWORD CTKPropExchange::Read(LPCWSTR name, void* buffer, DWORD length)
{
    BYTE* bytes = static_cast<BYTE*>(buffer);
    DWORD n = length;
    return ExchangeBlob(name, &bytes, &n) ? n : 0;
}

BOOL CTKPropExchange::OnBeforeExchange()
{
    m_bInitialized = TRUE;
    return TRUE;
}

CTKPropExchangeEnumerator* CTKPropExchange::GetEnumerator(LPCWSTR sectionName)
{
    // The caller owns the returned enumerator.
    return new CTKPropExchangeEnumerator(this, sectionName);
}

void CTKPropExchange::ExchangeSchema()
{
    long schema = static_cast<long>(m_dwSchema);
    const long def = 32;
    // A missing schema reads as 32.
    ExchangeProp(L"Schema", TKProp_Long, &schema, &def);
    m_dwSchema = static_cast<DWORD>(schema);
}

CTKPropExchangeEnumerator::CTKPropExchangeEnumerator(CTKPropExchange* container, LPCWSTR sectionName)
    : m_pContainer(container), m_strSectionName(sectionName), m_nCount(0), m_nIndex(0)
{
}

// Starts an enumeration. When saving, `count` is recorded; when loading, the stored count is read,
// and in the compact form a missing count reads as 0. The non-null position 1 only signals that
// entries remain, and null means there are none.
POSITION CTKPropExchangeEnumerator::GetPosition(DWORD count, BOOL compactCount)
{
    m_nIndex = 0;
    if (m_pContainer->IsStoring()) m_nCount = count;
    if (compactCount) {
        if (m_pContainer->IsStoring()) m_pContainer->WriteCount(m_nCount);
        else m_nCount = m_pContainer->ReadCount();
    } else {
        long n = static_cast<long>(m_nCount);
        m_pContainer->ExchangeProp(L"Count", TKProp_Long, &n);
        m_nCount = static_cast<DWORD>(n);
    }
    return m_nCount ? reinterpret_cast<POSITION>(1) : nullptr;
}

CTKPropExchange* CTKPropExchangeEnumerator::GetNext(POSITION& pos)
{
    CString name;
    // Section names are the base name followed by the index, such as "Item0" and "Item1"; pos
    // turns null after the last index.
    name.Format(L"%s%i", m_strSectionName.GetString(), static_cast<int>(m_nIndex));
    ++m_nIndex;
    if (m_nIndex >= m_nCount) pos = nullptr;
    // Returns whatever GetSection gives: null in the base store, and a new object that the caller
    // owns in the archive store.
    return m_pContainer->GetSection(name);
}

CTKPropExchangeArchive::CTKPropExchangeArchive(CArchive* archive) : m_pArchive(archive)
{
    // The direction follows the archive.
    m_bLoading = archive->IsLoading();
}

// Names and defaults are ignored, and values go through the archive in call order, so a load must
// request the same types in the same order as the save.
BOOL CTKPropExchangeArchive::ExchangeProp(LPCWSTR, int type, void* value, const void*)
{
    CArchive& ar = *m_pArchive;
    try {
        switch (type) {
            case TKProp_Short:
                // Shorts travel as 16-bit words.
                if (m_bLoading) ar >> *static_cast<WORD*>(value);
                else ar << *static_cast<WORD*>(value);
                break;
            case TKProp_Long:
            case TKProp_Bool:
                // Long and BOOL both travel as 32-bit words.
                if (m_bLoading) ar >> *static_cast<DWORD*>(value);
                else ar << *static_cast<DWORD*>(value);
                break;
            case TKProp_Float:
                if (m_bLoading) ar >> *static_cast<float*>(value);
                else ar << *static_cast<float*>(value);
                break;
            case TKProp_Double:
                // A double keeps its 64 bits (as a float it would lose them).
                if (m_bLoading) ar >> *static_cast<double*>(value);
                else ar << *static_cast<double*>(value);
                break;
            case TKProp_Currency: {
                CY* cy = static_cast<CY*>(value);
                if (m_bLoading) {
                    DWORD lo, hi;
                    // Currency travels as two 32-bit words, low half first.
                    ar >> lo >> hi;
                    cy->Lo = lo;
                    cy->Hi = static_cast<LONG>(hi);
                } else {
                    ar << static_cast<DWORD>(cy->Lo) << static_cast<DWORD>(cy->Hi);
                }
                break;
            }
            case TKProp_DateTime:
                if (m_bLoading) ar >> *static_cast<COleDateTime*>(value);
                else ar << *static_cast<COleDateTime*>(value);
                break;
            case TKProp_Variant:
                if (m_bLoading) ar >> *static_cast<COleVariant*>(value);
                else ar << *static_cast<COleVariant*>(value);
                break;
            case TKProp_Byte:
                if (m_bLoading) ar >> *static_cast<BYTE*>(value);
                else ar << *static_cast<BYTE*>(value);
                break;
            case TKProp_String:
                if (m_bLoading) ar >> *static_cast<CString*>(value);
                else ar << *static_cast<CString*>(value);
                break;
            case TKProp_Rect:
            case TKProp_Size: {
                // Rects and sizes are copied as raw bytes. The buffer is sized for RECT, the
                // larger of the two, and a short read fails the load.
                UINT n = static_cast<UINT>(GetPropSize(type));
                if (m_bLoading) {
                    BYTE buf[sizeof(RECT)];
                    if (ar.Read(buf, n) != n) {
                        SetFailed();
                        return FALSE;
                    }
                    memcpy(value, buf, n);
                } else {
                    ar.Write(value, n);
                }
                break;
            }
            default: break;  // other types are not kept by this store
        }
    } catch (CException* e) {
        // A short or broken stream, a variant type the archive cannot
        // hold, no memory: the value is not exchanged.
        e->Delete();
        // Every failure becomes FALSE, and a failed load also marks the exchange as failed.
        if (m_bLoading) SetFailed();
        return FALSE;
    } catch (const std::bad_alloc&) {
        if (m_bLoading) SetFailed();
        return FALSE;
    }
    return TRUE;
}

// A blob is a count followed by the raw bytes; the name is ignored.
BOOL CTKPropExchangeArchive::ExchangeBlob(LPCWSTR, BYTE** data, DWORD* length)
{
    CArchive& ar = *m_pArchive;
    BYTE* allocated = nullptr;
    try {
        if (!m_bLoading) {
            ar.WriteCount(*length);
            ar.Write(*data, *length);
            return TRUE;
        }
        DWORD n = static_cast<DWORD>(ar.ReadCount());
        ar.CheckAvailable(n);
        if (!*data) {
            // A zero count still allocates one byte so that the result is not null; the caller
            // frees it with free.
            allocated = static_cast<BYTE*>(malloc(n ? n : 1));
            if (!allocated) return FALSE;
        } else if (*length < n) {
            return FALSE;
        }
        BYTE* target = allocated ? allocated : *data;
        // A short read frees only the buffer allocated here and leaves *data untouched.
        if (ar.Read(target, n) != n) {
            free(allocated);
            SetFailed();
            return FALSE;
        }
        if (allocated) *data = allocated;
        *length = n;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    // After an exception, only the buffer allocated here is freed.
    free(allocated);
    if (m_bLoading) SetFailed();
    return FALSE;
}

// Classes go through the archive's own class records. The name and default are ignored, and a null
// class on save fails.
BOOL CTKPropExchangeArchive::ExchangeRuntimeClass(LPCWSTR, CRuntimeClass** cls, CRuntimeClass*)
{
    try {
        if (!m_bLoading) {
            if (!*cls) return FALSE;
            m_pArchive->WriteClass(*cls);
            return TRUE;
        }
        CRuntimeClass* read = m_pArchive->ReadClass();
        if (!read) return FALSE;
        *cls = read;
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    if (m_bLoading) SetFailed();
    return FALSE;
}

// After the base step creates or names the object, the object is registered in the archive's
// object map so that later references in the stream can resolve to it.
BOOL CTKPropExchangeArchive::ExchangeObjectInstance(CObject** object, CRuntimeClass* expectedClass)
{
    CObject* before = *object;
    if (!CTKPropExchange::ExchangeObjectInstance(object, expectedClass)) return FALSE;
    try {
        m_pArchive->MapObject(*object);
        return TRUE;
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    // A loaded object that could not be registered is not handed out.
    if (m_bLoading && *object != before) {
        delete *object;
        *object = before;
    }
    return FALSE;
}

// Every section of this store shares the one archive it was constructed with, so ReleaseArchive
// leaves it open.
CArchive* CTKPropExchangeArchive::GetArchive(LPCWSTR)
{
    return m_pArchive;
}

void CTKPropExchangeArchive::ReleaseArchive(LPCWSTR, CArchive*) {}

CTKPropExchange* CTKPropExchangeArchive::GetSection(LPCWSTR)
{
    // Each call makes a new section on the same archive, which the caller must delete; the section
    // inherits the parent's settings.
    CTKPropExchangeArchive* section = new CTKPropExchangeArchive(m_pArchive);
    section->InitSection(this);
    return section;
}

void CTKPropExchangeArchive::Write(LPCWSTR, const void* data, DWORD length)
{
    // Writes raw bytes without a length, so Read must ask for the same length.
    m_pArchive->Write(data, length);
}

DWORD CTKPropExchangeArchive::Read(LPCWSTR, void* buffer, DWORD length)
{
    try {
        // Returns the number of bytes actually read; an archive exception reads as 0.
        return m_pArchive->Read(buffer, length);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
}

// Saving writes the marker and then the schema; loading peeks at two words from the file
// underneath the archive.
void CTKPropExchangeArchive::ExchangeSchema()
{
    const DWORD marker = 0x0FF0ADBF;
    CArchive& ar = *m_pArchive;
    if (!m_bLoading) {
        ar << marker << m_dwSchema;
        return;
    }
    // Look at the next word; without the marker the stream stays as it was.
    CFile* file = ar.GetFile();
    DWORD word = 0;
    ULONGLONG at = file ? file->GetPosition() : 0;
    if (file && file->Read(&word, sizeof word) == sizeof word && word == marker &&
        file->Read(&word, sizeof word) == sizeof word) {
        m_dwSchema = word;
        return;
    }
    // Without the marker, the stream is rewound and schema 17 is assumed.
    if (file) file->Seek(static_cast<LONGLONG>(at), CFile::begin);
    m_dwSchema = 17;
}

// Each helper forwards to the virtual exchange and returns FALSE when px is null.
BOOL ExchangeLong(CTKPropExchange* px, LPCWSTR name, long& value)
{
    return px ? px->ExchangeProp(name, TKProp_Long, &value, nullptr) : FALSE;
}

BOOL ExchangeLongDefault(CTKPropExchange* px, LPCWSTR name, long& value, long defaultValue)
{
    return px ? px->ExchangeProp(name, TKProp_Long, &value, &defaultValue) : FALSE;
}

BOOL ExchangeBoolDefault(CTKPropExchange* px, LPCWSTR name, BOOL& value, BOOL defaultValue)
{
    return px ? px->ExchangeProp(name, TKProp_Bool, &value, &defaultValue) : FALSE;
}

BOOL ExchangeString(CTKPropExchange* px, LPCWSTR name, CString& value)
{
    return px ? px->ExchangeProp(name, TKProp_String, &value, nullptr) : FALSE;
}

BOOL ExchangeStringDefault(CTKPropExchange* px, LPCWSTR name, CString& value, LPCWSTR defaultValue)
{
    CString def(defaultValue);
    return px ? px->ExchangeProp(name, TKProp_String, &value, &def) : FALSE;
}

BOOL ExchangeBstrDefault(CTKPropExchange* px, LPCWSTR name, BSTR& value, LPCWSTR defaultValue)
{
    if (!px) return FALSE;
    // The default is a temporary BSTR that is freed after the call; a null default counts as
    // empty.
    BSTR def = ::SysAllocString(defaultValue ? defaultValue : L"");
    BOOL ok = px->ExchangeProp(name, TKProp_Bstr, &value, &def);
    ::SysFreeString(def);
    return ok;
}

BOOL ExchangeSizeDefault(CTKPropExchange* px, LPCWSTR name, CSize& value, CSize defaultValue)
{
    // CSize and CRect are passed as their SIZE and RECT bases, which match the raw sizes used by
    // GetPropSize.
    return px ? px->ExchangeProp(name, TKProp_Size, static_cast<SIZE*>(&value), static_cast<SIZE*>(&defaultValue))
              : FALSE;
}

BOOL ExchangeRectDefault(CTKPropExchange* px, LPCWSTR name, CRect& value, CRect defaultValue)
{
    return px ? px->ExchangeProp(name, TKProp_Rect, static_cast<RECT*>(&value), static_cast<RECT*>(&defaultValue))
              : FALSE;
}

BOOL ExchangeRuntimeClass(CTKPropExchange* px, LPCWSTR name, CRuntimeClass*& cls, CRuntimeClass* defaultClass)
{
    return px ? px->ExchangeRuntimeClass(name, &cls, defaultClass) : FALSE;
}

BOOL ExchangeBlob(CTKPropExchange* px, LPCWSTR name, BYTE*& data, DWORD& length)
{
    return px ? px->ExchangeBlob(name, &data, &length) : FALSE;
}

// Runs the object's Serialize against the store's archive: a blob-backed one in the base store, or
// the shared archive in the archive store. Exceptions become FALSE. The archive is always
// released, which in the base store encodes the saved bytes under `name`.
BOOL ExchangeSerializable(CTKPropExchange* px, LPCWSTR name, CObject* object)
{
    if (!px || !object) return FALSE;
    CArchive* ar = px->GetArchive(name);
    if (!ar) return FALSE;
    BOOL ok = TRUE;
    try {
        object->Serialize(*ar);
    } catch (CException* e) {
        // OLE and archive errors, and any other the object's data raised.
        e->Delete();
        ok = FALSE;
    } catch (const std::bad_alloc&) {
        ok = FALSE;
    }
    px->ReleaseArchive(name, ar);
    return ok;
}
