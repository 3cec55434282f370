// Property exchange: loading and storing named, typed settings with the same
// code in both directions, in two stores: an archive stream
// (CTKPropExchangeArchive) and an XML document (CTKPropExchangeXMLNode).
//
// Each call names a property, gives its type (TKPropType), a pointer to the
// value and an optional default; a loading exchange reads into the value, a
// storing one writes it out. Sections nest (one XML element each) and
// enumerators walk repeated sections. The language documents of the
// resource manager are read through the XML store.
#pragma once
#include "platform/mfc/Afx.h"
#include "toolkit/resources/XMLNode.h"

#include <memory>
#include <vector>

// Property types and the values they point at.
enum TKPropType : int {
    TKProp_Short = 2,       // 16-bit integer
    TKProp_Long = 3,        // 32-bit integer
    TKProp_Float = 4,       // float
    TKProp_Double = 5,      // double
    TKProp_Currency = 6,    // CY (64-bit)
    TKProp_DateTime = 7,    // COleDateTime
    TKProp_Bstr = 8,        // BSTR
    TKProp_Bool = 11,       // BOOL
    TKProp_Variant = 12,    // COleVariant
    TKProp_Byte = 17,       // unsigned 8-bit integer
    TKProp_String = 30,     // CString
    TKProp_Rect = 100,      // RECT (four 32-bit integers)
    TKProp_Size = 101,      // SIZE (two 32-bit integers)
};

class CTKPropExchangeEnumerator;
class CTKCommandBarManager;

// Shared by every section of one save or load of command bars.
struct TKPROPEXCHANGEOPTIONS {
    CTKCommandBarManager* manager = nullptr;  // the bars' manager
    BOOL saveOriginalControls = FALSE;        // original control sets are written too
};

class CTKPropExchange : public CCmdTarget {
    DECLARE_DYNCREATE(CTKPropExchange)
public:
    CTKPropExchange();

    BOOL IsLoading() const { return m_bLoading; }
    BOOL IsStoring() const { return !m_bLoading; }
    DWORD GetSchema() const { return m_dwSchema; }
    void UseDefaultOnLoad(BOOL use) { m_bUseDefaultOnLoad = use; }
    void UseDefaultOnSave(BOOL use) { m_bUseDefaultOnSave = use; }
    // A section made from `parent` takes over its schema, settings, options
    // and failure state.
    void InitSection(CTKPropExchange* parent);
    TKPROPEXCHANGEOPTIONS* GetOptions() const { return m_pOptions; }
    void SetOptions(TKPROPEXCHANGEOPTIONS* options) { m_pOptions = options; }
    // A read of the loaded data failed (a short or broken stream); kept by
    // the exchange its sections were made from, which outlives them.
    BOOL HasFailed() const { return m_pRoot->m_bFailed; }
    void SetFailed() { m_pRoot->m_bFailed = TRUE; }

    // TRUE when the value was read (or the default taken) or written.
    virtual BOOL ExchangeProp(LPCWSTR name, int type, void* value, const void* defaultValue = nullptr);
    // Bytes as text in the text stores; *data may be null when loading (a
    // buffer is then allocated with malloc and handed out).
    virtual BOOL ExchangeBlob(LPCWSTR name, BYTE** data, DWORD* length);
    virtual BOOL ExchangeRuntimeClass(LPCWSTR name, CRuntimeClass** cls, CRuntimeClass* defaultClass);
    virtual BOOL ExchangeObjectInstance(CObject** object, CRuntimeClass* expectedClass);
    virtual CArchive* GetArchive(LPCWSTR name);
    virtual void ReleaseArchive(LPCWSTR name, CArchive* archive);
    // A section of this exchange; the caller releases it (InternalRelease).
    virtual CTKPropExchange* GetSection(LPCWSTR name);
    virtual void EmptySection();
    virtual void WriteCount(DWORD count);
    virtual DWORD ReadCount();
    virtual void Write(LPCWSTR name, const void* data, DWORD length);
    virtual DWORD Read(LPCWSTR name, void* buffer, DWORD length);
    virtual BOOL IsTextFormat() const { return TRUE; }
    virtual BOOL IsBinaryFormat() const { return FALSE; }
    virtual BOOL OnBeforeExchange();
    // The caller deletes the enumerator.
    virtual CTKPropExchangeEnumerator* GetEnumerator(LPCWSTR sectionName);
    virtual void ExchangeSchema();

    // Value helpers shared by the stores.
    static void CopyPropValue(int type, void* target, const void* source);
    static BOOL IsSamePropValue(int type, const void* a, const void* b);
    static size_t GetPropSize(int type);

protected:
    BOOL m_bLoading;
    DWORD m_dwSchema;
    BOOL m_bChildSection;
    BOOL m_bEmptySection;
    BOOL m_bInitialized;
    BOOL m_bUseDefaultOnLoad;
    BOOL m_bUseDefaultOnSave;
    TKPROPEXCHANGEOPTIONS* m_pOptions;
    CTKPropExchange* m_pRoot;
    BOOL m_bFailed;
};

// Releases a section (GetSection, an enumerator's GetNext) when it goes.
struct TKPropExchangeSectionRelease {
    void operator()(CTKPropExchange* px) const
    {
        if (px) px->InternalRelease();
    }
};
typedef std::unique_ptr<CTKPropExchange, TKPropExchangeSectionRelease> TKPropExchangeSectionPtr;

// Walks repeated sections "<name>0", "<name>1", ... counted by the property
// "Count" of the container.
class CTKPropExchangeEnumerator {
public:
    CTKPropExchangeEnumerator(CTKPropExchange* container, LPCWSTR sectionName);
    virtual ~CTKPropExchangeEnumerator() {}

    // Exchanges the count (the caller's when storing); non-zero when there
    // is a first section.
    virtual POSITION GetPosition(DWORD count = 0, BOOL compactCount = FALSE);
    // The section at the position; the position becomes 0 after the last.
    // The caller releases the section.
    virtual CTKPropExchange* GetNext(POSITION& pos);
    virtual DWORD GetCount() const { return m_nCount; }

protected:
    CTKPropExchange* m_pContainer;
    CString m_strSectionName;
    DWORD m_nCount;
    DWORD m_nIndex;
};

// The archive store: names are ignored, values follow one another raw.
class CTKPropExchangeArchive : public CTKPropExchange {
public:
    explicit CTKPropExchangeArchive(CArchive* archive);

    BOOL ExchangeProp(LPCWSTR name, int type, void* value, const void* defaultValue = nullptr) override;
    BOOL ExchangeBlob(LPCWSTR name, BYTE** data, DWORD* length) override;
    BOOL ExchangeRuntimeClass(LPCWSTR name, CRuntimeClass** cls, CRuntimeClass* defaultClass) override;
    BOOL ExchangeObjectInstance(CObject** object, CRuntimeClass* expectedClass) override;
    CArchive* GetArchive(LPCWSTR name) override;
    void ReleaseArchive(LPCWSTR name, CArchive* archive) override;
    CTKPropExchange* GetSection(LPCWSTR name) override;
    void Write(LPCWSTR name, const void* data, DWORD length) override;
    DWORD Read(LPCWSTR name, void* buffer, DWORD length) override;
    BOOL IsTextFormat() const override { return FALSE; }
    BOOL IsBinaryFormat() const override { return TRUE; }
    // The marker 0x0FF0ADBF and the schema; loading without the marker
    // leaves the stream as it was and takes schema 17.
    void ExchangeSchema() override;

protected:
    CArchive* m_pArchive;
};

// The XML store: a section is an element; in compact mode a value is an
// attribute of the section's element, otherwise the text of a child element
// of the value's name.
class CTKPropExchangeXMLNode : public CTKPropExchange {
public:
    CTKPropExchangeXMLNode(BOOL loading, const CTKXMLNode& parent, LPCWSTR sectionName);

    BOOL CreateDocument();
    // Loads the document from NUL-terminated bytes in the encoding their
    // XML declaration names; the exchange starts afresh on it.
    BOOL LoadFromString(const char* text);
    BOOL LoadFromString(const char* bytes, size_t length);
    // The bytes of a resource (for instance of type "TEXT"); FALSE when it is
    // missing or empty.
    BOOL LoadFromResource(HMODULE module, LPCWSTR name, LPCWSTR type);
    BOOL IsSectionExists(LPCWSTR path);
    void SetCompactMode(BOOL compact) { m_bCompactMode = compact; }
    BOOL IsCompactMode() const { return m_bCompactMode; }
    // The document as UTF-8 text (for the storing direction).
    CStringA SaveToString();

    BOOL ExchangeProp(LPCWSTR name, int type, void* value, const void* defaultValue = nullptr) override;
    CTKPropExchange* GetSection(LPCWSTR name) override;
    void EmptySection() override;
    BOOL OnBeforeExchange() override;
    CTKPropExchangeEnumerator* GetEnumerator(LPCWSTR sectionName) override;

    const CTKXMLNode& GetSectionNode() const { return m_sectionNode; }

    class CXMLEnumerator : public CTKPropExchangeEnumerator {
    public:
        CXMLEnumerator(CTKPropExchangeXMLNode* container, LPCWSTR sectionName);
        POSITION GetPosition(DWORD count = 0, BOOL compactCount = FALSE) override;
        CTKPropExchange* GetNext(POSITION& pos) override;
        DWORD GetCount() const override { return static_cast<DWORD>(m_nodes.size()); }

    protected:
        CTKPropExchangeXMLNode* m_pXMLContainer;
        std::vector<CTKXMLNode> m_nodes;
        size_t m_current = 0;
        DWORD m_storeCount = 0;
    };

    // The walk of "<name>0", "<name>1", ... below the "Count" of a loaded
    // section: only the sections the document holds, in the order of their
    // indices (so never more than the section has child elements).
    class CIndexedEnumerator : public CTKPropExchangeEnumerator {
    public:
        CIndexedEnumerator(CTKPropExchangeXMLNode* container, LPCWSTR sectionName);
        POSITION GetPosition(DWORD count = 0, BOOL compactCount = FALSE) override;
        CTKPropExchange* GetNext(POSITION& pos) override;

    protected:
        CTKPropExchangeXMLNode* m_pXMLContainer;
        std::vector<CTKXMLNode> m_nodes;  // in the order of their indices
    };

protected:
    // The section element under the parent: the first of that name, or
    // (when storing) a new one.
    CTKXMLNode GetSectionNode(const CTKXMLNode& parent, const CString& name);
    CTKXMLNode GetValueNode(LPCWSTR name, BOOL create);
    BOOL ReadValueText(const CTKXMLNode& node, LPCWSTR name, CString& text);
    BOOL WriteValueText(LPCWSTR name, const CString& text);
    // An exchange of this direction on an existing node.
    CTKPropExchangeXMLNode* NewSectionOn(const CTKXMLNode& node);

    CTKXMLNode m_document;
    CTKXMLNode m_parentNode;
    CTKXMLNode m_sectionNode;
    CString m_strSectionName;
    CString m_strEncoding;
    BOOL m_bCompactMode;
};

// Whether the XML reader is available (always: the documents are parsed by
// the program itself).
BOOL IsXMLDOMAvailable();

// Typed shortcuts; FALSE for a null exchange.
BOOL ExchangeLong(CTKPropExchange* px, LPCWSTR name, long& value);
BOOL ExchangeLongDefault(CTKPropExchange* px, LPCWSTR name, long& value, long defaultValue);
BOOL ExchangeBoolDefault(CTKPropExchange* px, LPCWSTR name, BOOL& value, BOOL defaultValue);
BOOL ExchangeString(CTKPropExchange* px, LPCWSTR name, CString& value);
BOOL ExchangeStringDefault(CTKPropExchange* px, LPCWSTR name, CString& value, LPCWSTR defaultValue);
BOOL ExchangeBstrDefault(CTKPropExchange* px, LPCWSTR name, BSTR& value, LPCWSTR defaultValue);
BOOL ExchangeSizeDefault(CTKPropExchange* px, LPCWSTR name, CSize& value, CSize defaultValue);
BOOL ExchangeRectDefault(CTKPropExchange* px, LPCWSTR name, CRect& value, CRect defaultValue);
BOOL ExchangeRuntimeClass(CTKPropExchange* px, LPCWSTR name, CRuntimeClass*& cls, CRuntimeClass* defaultClass);
BOOL ExchangeBlob(CTKPropExchange* px, LPCWSTR name, BYTE*& data, DWORD& length);
// Lets the object serialise itself through the archive of the name.
BOOL ExchangeSerializable(CTKPropExchange* px, LPCWSTR name, CObject* object);

// Loads an object stored with its class: made only when the stored class
// derives from `expectedClass` (otherwise nothing is made and the archive
// exception bad class is thrown), then read by `load`. When `load` throws,
// the object is released and the exception passes on.
template <class T, class Load>
T* LoadObjectInstance(CTKPropExchange* px, CRuntimeClass* expectedClass, Load load)
{
    CObject* object = nullptr;
    if (!px->ExchangeObjectInstance(&object, expectedClass) || !object)
        AfxThrowArchiveException(CArchiveException::badClass);
    T* loaded = static_cast<T*>(object);
    try {
        load(loaded);
    } catch (...) {
        loaded->InternalRelease();
        throw;
    }
    return loaded;
}
