// Document carving: compound files, early word-processor files, mail
// folders and stores, help files, cabinets, PDF, notebooks, RTF, HTML,
// databases and drawings, on small made-up files.
#include <gtest/gtest.h>

#include <array>

#include "engine/scan/RawSectorWindow.h"
#include "engine/scan/analysers/EndMarkerFinder.h"
#include "tests/engine/scan/ScanTestSupport.h"

namespace {

// Type ids used by these tests. Other ids (2, 42, 48, 56, 64) appear as plain numbers in the
// cases.
constexpr int32_t kAi = 4, kCab = 9, kChm = 11, kDbx = 18, kDoc = 20, kDwg = 21, kDxf = 22, kFh11 = 26;
constexpr int32_t kHtm = 30, kMax = 34, kMdb = 36, kOleOther = 38, kOle = 43, kOne = 44, kPdf = 45;
constexpr int32_t kPpt = 47, kPst = 51, kRtf = 55, kVsd = 61, kXls = 66;

class DocumentAnalysers : public ::testing::Test {
protected:
    // Restores the search settings, such as maxFileSize, that a test changes.
    SettingsGuard guard;
};

// A compound file: header, `fatSectors` FAT sectors (the last with
// `lastUsed` entries in use), a directory sector with the names given, and
// DIFAT sectors for the FAT sectors past 109.
struct OleLayout {
    // How many FAT sectors the header and DIFAT chain list.
    uint32_t fatSectors = 1;
    // Entries in use in the last FAT sector. Every earlier FAT sector is full, with 128 entries.
    uint32_t lastUsed = 6;
    // At most four names are written, one per 128-byte entry of the directory sector.
    std::vector<std::string> names = {"Root Entry", "WordDocument", "1Table", "\x05SummaryInformation"};
    // When false, the header names a directory sector far past any test device.
    bool directoryReadable = true;
    uint32_t difatLinkBack = 0;  // non-zero: the first DIFAT sector links to this lower number
};

void PutName(std::vector<uint8_t>& v, size_t at, const std::string& name)
{
    // Each name is written as 16-bit little-endian units with a zero high byte. At 32 characters
    // it fills the 64-byte field, leaving no zero unit after it.
    for (size_t i = 0; i < name.size() && i < 32; ++i) {
        v[at + 2 * i] = uint8_t(name[i]);
        v[at + 2 * i + 1] = 0;
    }
}

std::vector<uint8_t> Ole(const OleLayout& s)
{
    // Sectors: 0 directory, 1 .. fatSectors FAT, then DIFAT sectors.
    const uint32_t difatSectors = s.fatSectors > 109 ? (s.fatSectors - 109 + 126) / 127 : 0;
    const uint32_t firstDifat = 1 + s.fatSectors;
    // Header, directory, FAT and DIFAT sectors, 512 bytes each. Sector n starts at byte 512 * (n +
    // 1) because the header comes first.
    std::vector<uint8_t> v(512 * (2 + s.fatSectors + difatSectors), 0);
    Poke(v, 0, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1});
    auto put32 = [&](size_t at, uint32_t x) {
        std::vector<uint8_t> b;
        PutLE32(b, x);
        Poke(v, at, b);
    };
    // Byte 48 holds the directory's sector number.
    put32(48, s.directoryReadable ? 0 : 0x7FFFFFF0);
    // Byte 68 holds the first DIFAT sector, or 0xFFFFFFFE when there is none.
    put32(68, difatSectors ? firstDifat : 0xFFFFFFFE);
    // The header's 109 FAT slots start at byte 76. FAT sector f lives in file sector 1 + f, and
    // unused slots hold 0xFFFFFFFF.
    for (uint32_t i = 0; i < 109; ++i) put32(76 + 4 * i, i < s.fatSectors ? 1 + i : 0xFFFFFFFF);
    for (uint32_t d = 0; d < difatSectors; ++d) {
        const size_t base = 512 * (1 + firstDifat + d);
        for (uint32_t i = 0; i < 127; ++i) {
            const uint32_t fat = 109 + d * 127 + i;
            put32(base + 4 * i, fat < s.fatSectors ? 1 + fat : 0xFFFFFFFF);
        }
        // The last four bytes of each DIFAT sector link to the next DIFAT sector, or to 0xFFFFFFFE
        // for the last one.
        uint32_t link = d + 1 < difatSectors ? firstDifat + d + 1 : 0xFFFFFFFE;
        if (d == 0 && s.difatLinkBack) link = s.difatLinkBack;
        put32(base + 508, link);
    }
    // FAT sectors: full but the last.
    for (uint32_t f = 0; f < s.fatSectors; ++f) {
        const size_t base = 512 * (2 + f);
        for (uint32_t i = 0; i < 128; ++i)
            put32(base + 4 * i, f + 1 < s.fatSectors || i < s.lastUsed ? 0xFFFFFFFD : 0xFFFFFFFF);
    }
    for (size_t i = 0; i < s.names.size() && i < 4; ++i) PutName(v, 512 + 128 * i, s.names[i]);
    return v;
}

uint64_t OleSize(uint32_t fatSectors, uint32_t lastUsed)
{
    // Used FAT entries times 512, plus the 512-byte header. For (1, 6): 6 * 512 + 512 = 3584.
    return (uint64_t(fatSectors - 1) * 128 + lastUsed) * 512 + 512;
}

TEST_F(DocumentAnalysers, CompoundFileExtentAndTypeFromNames)
{
    struct Case {
        std::vector<std::string> names;
        int32_t type;
        uint64_t extra;
    };
    const Case cases[] = {
        {{"Root Entry", "WordDocument", "1Table"}, kDoc, 0},
        {{"Root Entry", "1Table", "x", "WordDocument"}, kDoc, 0},
        {{"Root Entry", "Workbook"}, kXls, 0},
        {{"Root Entry", "x", "Book"}, kXls, 0},
        {{"Root Entry", "Book", "PowerPoint Document"}, kPpt, 0},  // the later step wins
        {{"Root Entry", "Pictures and more"}, kPpt, 0},
        {{"Root Entry", "Scene"}, kMax, 0},
        {{"Root Entry", "VisioDocument"}, kVsd, 1024},
        {{"Root Entry", "PerfectOffice_MAIN", "PerfectOffice_OBJECTS", "\x05SummaryInformation"}, 56, 0},
        {{"Root Entry", "PerfectOffice_MAIN", "PerfectOffice_OBJECTS", "x"}, 64, 0},
        {{"Root Entry", "Objects", "Quill", "Escher"}, 48, 0},
        {{"Root Entry", "\x01" "CompObj", "   19", "   29"}, 42, 0},
        {{"Root Entry", "PropData", "Forms", "Reports"}, 2, 0},
        {{"Root Entry", "workbook"}, kOleOther, 0},       // names compare exactly
        {{"Root Entry", "WordDocumentX"}, kOleOther, 0},  // whole names
        // A name that fills its 64-byte field without a terminator.
        {{"Root Entry", std::string(32, 'W')}, kOleOther, 0},
    };
    // Only DOC and XLS are selected, yet the names decide every type here, including the ones
    // outside the selection.
    for (const Case& c : cases) {
        OleLayout s;
        s.names = c.names;
        const Carved got = Carve(Ole(s), {kDoc, kXls}, 20);
        EXPECT_EQ(got.type, c.type) << c.names[1];
        // Every layout has one FAT sector with 6 entries in use. The VisioDocument case adds 1024
        // bytes to that.
        EXPECT_EQ(got.size, OleSize(1, 6) + c.extra) << c.names[1];
        EXPECT_EQ(OleSize(1, 6), 3584u);
    }
}

TEST_F(DocumentAnalysers, CompoundFileDifatChainAndBrokenHeaders)
{
    OleLayout s;
    s.fatSectors = 110;  // 109 in the header, 1 in a DIFAT sector
    s.lastUsed = 20;
    // 14200 padding sectors make the device larger than the file, so nothing is cut. The default
    // names make the type DOC.
    Carved got = Carve(Ole(s), {kOle}, 14200);
    EXPECT_EQ(got.type, kDoc);
    EXPECT_EQ(got.size, OleSize(110, 20));

    s.fatSectors = 240;  // two DIFAT sectors
    EXPECT_EQ(Carve(Ole(s), {kOle}, 31000).size, OleSize(240, 20));
    s.difatLinkBack = 5;  // the chain turns back: only the first DIFAT sector counts
    // Linking back to sector 5 ends the chain after the first DIFAT sector. 109 + 127 FAT sectors
    // are counted, all of them full.
    EXPECT_EQ(Carve(Ole(s), {kOle}, 31000).size, OleSize(109 + 127, 128));

    // No FAT sector listed at all: no length to go by.
    std::vector<uint8_t> none = Ole(OleLayout());
    // The header's first FAT slot is overwritten with the unused marker.
    Poke(none, 76, {0xFF, 0xFF, 0xFF, 0xFF});
    got = Carve(none, {kOle});
    ASSERT_TRUE(got.found);
    EXPECT_EQ(got.size, 0u);

    // A directory past the device: kept as "other" while at most 10 MiB.
    OleLayout unreadable;
    unreadable.directoryReadable = false;
    got = Carve(Ole(unreadable), {kOle});
    EXPECT_EQ(got.type, kOleOther);
    EXPECT_EQ(got.size, 3584u);
    // A DIFAT chain that starts past the device's end stops there.
    std::vector<uint8_t> far = Ole(OleLayout());
    // Byte 68 now names sector 0x70000000, so the size comes from the header's FAT slots alone.
    Poke(far, 68, {0x00, 0x00, 0x00, 0x70});
    EXPECT_EQ(Carve(far, {kOle}).size, 3584u);
}

TEST_F(DocumentAnalysers, HeaderLengthsOfSmallFormats)
{
    std::vector<uint8_t> lowDoc = {0xDB, 0xA5, 0x2D, 0x00};
    lowDoc.resize(512, 0);
    // 10032 rounded up to whole 512-byte sectors gives the expected 10240.
    Poke(lowDoc, 292, {0x10, 0x27, 0, 0, 0x20, 0});  // 10000 + 32
    std::vector<uint8_t> wrapDoc = lowDoc;
    Poke(wrapDoc, 292, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});  // wraps 32 bits
    std::vector<uint8_t> dbx = {0xCF, 0xAD, 0x12, 0xFE, 0xC6, 0xFD, 0x74, 0x6F,
                                0x66, 0xE3, 0xD1, 0x11, 0x9A, 0x4E, 0x00, 0xC0};
    dbx.resize(512, 0);
    // 0x1000 at byte 124 gives the expected 4096.
    Poke(dbx, 124, {0x00, 0x10, 0, 0});
    std::vector<uint8_t> dbxEmpty = dbx;
    Poke(dbxEmpty, 124, {0, 0, 0, 0});
    std::vector<uint8_t> cab = Bytes("MSCF");
    cab.resize(512, 0);
    // 0x600 at byte 8 gives the expected 1536.
    Poke(cab, 8, {0x00, 0x06, 0, 0});
    Poke(cab, 24, {0x03, 0x01});
    std::vector<uint8_t> cabReserved = cab;
    // A non-zero byte 12 makes the cabinet unrecognised.
    cabReserved[12] = 1;
    std::vector<uint8_t> one = {0xE4, 0x52, 0x5C, 0x7B, 0x8C, 0xD8, 0xA7, 0x4D,
                                0xAE, 0xB1, 0x53, 0x78, 0xD0, 0x29, 0x96, 0xD3};
    std::vector<uint8_t> chm = Bytes("ITSF");
    chm.resize(512, 0);
    Poke(chm, 8, {96});
    Poke(chm, 24, {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    Poke(chm, 40, {0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    // The 64-bit value at byte 104, 0x800, gives the expected size of 2048.
    Poke(chm, 96, {0xFE, 0x01, 0, 0, 0, 0, 0, 0, 0x00, 0x08, 0, 0, 0, 0, 0, 0});
    std::vector<uint8_t> chmHuge = chm;
    // Setting the top byte of that value puts the size far past the device, so the record runs to
    // the device's end.
    Poke(chmHuge, 104, {0, 0, 0, 0, 0, 0, 0, 0x01});
    std::vector<uint8_t> chmAsMade = chm;  // the second identifier's first byte 10
    chmAsMade[40] = 0x10;
    // As the cases show, version 14 is sized from the 32-bit value at byte 168 (0x2000) and
    // version 23 from the 64-bit value at byte 184 (0x3000). Version 15 uses neither and runs to
    // the device's end.
    auto pst = [](uint8_t version) {
        std::vector<uint8_t> v = Bytes("!BDN");
        v.resize(512, 0);
        v[10] = version;
        Poke(v, 168, {0x00, 0x20, 0, 0});
        Poke(v, 184, {0x00, 0x30, 0, 0, 0x01, 0, 0, 0});
        return v;
    };
    std::vector<uint8_t> mdb = {0x00, 0x01, 0x00, 0x00};
    Append(mdb, std::string("Standard Jet DB\0", 16));
    mdb.resize(2048 * 5, 0);
    // Pages are 2048 bytes. The page kind bytes 1 to 4 let the walk continue, and the sixth page
    // stops it at 2048 * 5.
    for (int page = 1; page < 5; ++page) mdb[2048 * page] = uint8_t(page);
    mdb.resize(2048 * 6, 0x40);  // a page kind no database has

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t type;     // 0: no record
        uint64_t size;    // ~0: to the device's end
    };
    const uint64_t kToEnd = ~uint64_t(0);
    const Case cases[] = {
        {"early word processor", lowDoc, kDoc, 10240},
        {"early word processor, 64-bit sum", wrapDoc, kDoc, kToEnd},
        {"mail folder", dbx, kDbx, 4096},
        {"mail folder of size 0", dbxEmpty, kDbx, 0},
        {"cabinet", cab, kCab, 1536},
        {"cabinet with a reserved field", cabReserved, 0, 0},
        {"notebook", one, kOne, kToEnd},
        {"help file", chm, kChm, 2048},
        {"help file past the device", chmHuge, kChm, kToEnd},
        {"help file as the compiler writes it", chmAsMade, 0, 0},
        {"mail store 14", pst(14), kPst, 0x2000},
        {"mail store 23", pst(23), kPst, 0x3000},
        {"mail store 15", pst(15), kPst, kToEnd},
        {"database", mdb, kMdb, 2048 * 5},
    };
    for (const Case& c : cases) {
        // 40 padding sectors put the device's end past every sized record, so "to the end" means
        // dev.bytes.size().
        MemoryDevice dev(PadToSectors(c.bytes, 40));
        const Carved got = CarveAt(dev, AllTypeIds());
        // Type 0 marks bytes that must produce no record at all.
        if (!c.type) {
            EXPECT_FALSE(got.found) << c.what;
            continue;
        }
        EXPECT_EQ(got.type, c.type) << c.what;
        EXPECT_EQ(got.size, c.size == kToEnd ? dev.bytes.size() : c.size) << c.what;
    }
}

std::vector<uint8_t> Pdf(const std::string& body) { return Bytes("%PDF-1.4\n" + body); }

TEST_F(DocumentAnalysers, PdfEndsAtItsLastEndMarker)
{
    const std::string doc = "1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF";
    struct Case {
        const char* what;
        std::string body;
        int32_t type;
        uint64_t size;  // from the end of the body
        int64_t delta;
    };
    // Delta is the record's size minus the byte count. After CR LF, a plain PDF stops one byte
    // short. An illustration after LF reaches one byte past the body.
    const Case cases[] = {
        {"LF", doc + "\n", kPdf, 0, 0},
        {"CR LF", doc + "\r\n", kPdf, 0, -1},
        {"illustration, LF", "%!PS-Adobe-3.0\n" + doc + "\n", kAi, 0, 1},
        {"illustration, CR LF", "%!PS-Adobe-3.0\n" + doc + "\r\n", kAi, 0, 0},
        {"incremental update", doc + "\n2 0 obj << >> endobj\nxref\n%%EOF\n", kPdf, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> v = Pdf(c.body);
        const Carved got = Carve(v, AllTypeIds());
        EXPECT_EQ(got.type, c.type) << c.what;
        EXPECT_EQ(int64_t(got.size), int64_t(v.size()) + c.delta) << c.what;
    }
    // The next document ends the scan; without either the maximal file size
    // (or the device) ends it.
    std::vector<uint8_t> v = Pdf("no end here\n");
    const size_t next = v.size();
    Append(v, "%PDF-1.5\n");
    // The scan ends where the next header begins.
    EXPECT_EQ(Carve(v, {kPdf}).size, next);
    GetSearchSettings().maxFileSize = 700;
    v = Pdf(std::string(1500, 'x'));
    // With maxFileSize 700 the expected size is 701.
    EXPECT_EQ(Carve(v, {kPdf}).size, 701u);
    // A marker across two windows.
    GetSearchSettings().maxFileSize = 50000000;
    // The 9-byte header plus kRawWindowBytes - 12 bytes puts the marker's first byte 3 bytes
    // before the window's end.
    v = Pdf(std::string(kRawWindowBytes - 12, 'y') + "%%EOF\n");
    EXPECT_EQ(Carve(v, {kPdf}).size, v.size());
}

TEST_F(DocumentAnalysers, RtfBracesAndHtmlClosingTags)
{
    struct Case {
        const char* what;
        std::string text;
        int32_t types;
        uint64_t size;  // ~0: the text's length
    };
    const uint64_t kAll = ~uint64_t(0);
    const std::string page = "<html><body>text</body></HTML>";
    const Case cases[] = {
        {"balanced RTF", "{\\rtf1 {\\b bold} \\{ \\} }", kRtf, kAll},
        {"RTF with an unbalanced escaped brace", "{\\rtf1 {\\b bold} \\{ }", kRtf, kAll},  // runs to the NUL
        {"HTML", page, kHtm, kAll},
        {"HTML with a doctype", "<!DOCTYPE html>\n" + page, kHtm, kAll},
        {"HTML after a comment", "<!-- " + std::string(90, '-') + " -->" + page, kHtm, kAll},
        {"closing tag in lower case", "<HTML><p>x</p></html>", kHtm, kAll},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> v = Bytes(c.text);
        // 1000 zero bytes and then 100 'z' follow each text. Every case expects exactly the text's
        // length.
        v.resize(v.size() + 1000, 0);
        v.insert(v.end(), 100, 'z');
        const Carved got = Carve(v, AllTypeIds());
        EXPECT_EQ(got.type, c.types) << c.what;
        EXPECT_EQ(got.size, c.text.size()) << c.what;
    }
    // "<HTML>" at 600 after a "<!" start is too far.
    EXPECT_FALSE(Carve(Bytes("<!-- " + std::string(595, '-') + page), {kHtm}).found);
    // Without the closing tag: 1 MiB, cut at the device's end where it comes first.
    std::vector<uint8_t> open = Bytes("<HTML>");
    open.resize(1048576 + 5000, 'a');
    // The size stops at 1048576 even though 5000 more bytes follow.
    EXPECT_EQ(Carve(open, {kHtm}).size, 1048576u);
    // With only 3 padding sectors the device ends before 1 MiB, and the expected size is 0 rather
    // than the device's end.
    EXPECT_EQ(Carve(Bytes("<HTML>abc"), {kHtm}, 3).size, 0u);  // the device ends before 1 MiB
}

std::vector<uint8_t> Wide(const std::string& s)
{
    std::vector<uint8_t> v;
    // Each character becomes a 16-bit little-endian unit with a zero high byte.
    for (char c : s) PutLE16(v, uint8_t(c));
    return v;
}

TEST_F(DocumentAnalysers, Utf16Html)
{
    std::vector<uint8_t> v = {0xFF, 0xFE};
    std::vector<uint8_t> text = Wide("<html><body>x</body></HTML>\n");
    v.insert(v.end(), text.begin(), text.end());
    v.insert(v.end(), 4, 0);
    Carved got = Carve(v, AllTypeIds());
    EXPECT_EQ(got.type, kHtm);
    EXPECT_EQ(got.size, v.size() - 4);  // the closing tag and one character more

    std::vector<uint8_t> cut = {0xFF, 0xFE};
    text = Wide("<!DOCTYPE html><HTML><body>");
    cut.insert(cut.end(), text.begin(), text.end());
    const size_t nul = cut.size();
    cut.insert(cut.end(), 2, 0);
    text = Wide("</HTML>");
    cut.insert(cut.end(), text.begin(), text.end());
    // A zero unit before the closing tag ends the record there, before "</HTML>".
    EXPECT_EQ(Carve(cut, {kHtm}).size, nul);
}

TEST_F(DocumentAnalysers, EndMarkersOfDrawings)
{
    std::vector<uint8_t> dxf = Bytes("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
    const size_t dxfLength = dxf.size();
    dxf.resize(dxfLength + 2000, 0);
    Carved got = Carve(dxf, AllTypeIds());
    EXPECT_EQ(got.type, kDxf);
    // The record ends right after "EOF\r\n", ignoring the zeros that follow.
    EXPECT_EQ(got.size, dxfLength);
    // Ending in LF alone: to the maximal file size.
    GetSearchSettings().maxFileSize = 1500;
    std::vector<uint8_t> lf = Bytes("  0\r\nSECTION\r\n  2\r\nHEADER\r\n  0\r\nEOF\n");
    EXPECT_EQ(Carve(lf, {kDxf}).size, 1500u);
    GetSearchSettings().maxFileSize = 50000000;

    std::vector<uint8_t> fh = {0x1C, 0x01, 0x00, 0x00, 0x02, 0x00, 0x04, 0x1C,
                               0x01, 0x14, 0x00, 0x02, 0x00, 0x14, 0x1C, 0x01};
    fh.resize(34, 0x20);
    Append(fh, "11");
    fh.resize(3000, 0x44);
    Append(fh, std::string("decode\0\xFF\xFF\xFF\xFF", 11));
    const size_t fhLength = fh.size();
    fh.resize(fhLength + 100, 0);
    got = Carve(fh, AllTypeIds());
    EXPECT_EQ(got.type, kFh11);
    // The record ends right after the 11-byte marker.
    EXPECT_EQ(got.size, fhLength);

    EndMarkerFinder finder;
    CRawFileInfo record;
    MemoryDevice dev(PadToSectors(Bytes("abcEOF\r\n"), 0));
    EXPECT_EQ(finder.FindEndMarker(&record, &dev, MakeEndMarkerSpec("EOF\r\n", 3)), 1);
    EXPECT_EQ(record.GetSize(), 3u);  // the limit
    // The lower-case spec still finds "EOF\r\n", and with 0 as its second argument the size is the
    // marker's end, 8.
    EXPECT_EQ(finder.FindEndMarker(&record, &dev, MakeEndMarkerSpec("eof\r\n", 0)), 1);
    EXPECT_EQ(record.GetSize(), 8u);
    record.SetSize(0);
    // When no marker is found the result is 0 and the size stays as it was.
    EXPECT_EQ(finder.FindEndMarker(&record, &dev, MakeEndMarkerSpec("nowhere", 0)), 0);
    EXPECT_EQ(record.GetSize(), 0u);
}

std::vector<uint8_t> Dwg2000(const std::vector<std::array<uint32_t, 2>>& sections)
{
    std::vector<uint8_t> v = Bytes(std::string("AC1015\0\0", 8));
    v.resize(13, 0);
    // After the 13 zeroed bytes come the image offset, a zero, and the section count. Each section
    // that follows is a one-byte number, a 32-bit offset and a 32-bit size.
    PutLE32(v, 0x400);  // image offset
    PutLE32(v, 0);
    PutLE32(v, uint32_t(sections.size()));
    for (size_t i = 0; i < sections.size(); ++i) {
        v.push_back(uint8_t(i));
        PutLE32(v, sections[i][0]);
        PutLE32(v, sections[i][1]);
    }
    Poke(v, 0x400, {0x1F, 0x25, 0x6D, 0x07, 0xD4, 0x36, 0x28, 0x28, 0x9D, 0x57, 0xCA, 0x3F, 0x9D, 0x44, 0x10, 0x2B});
    return v;
}

TEST_F(DocumentAnalysers, DrawingsFromSectionTablesAndClosingHeaders)
{
    Carved got = Carve(Dwg2000({{0x500, 0x100}, {0x2000, 0x300}, {0x900, 0x4000}}), AllTypeIds(), 20);
    EXPECT_EQ(got.type, kDwg);
    // 0x2300 is 0x2000 + 0x300, the end of the section with the highest offset, not the largest
    // end, which is 0x900 + 0x4000 = 0x4900.
    EXPECT_EQ(got.size, 0x2300u);
    // Offset + size past 4 GiB: large, cut at the device's end.
    std::vector<uint8_t> far = Dwg2000({{0xFFFFF000, 0x2000}});
    // 0xFFFFF000 + 0x2000 does not fit in 32 bits, so the size is cut at the device's end.
    EXPECT_EQ(Carve(far, {kDwg}, 2).size, PadToSectors(far, 2).size());
    EXPECT_EQ(Carve(Dwg2000({}), {kDwg}).size, 0u);

    const std::vector<uint8_t> sentinel = {0x68, 0x40, 0xF8, 0xF7, 0x92, 0x2A, 0xB5, 0xEF,
                                           0x18, 0xDD, 0x0B, 0xF1, 0xF1, 0xBB, 0xE9, 0xEB};
    std::vector<uint8_t> v = Bytes(std::string("AC1018\0\0", 8));
    // The sentinel is placed at byte 128, and its closing copy is placed so that it straddles two
    // windows.
    Poke(v, 128, sentinel);
    v.resize(kRawWindowBytes - 7, 0x68);  // the closing copy across two windows
    v.insert(v.end(), sentinel.begin(), sentinel.end());
    const size_t closing = v.size() - 16;
    v.resize(closing + 108 + 300, 0x01);
    // The record ends 108 bytes past the start of the closing copy.
    EXPECT_EQ(Carve(v, {kDwg}).size, closing + 108);

    std::vector<uint8_t> old = Bytes(std::string("AC1009\0\0", 8));
    got = Carve(old, {kDwg});
    // A file with this version string is found but given size 0.
    ASSERT_TRUE(got.found);
    EXPECT_EQ(got.size, 0u);
}

}  // namespace
