// The shared system data: the face rules of the fonts, decided by which
// faces the system has (answered by the test, since Wine maps Tahoma, Arial
// and Marlett to another face) and by the menu font it reports; the vertical
// and bold variants; the cursors of the toolkit's resources.
#include <gtest/gtest.h>

#include "tests/toolkit/ControlsSupport.h"
#include "toolkit/tabs/AuxData.h"

#include <set>
#include <string>

namespace {

class ProbeAuxData : public CTKAuxData {
public:
    std::set<std::wstring> installed;
    std::wstring menuFace = L"Segoe UI";
    BYTE menuCharset = ANSI_CHARSET;

protected:
    BOOL FontExists(LPCWSTR face) const override { return installed.count(face) != 0; }
    BOOL GetNonClientMetrics(NONCLIENTMETRICSW* metrics) const override
    {
        CTKAuxData::GetNonClientMetrics(metrics);
        wcsncpy(metrics->lfMenuFont.lfFaceName, menuFace.c_str(), LF_FACESIZE - 1);
        metrics->lfMenuFont.lfCharSet = menuCharset;
        return TRUE;
    }
};

std::wstring Face(CFont& font)
{
    LOGFONTW lf = {};
    font.GetLogFont(&lf);
    return lf.lfFaceName;
}

LOGFONTW Log(CFont& font)
{
    LOGFONTW lf = {};
    font.GetLogFont(&lf);
    return lf;
}

TEST(AuxDataTest, FaceRules)
{
    ProbeAuxData data;
    struct Case {
        const wchar_t* face;
        const wchar_t* vertical;
        std::set<std::wstring> installed;
        const wchar_t* menuFace;
        BYTE menuCharset;
        BOOL useTahoma;
        const wchar_t* expectFont;
        const wchar_t* expectVertical;
    } cases[] = {
        // A forced face that is installed, for the status and caption fonts too.
        {L"Verdana", nullptr, {L"Verdana", L"Arial"}, L"Segoe UI", ANSI_CHARSET, FALSE, L"Verdana", L"Arial"},
        // One that is not is ignored.
        {L"No Such Face", nullptr, {L"Arial"}, L"Segoe UI", ANSI_CHARSET, FALSE, L"Segoe UI", L"Arial"},
        // Tahoma on request, for Western menu fonts only.
        {nullptr, nullptr, {L"Tahoma", L"Arial"}, L"Segoe UI", ANSI_CHARSET, TRUE, L"Tahoma", L"Arial"},
        {nullptr, nullptr, {L"Tahoma", L"Arial"}, L"MS UI Gothic", SHIFTJIS_CHARSET, TRUE, L"MS UI Gothic", L"Arial"},
        // A Tahoma menu keeps Tahoma for the vertical fonts.
        {nullptr, nullptr, {L"Tahoma", L"Arial"}, L"Tahoma", ANSI_CHARSET, FALSE, L"Tahoma", L"Tahoma"},
        // Without Arial the vertical fonts keep the menu face.
        {nullptr, nullptr, {}, L"Segoe UI", ANSI_CHARSET, FALSE, L"Segoe UI", L"Segoe UI"},
        // A forced vertical face that is installed.
        {nullptr, L"Courier New", {L"Courier New", L"Arial"}, L"Segoe UI", ANSI_CHARSET, FALSE, L"Segoe UI",
         L"Courier New"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.face ? "face" : "no face") << ", menu " << std::string(c.menuFace, c.menuFace + wcslen(c.menuFace)));
        data.installed = c.installed;
        data.menuFace = c.menuFace;
        data.menuCharset = c.menuCharset;
        data.m_bUseTahoma = c.useTahoma;
        ASSERT_TRUE(data.UpdateSysFonts(c.face, c.vertical));
        EXPECT_EQ(std::wstring(c.expectFont), Face(data.m_font));
        EXPECT_EQ(std::wstring(c.expectFont), Face(data.m_fontBold));
        EXPECT_EQ(std::wstring(c.expectVertical), Face(data.m_fontVert));
        EXPECT_EQ(std::wstring(c.expectVertical), Face(data.m_fontVertBold));
        if (c.face && c.installed.count(c.face)) {
            EXPECT_EQ(std::wstring(c.face), Face(data.m_fontStatus));
            EXPECT_EQ(std::wstring(c.face), Face(data.m_fontSmCaption));
        }
    }
    // The variants of one LOGFONT.
    EXPECT_EQ(FW_BOLD, Log(data.m_fontBold).lfWeight);
    EXPECT_EQ(1, Log(data.m_fontUnderline).lfUnderline);
    EXPECT_EQ(2700, Log(data.m_fontVert).lfEscapement);
    EXPECT_EQ(900, Log(data.m_fontVert).lfOrientation);
    EXPECT_EQ(FW_BOLD, Log(data.m_fontVertBold).lfWeight);
    EXPECT_EQ(FW_BOLD, Log(data.m_fontIconTitleBold).lfWeight);
    LOGFONTW marlett = Log(data.m_fontMarlett);
    EXPECT_STREQ(L"Marlett", marlett.lfFaceName);
    EXPECT_EQ(DEFAULT_CHARSET, marlett.lfCharSet);
    EXPECT_EQ(Log(data.m_fontIconTitle).lfHeight, marlett.lfHeight);
}

TEST(AuxDataTest, SharedRecordWithCursorsAndMetrics)
{
    CTKAuxData& data = GetAuxData();
    EXPECT_EQ(&data, &GetAuxData());
    for (HCURSOR cursor : {data.m_hcurDragCopy, data.m_hcurDragMove, data.m_hcurDragNone, data.m_hcurHand,
                           data.m_hcurSplitH, data.m_hcurSplitV, data.m_hcurMove})
        EXPECT_NE(nullptr, cursor);
    EXPECT_EQ(18, data.m_cxSize);
    EXPECT_EQ(GetSystemMetrics(SM_CYMENU), data.m_cyMenuItem);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), data.m_clrColors[0]);
    EXPECT_EQ(GetSysColor(COLOR_INACTIVECAPTIONTEXT), data.m_clrColors[19]);
    EXPECT_NE(nullptr, data.m_font.m_hObject);
    EXPECT_NE(nullptr, data.m_fontSmCaption.m_hObject);
}

}  // namespace
