// The found-file tree that every reader hands over: plain nodes for folders
// and files, and file-system nodes that root a partition's tree (or the tree
// of carved files), carry its cluster geometry, count what lies below them
// and keep the check marks of a whole tree consistent.
//
// Nodes free nothing: whoever holds a tree frees it with FreeFileTree.
// Trees are acyclic; every walk here is iterative, so deep trees are safe.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/model/FsKinds.h"

class IFileProperties;

class CFileNode {
public:
    CFileNode() = default;
    // Clears the links; frees neither the properties nor the children.
    virtual ~CFileNode();
    CFileNode(const CFileNode&) = delete;
    CFileNode& operator=(const CFileNode&) = delete;

    virtual bool IsFileSystemNode() const { return false; }
    // The partition start and sectors per cluster of the nearest file-system
    // node above this one; 0, 0 and result 0 when there is none.
    virtual int GetFsInfo(uint64_t& partitionStart, int32_t& sectorsPerCluster) const;
    // The file-system kind code of the nearest file-system node, this one
    // included; 7 (nothing recognised) when there is none.
    virtual int32_t GetFsKind() const;

    CFileNode* GetParent() const { return parent; }
    CFileNode* GetFirstChild() const { return firstChild; }
    CFileNode* GetNextSibling() const { return nextSibling; }
    CFileNode* GetLastChild() const { return lastChild; }
    IFileProperties* GetProperties() const { return properties; }
    // Stores the pointer; the properties then live and die with the tree.
    void SetProperties(IFileProperties* p) { properties = p; }
    void* GetSourceRecord() const { return sourceRecord; }
    void SetSourceRecord(void* record) { sourceRecord = record; }

    // Links the child in front of the others (children added this way come
    // out in reverse order); returns it.
    CFileNode* AddChild(CFileNode* child);
    // Links the child after the last one linked; returns it.
    CFileNode* AppendChild(CFileNode* child);
    // Unlinks a child (its own children stay with it); 0 when it is not a
    // child of this node.
    int RemoveChild(CFileNode* child);

    // True when the properties mark a folder (attribute 0x10).
    bool IsFolder() const;

    // The links, public for the code that walks and relinks trees.
    CFileNode* parent = nullptr;
    CFileNode* firstChild = nullptr;
    CFileNode* nextSibling = nullptr;
    IFileProperties* properties = nullptr;
    void* sourceRecord = nullptr;  // the building reader's own record; never read here
    CFileNode* lastChild = nullptr;  // the head after AddChild, the tail after AppendChild
};

// Counts of the files (never folders) of a subtree. Checked means check
// state 2; compressed is attribute 0x800, encrypted 0x40.
struct FileNodeStatistics {
    uint32_t files;
    uint32_t checkedFiles;
    uint64_t totalSize;
    uint64_t checkedSize;
    uint32_t compressedFiles;
    uint32_t checkedCompressedFiles;
    uint32_t encryptedFiles;
    uint32_t checkedEncryptedFiles;
};

constexpr size_t kFsBlockSize = 264;

class CFileSystemNode : public CFileNode {
public:
    CFileSystemNode();
    // Frees the display name.
    ~CFileSystemNode() override;

    bool IsFileSystemNode() const override { return true; }
    int GetFsInfo(uint64_t& partitionStart, int32_t& sectorsPerCluster) const override;
    int32_t GetFsKind() const override { return fsKind; }

    virtual void SetFsInfo(uint64_t start, int32_t spc);
    virtual void SetFsKind(int32_t kind);
    // Copy the opaque block of the tree's owner out or in; 0 for a null buffer.
    virtual int GetFsBlock(uint8_t* out) const;
    virtual int SetFsBlock(const uint8_t* in);
    // Changes the check mark of `node`, a node anywhere in this tree (the
    // node called on does not matter). State 0 or 2, or 3 to toggle (a node
    // in state 2 becomes 0, any other 2). With `thisOnly` only the node's own
    // mark changes; otherwise its whole subtree takes the state, and the
    // tri-state marks and statistics of the node and its ancestors follow.
    // 0 for a null node, a node without properties or a state above 3.
    virtual int SetCheckState(CFileNode* node, int32_t thisOnly, uint8_t state);
    // Forwards to the node's properties' SetTag; 0 when there are none.
    virtual int SetNodeTag(CFileNode* node, int32_t value);
    virtual int GetStatistics(FileNodeStatistics& out) const;
    // Recounts the statistics of this node's subtree from the current marks.
    virtual int RecountStatistics();

    // The volume label: a copy of at most 40 characters; null frees it.
    void SetName(const wchar_t* name);
    // Null when no name was set.
    const wchar_t* GetName() const { return displayName; }
    uint32_t GetNameLength() const { return displayNameLength; }

private:
    FileNodeStatistics statistics;
    uint8_t fsBlock[kFsBlockSize];
    uint64_t partitionStart = 0;
    int32_t sectorsPerCluster = 0;
    int32_t fsKind = kFsKindUnknown;
    wchar_t* displayName = nullptr;
    uint32_t displayNameLength = 0;
};

// Recomputes, bottom-up, the tri-state mark of every folder below and
// including `node` that has children. 0 for a null node; 1 otherwise (a
// node that is not a folder is left alone).
int UpdateFolderCheckStates(CFileNode* node);

// Frees a whole tree breadth-first: each node's properties (and with them
// their names and run lists), then the node. A node that still has a parent
// is unlinked from it first.
void FreeFileTree(CFileNode* root);
