// The browser's models of found files: FileListModel gives the file list
// its rows (a folder's children, or a set of search results) and
// FileThumbnailModel adapts it for the thumbnail grid (IDRThumbnailModel).
// The nodes stay owned by the found-file tree, which outlives the models.
#pragma once
#include "ui/lists/ListModel.h"

#include <map>
#include <vector>

class CFileNode;
class CFileSystemNode;

// What the file list's model needs of the browser page that made it.
class IFileListPage {
public:
    virtual ~IFileListPage() {}
    // The root of the found-file tree, which keeps the check marks.
    virtual CFileSystemNode* GetRootNode() = 0;
    // After a check mark changed: the check-box tree repaints, the summary
    // of checked files is counted again.
    virtual void OnCheckMarksChanged() = 0;
};

class FileListModel : public IListModel {
public:
    // The folder's children, first child first.
    FileListModel(CFileNode* folder, IFileListPage* page);
    // The given nodes in their order.
    FileListModel(IFileListPage* page, const std::vector<CFileNode*>& nodes);

    CFileNode* GetNode(int row) const;

    int GetRowCount() override { return static_cast<int>(m_rows.size()); }
    // Column 0 the name, column 2 the shell's type name of the extension.
    CString& GetText(CString& out, int row, int column) override;
    // A file's size; a folder's total of the files below it.
    int64_t GetInt64(int row, int column) override;
    // The number of files below a folder; 0 for a file.
    int GetCustomValue(int row, int column) override;
    // Column 3 last write, 5 creation, 6 last access; zero before 1900 or
    // after 3000.
    CTime& GetTime(CTime& out, int row, int column) override;
    int IsFolder(int row) override;
    // A new small shell icon handle (the list destroys it).
    INT_PTR GetIcon(int row) override;
    // none 0, all 1, partial 2.
    int GetCheckState(int row) override;
    // Toggles the node through the root (the state asked for is ignored).
    void SetCheckState(int row, int state) override;
    // Blue for compressed (0x800), green for encrypted (0x40).
    COLORREF GetTextColor(int row, int column) override;

private:
    std::vector<CFileNode*> m_rows;
    IFileListPage* m_pPage;
    std::map<std::wstring, CString> m_typeNames;
};

class IDRThumbnailModel {
public:
    virtual int GetCount() = 0;
    virtual CString& GetCaption(CString& out, int index) = 0;
    virtual int GetCheckState(int) { return 0; }
    virtual int64_t GetSize(int) { return 0; }
    virtual void GetIcon(int, HICON*) {}
    virtual int GetOverlayIndex(int) { return 0; }
    virtual void SetCheckState(int, int) {}
    virtual COLORREF GetTextColor(int) { return 0x505050; }
    virtual CFileNode* GetNode(int) { return nullptr; }
    virtual ~IDRThumbnailModel() {}
};

class FileThumbnailModel : public IDRThumbnailModel {
public:
    explicit FileThumbnailModel(FileListModel* list) : m_pList(list) {}
    int GetCount() override { return m_pList->GetRowCount(); }
    CString& GetCaption(CString& out, int index) override { return m_pList->GetText(out, index, 0); }
    int GetCheckState(int index) override { return m_pList->GetCheckState(index); }
    int64_t GetSize(int index) override { return m_pList->GetInt64(index, 1); }
    void GetIcon(int index, HICON* out) override;
    // Lost folder 0, deleted 1, carved 2, else -1.
    int GetOverlayIndex(int index) override;
    void SetCheckState(int index, int state) override { m_pList->SetCheckState(index, state); }
    COLORREF GetTextColor(int index) override;
    CFileNode* GetNode(int index) override { return m_pList->GetNode(index); }
    FileListModel* GetListModel() const { return m_pList; }

private:
    FileListModel* m_pList;
};
