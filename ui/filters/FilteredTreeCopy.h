// The filtered copy of a found-file tree: the files a filter accepts, with
// the folders on their paths, moved under a new "Deleted Files" root; and
// the deletion of a whole node tree. Every walk is iterative, so a tree
// thousands of folders deep (a damaged volume) cannot overflow the stack.
#pragma once
#include <vector>

class CFileNode;
class CFileSystemNode;
class IFileFilter;

// Owned by the caller: the root being built and the filter that decides.
struct FilteredCopyContext {
    CFileSystemNode* root = nullptr;
    const IFileFilter* filter = nullptr;
};

// Creates the "Deleted Files" root (a folder of file-system kind 7) and
// stores it in the context; the context's root stays null when out of memory.
void CreateDeletedFilesRoot(FilteredCopyContext& context);

// Moves what the filter accepts below the context's root, which takes the
// source root's names and file-system facts, and destroys the source tree
// (the properties that were not moved are freed). Returns the new root; null
// (the source still destroyed) when the context has no root.
CFileSystemNode* CopyFilteredTree(CFileNode* sourceRoot, FilteredCopyContext& context);

// Moves the accepted files below `source`, and the folders on their paths,
// below `target`; each kept node goes in front of its kept siblings, so the
// copy lists siblings in reverse order. The properties of what is dropped are
// freed; the source nodes stay (without properties) for the caller to delete.
// True when anything was kept below the target.
bool CopyFilteredChildren(FilteredCopyContext& context, CFileNode* source, CFileNode* target);

// The nodes of a subtree, every node after all nodes below it.
void CollectSubtreePostOrder(CFileNode* node, std::vector<CFileNode*>& out);

// Deletes the node and every node below it, children first; properties are
// not freed here (FreeFileTree frees a tree with its properties). A null node
// does nothing.
void DeleteFileTree(CFileNode* node);
