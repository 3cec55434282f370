// Helpers of the search tests: small found-file trees made in memory, and
// the locale that the program's start-up sets.
#pragma once
#include "engine/model/FileNode.h"
#include "engine/model/FileProperties.h"

#include <clocale>
#include <cstring>
#include <string>

namespace searchtest {

inline std::string Narrow(const std::wstring& s)
{
    std::string out;
    for (wchar_t c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[16];
            snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

// Case folding beyond ASCII follows the locale, as in the program.
inline void UseUserLocale()
{
#ifdef _WIN32
    // The empty locale name selects the locale of the user's environment.
    _wsetlocale(LC_ALL, L"");
#else
    setlocale(LC_ALL, "");
#endif
}

// Properties that say their name is valid but have none.
class NamelessProperties : public CMyFileProperties {
public:
    // validMask 0xFF marks every field as valid, while GetName still returns nullptr, so NameOf
    // gives an empty string for it.
    NamelessProperties()
    {
        Values v;
        v.validMask = 0xFF;
        SetValues(v);
    }
    const wchar_t* GetName() const override { return nullptr; }
};

// The defaults give an archive file of size 0 with all times 0, every listed field valid and no
// check mark. A test clears bits of validMask to make a field invalid.
struct NodeValues {
    uint64_t size = 0;
    uint16_t attributes = kFileAttrArchive;
    uint64_t modified = 0, created = 0, accessed = 0;
    uint32_t validMask = kValidName | kValidSize | kValidAttributes | kValidState | kValidLastWriteTime |
                         kValidCreationTime | kValidLastAccessTime;
    uint8_t check = 0;
};

inline CFileNode* MakeNode(const std::wstring& name, const NodeValues& values, bool fileSystem = false)
{
    CMyFileProperties::Values v;
    // Names are cut to 259 characters. copy writes no terminator, so nameLength carries the
    // length.
    const size_t n = name.size() < 259 ? name.size() : 259;
    name.copy(v.name, n);
    v.nameLength = static_cast<uint16_t>(n);
    v.size = values.size;
    v.attributes = values.attributes;
    v.lastWriteTime = U64ToFileTime(values.modified);
    v.creationTime = U64ToFileTime(values.created);
    v.lastAccessTime = U64ToFileTime(values.accessed);
    v.checkState = values.check;
    v.validMask = values.validMask;
    // Only roots and folders that ask for it become file-system nodes, the kind that keeps
    // statistics. The node is given its own new properties object.
    CFileNode* node = fileSystem ? new CFileSystemNode : new CFileNode;
    node->SetProperties(new CMyFileProperties(v));
    return node;
}

inline CFileSystemNode* MakeRoot(const std::wstring& name = L"Root")
{
    NodeValues v;
    v.attributes = kFileAttrFolder;
    // The cast is valid because MakeNode was asked for a file-system node.
    return static_cast<CFileSystemNode*>(MakeNode(name, v, true));
}

inline CFileNode* AddFolder(CFileNode* parent, const std::wstring& name, bool fileSystem = false)
{
    NodeValues v;
    v.attributes = kFileAttrFolder;
    // AppendChild hands back the child, so callers can chain additions under it.
    return parent->AppendChild(MakeNode(name, v, fileSystem));
}

inline CFileNode* AddFile(CFileNode* parent, const std::wstring& name, const NodeValues& values = NodeValues())
{
    return parent->AppendChild(MakeNode(name, values));
}

inline CFileNode* AddFile(CFileNode* parent, const std::wstring& name, uint64_t size)
{
    NodeValues v;
    v.size = size;
    return AddFile(parent, name, v);
}

inline std::wstring NameOf(const CFileNode* node)
{
    const IFileProperties* p = node ? node->GetProperties() : nullptr;
    // A null node, null properties or a null name all give an empty string. Otherwise exactly
    // GetNameLength characters are taken, without relying on a terminator.
    return p && p->GetName() ? std::wstring(p->GetName(), p->GetNameLength()) : std::wstring();
}

}  // namespace searchtest
