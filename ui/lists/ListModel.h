// The data source of the owner-drawn list control (CDiskListCtrl): every
// row count, text, number, time, icon, check state and colour the list
// draws or sorts comes from an IListModel, asked afresh at every paint,
// hit test and sort. A column's data type picks the operation that gives
// its cells' values.
#pragma once
#include "platform/mfc/Afx.h"

#include <cstdint>

enum ListColumnType {
    kColumnText = 0,       // GetText, compared as UTF-16 code units
    kColumnByteSize = 1,   // GetInt64, shown by FormatByteSize
    kColumnFsCode = 2,     // GetFileSystemCode, shown by FileSystemCodeName
    kColumnCustom = 3,     // GetCustomValue through the column's ICustomDataType
    kColumnInt = 4,        // GetInt, "%d"
    kColumnTime = 5,       // GetTime, "%Y-%m-%d %H:%M:%S", empty for 0
    kColumnCheckBoxes = 6, // GetText is a template, GetInt its bits; unsorted
};

class IListModel {
public:
    virtual ~IListModel() {}
    virtual int GetRowCount() = 0;
    virtual int IsGroupRow(int /*row*/) { return 0; }
    // Only the first two columns are drawn for such a row.
    virtual int IsCompactRow(int /*row*/) { return 0; }
    // Column -1: a group row's caption.
    virtual CString& GetText(CString& out, int /*row*/, int /*column*/)
    {
        out.Empty();
        return out;
    }
    virtual int64_t GetInt64(int /*row*/, int /*column*/) { return 0; }
    virtual int GetFileSystemCode(int /*row*/, int /*column*/) { return 0; }
    virtual int GetCustomValue(int /*row*/, int /*column*/) { return 0; }
    virtual int GetInt(int /*row*/, int /*column*/) { return -1; }
    virtual CTime& GetTime(CTime& out, int /*row*/, int /*column*/)
    {
        out = CTime();
        return out;
    }
    virtual void SetInt(int /*row*/, int /*column*/, int /*value*/) {}
    virtual int IsFolder(int /*row*/) { return 0; }
    // An index into the list's icon strip (or an icon handle in the list's
    // icon-handle mode); -1 for none.
    virtual INT_PTR GetIcon(int /*row*/) { return -1; }
    // 0 unchecked, 1 checked, 2 partly checked.
    virtual int GetCheckState(int /*row*/) { return -1; }
    // `state` is 1 when the row shows 0, else 0.
    virtual void SetCheckState(int /*row*/, int /*state*/) {}
    // 0x00BBGGRR.
    virtual COLORREF GetTextColor(int /*row*/, int /*column*/) { return 0x1E1E1E; }
};

// Formatter and comparer of a custom (type 3) column.
class ICustomDataType {
public:
    virtual CString& Format(CString& out, int value) = 0;
    // Negative, zero or positive.
    virtual int Compare(int a, int b) = 0;
    virtual ~ICustomDataType() {}
};

// The file browser's "Files Count": nothing for 0, else the number.
class FileCountCustomType : public ICustomDataType {
public:
    CString& Format(CString& out, int value) override;
    // The sign of a - b (never the difference, which can overflow).
    int Compare(int a, int b) override { return a < b ? -1 : a > b ? 1 : 0; }
    static FileCountCustomType& Instance();
};
