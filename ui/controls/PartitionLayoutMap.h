// The partition layout map: a titled, scrollable panel with the device at
// the left and, to its right, one lane per row of partition tiles, each
// placed and sized by its first and end sector on the device. Overlapping
// partitions go to separate lanes. A click on a tile selects it and tells
// the frame's owner (WM_USER+2211, wParam the item, lParam the block's id).
//
// CPartitionLayoutFrame is the outer window (title, device description),
// CDiskBlock the child that paints and scrolls, CPartitionLayoutView the
// lane layout.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/mfc/Afx.h"

namespace Gdiplus {
class Bitmap;
}

// A found partition as the full-scan partition page and its layout map
// show it.
struct FoundPartitionRow {
    wchar_t name[260];
    int32_t kind;
    uint64_t start;
    uint64_t end;
    double score;
    int32_t value;
};

const UINT WM_PARTITION_LAYOUT_SELECTED = WM_USER + 2211;

class CDiskBlock;

struct PartitionLayoutItem {
    FoundPartitionRow row;  // first: the notification's wParam points here
    CRect tile;
    HICON icon;
    CDiskBlock* block;
    // Start, end, kind and score all equal.
    bool Matches(const FoundPartitionRow& entry) const;
    // The tile in a lane of that rectangle over `total` sectors. A tile
    // always stays inside its lane, also for a total of 0 or an entry that
    // ends past the total.
    void Place(const CRect& lane, uint64_t total);
};

struct PartitionLayoutRow {
    CRect rect;
    std::vector<PartitionLayoutItem*> items;
    uint64_t total;
    HICON icon;
    CDiskBlock* block;
    ~PartitionLayoutRow();
    bool Accepts(const FoundPartitionRow& entry) const;
};

class CPartitionLayoutView {
public:
    enum { LaneHeight = 73 };

    explicit CPartitionLayoutView(CDiskBlock* block);
    virtual ~CPartitionLayoutView();
    virtual void Paint(CDC* dc);
    virtual void UpdateScrollBar();

    void AddPartition(const FoundPartitionRow& entry);
    void RemovePartition(const FoundPartitionRow& entry);
    PartitionLayoutItem* FindPartition(const FoundPartitionRow& entry) const;
    void RemoveAllBlocks();
    void Relayout();
    // The item whose tile holds the point (content coordinates), or null.
    PartitionLayoutItem* HitTest(CPoint point) const;

    void SetTotal(uint64_t sectors) { m_total = sectors; }
    uint64_t GetTotal() const { return m_total; }
    const std::vector<PartitionLayoutRow*>& GetLanes() const { return m_lanes; }

    CRect m_laneArea;  // bottom = top + the height of all lanes

private:
    void DrawTile(CDC* dc, const PartitionLayoutItem& item, bool selected);

    CDiskBlock* m_block;
    uint64_t m_total;
    std::vector<PartitionLayoutRow*> m_lanes;
    HICON m_icon;
};

class CPartitionLayoutFrame;

class CDiskBlock : public CWnd {
public:
    enum { MarginLeft = 4, MarginTop = 25, MarginRight = 4, MarginBottom = 4, LaneAreaOffset = 90 };

    CDiskBlock();
    ~CDiskBlock() override;

    CPartitionLayoutView& GetView() { return m_view; }
    PartitionLayoutItem* GetSelected() const { return m_selected; }
    void SetSelected(PartitionLayoutItem* item) { m_selected = item; }
    // The client rectangle less the margins, as high as the lanes.
    CRect ContentRect();
    int GetScrollPosition() const { return m_scrollPos; }
    CFont& GetFont() { return m_font; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    DECLARE_MESSAGE_MAP()

    void ScrollTo(int position);

    friend class CPartitionLayoutView;
    CPartitionLayoutFrame* m_owner;
    CPartitionLayoutView m_view;
    PartitionLayoutItem* m_selected;
    Gdiplus::Bitmap* m_diskPicture;
    CFont m_font;
    int m_scrollPos;
    int m_scrollMax;
    bool m_scrollShown;
};

class CPartitionLayoutFrame : public CWnd {
    DECLARE_DYNCREATE(CPartitionLayoutFrame)
public:
    CPartitionLayoutFrame();
    ~CPartitionLayoutFrame() override;

    // Kind 0 or 1: a disk, 2: a partition; other kinds keep the title.
    void SetTitle(int kind, LPCWSTR name);
    const CString& GetTitle() const { return m_title; }
    // The device's sector count: the scale of the lanes made afterwards.
    void SetDeviceSize(uint64_t sectors);
    // What the block shows at the left: kind 0 a disk (number), 2 a
    // partition (drive letter), and the size.
    void SetDevice(int kind, int number, uint64_t sectors);

    CDiskBlock& GetBlock() { return m_block; }
    CPartitionLayoutView& GetView() { return m_block.GetView(); }
    CFont& GetFont() { return m_font; }

    int m_deviceKind;
    int m_deviceNumber;
    uint64_t m_deviceSectors;

protected:
    afx_msg int OnCreate(LPCREATESTRUCTW cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    CString m_title;
    CFont m_font;
    CDiskBlock m_block;
};
