/*
 * Builds once, on first use, the catalogue of file types as per-category lists of id, description
 * and short name, taken from a fixed table. Descriptions come from the string table or, where a
 * row has no string number, from the row's own text. Every lookup goes through Instance, so the
 * first call of any static method constructs the catalogue and loads its strings. Lookups by id or
 * short name scan the lists in category order and return the first match; the extension helpers
 * turn a file name into an id.
 */
#include "engine/model/FileTypeCatalog.h"

#include "engine/model/ResString.h"

namespace {

// A row of the catalogue: the description is either a string-table number
// or, where the table has none, a fixed text.
struct FileTypeRow {
    FileTypeList list;
    int32_t id;
    const wchar_t* shortName;
    uint32_t stringId;  // 0: use `fixedText`
    const wchar_t* fixedText;
};

// Rows are grouped by list, and each list keeps the order of its rows here; ids are not sorted, so
// every lookup is a linear scan. No row uses id 0, which the lookups below return for no match.
const FileTypeRow kRows[] = {
    {kAudioVideoTypes, 1, L"3GP", 110, nullptr},
    {kAudioVideoTypes, 5, L"ASF", 111, nullptr},
    {kAudioVideoTypes, 6, L"AU", 112, nullptr},
    {kAudioVideoTypes, 7, L"AVI", 113, nullptr},
    {kAudioVideoTypes, 35, L"MID", 114, nullptr},
    {kAudioVideoTypes, 39, L"MOV", 115, nullptr},
    {kAudioVideoTypes, 40, L"MP3", 116, nullptr},
    {kAudioVideoTypes, 41, L"MP4", 117, nullptr},
    {kAudioVideoTypes, 57, L"SWF", 118, nullptr},
    {kAudioVideoTypes, 62, L"WAV", 119, nullptr},
    {kAudioVideoTypes, 73, L"FLV", 0, L"Macromedia Flash Video file(.flv)"},
    {kAudioVideoTypes, 74, L"OGG", 0, L"OGG audio(.ogg)"},
    {kAudioVideoTypes, 76, L"OGV", 0, L"Ogg video file(.ogv)"},
    {kAudioVideoTypes, 75, L"OGM", 0, L"Ogg video file(.ogm)"},
    {kAudioVideoTypes, 77, L"MKV", 0, L"matroska file(.mkv)"},
    {kAudioVideoTypes, 78, L"WEBM", 0, L"webm file(.webm)"},
    {kAudioVideoTypes, 79, L"EBML", 0, L"ebml file(.ebml)"},
    {kAudioVideoTypes, 80, L"MLV", 0, L"Magic Lantern Video(.mlv)"},
    {kAudioVideoTypes, 81, L"AMR", 0, L"Adaptive Multi-Rate(.amr)"},
    {kAudioVideoTypes, 84, L"FLP", 0, L"Fruity Loop file(.flp)"},

    {kImageTypes, 34, L"MAX", 121, nullptr},
    {kImageTypes, 4, L"AI", 123, nullptr},
    {kImageTypes, 8, L"BMP", 124, nullptr},
    {kImageTypes, 10, L"CDR", 125, nullptr},
    {kImageTypes, 13, L"CMX", 127, nullptr},
    {kImageTypes, 21, L"DWG", 130, nullptr},
    {kImageTypes, 22, L"DXF", 131, nullptr},
    {kImageTypes, 23, L"EMF", 132, nullptr},
    {kImageTypes, 24, L"EPS", 133, nullptr},
    {kImageTypes, 26, L"FH11", 134, nullptr},
    {kImageTypes, 27, L"GIF", 135, nullptr},
    {kImageTypes, 31, L"ICO", 136, nullptr},
    {kImageTypes, 32, L"JPG", 137, nullptr},
    {kImageTypes, 46, L"PNG", 138, nullptr},
    {kImageTypes, 49, L"PSD", 139, nullptr},
    {kImageTypes, 15, L"CRW", 128, nullptr},
    {kImageTypes, 69, L"CR2", 0, L"Cannon raw image(.cr2)"},
    {kImageTypes, 71, L"ARW", 0, L"Sony raw image(.arw)"},
    {kImageTypes, 72, L"SR2", 0, L"Sony raw image(.sr2)"},
    {kImageTypes, 70, L"DNG", 0, L"Cannon raw image(.dng)"},
    {kImageTypes, 59, L"TIF", 143, nullptr},
    {kImageTypes, 83, L"DPX", 0, L"Cineon image file(.dpx)"},

    {kDocumentTypes, 20, L"DOC", 144, nullptr},
    {kDocumentTypes, 11, L"CHM", 161, nullptr},
    {kDocumentTypes, 30, L"HTM", 146, nullptr},
    {kDocumentTypes, 42, L"MPP", 148, nullptr},
    {kDocumentTypes, 44, L"ONE", 149, nullptr},
    {kDocumentTypes, 45, L"PDF", 150, nullptr},
    {kDocumentTypes, 47, L"PPT", 151, nullptr},
    {kDocumentTypes, 48, L"PUB", 152, nullptr},
    {kDocumentTypes, 55, L"RTF", 153, nullptr},
    {kDocumentTypes, 61, L"VSD", 155, nullptr},
    {kDocumentTypes, 66, L"XLS", 158, nullptr},
    {kDocumentTypes, 82, L"DJV", 0, L"DjVu file(.djv)"},

    {kArchiveTypes, 9, L"CAB", 160, nullptr},
    {kArchiveTypes, 28, L"GZ", 163, nullptr},
    {kArchiveTypes, 53, L"RAR", 165, nullptr},
    {kArchiveTypes, 58, L"TAR", 166, nullptr},
    {kArchiveTypes, 67, L"ZIP", 167, nullptr},
    {kArchiveTypes, 68, L"7Z", 0, L"7zip archive file(.7z)"},

    {kMailTypes, 18, L"DBX", 168, nullptr},
    {kMailTypes, 51, L"PST", 169, nullptr},

    {kDatabaseTypes, 2, L"ADP", 170, nullptr},
    {kDatabaseTypes, 36, L"MDB", 171, nullptr},
};

// Returned by reference for unknown ids, so it must outlive every caller.
const std::wstring kEmpty;

// Short names are ASCII; other characters compare as they are.
wchar_t FoldAscii(wchar_t c) { return (c >= L'a' && c <= L'z') ? wchar_t(c - L'a' + L'A') : c; }

// Lengths must match: "jpg" equals "JPG", but "JPG" against "jpgx" fails because "x" follows where
// the table name ends.
bool EqualsIgnoringCase(const std::wstring& a, const wchar_t* b)
{
    size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == 0 || FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return b[i] == 0;
}

void AppendIds(const std::vector<FileTypeInfo>& list, std::vector<int32_t>& ids)
{
    for (const FileTypeInfo& t : list) ids.push_back(t.id);
}

}  // namespace

FileTypeCatalog::FileTypeCatalog()
{
    for (const FileTypeRow& row : kRows) {
        std::wstring description = row.stringId ? LoadResString(row.stringId) : std::wstring(row.fixedText);
        // A row's list value indexes the array of lists directly, so it must be below
        // kFileTypeListCount.
        lists[row.list].push_back(FileTypeInfo{row.id, std::move(description), row.shortName});
    }
}

FileTypeCatalog& FileTypeCatalog::Instance()
{
    static FileTypeCatalog catalog;
    return catalog;
}

const std::vector<FileTypeInfo>& FileTypeCatalog::GetList(int list)
{
    static const std::vector<FileTypeInfo> none;
    // A bad list number gets a static empty vector instead of an out-of-range index.
    if (list < 0 || list >= kFileTypeListCount) return none;
    return Instance().lists[list];
}

const FileTypeInfo* FileTypeCatalog::FindById(int32_t id)
{
    for (const std::vector<FileTypeInfo>& list : Instance().lists)
        for (const FileTypeInfo& t : list)
            if (t.id == id) return &t;
    return nullptr;
}

const std::wstring& FileTypeCatalog::GetShortName(int32_t id)
{
    const FileTypeInfo* t = FindById(id);
    return t ? t->shortName : kEmpty;
}

const std::wstring& FileTypeCatalog::GetDescription(int32_t id)
{
    const FileTypeInfo* t = FindById(id);
    return t ? t->description : kEmpty;
}

int32_t FileTypeCatalog::FindIdByShortName(const wchar_t* shortName)
{
    // 0 means both a null name and no match.
    if (!shortName) return 0;
    for (const std::vector<FileTypeInfo>& list : Instance().lists)
        for (const FileTypeInfo& t : list)
            if (EqualsIgnoringCase(t.shortName, shortName)) return t.id;
    return 0;
}

void FileTypeCatalog::AppendAllIds(std::vector<int32_t>& ids)
{
    for (const std::vector<FileTypeInfo>& list : Instance().lists) AppendIds(list, ids);
}

void FileTypeCatalog::AppendImageIds(std::vector<int32_t>& ids) { AppendIds(Instance().lists[kImageTypes], ids); }

void FileTypeCatalog::AppendAudioVideoIds(std::vector<int32_t>& ids)
{
    AppendIds(Instance().lists[kAudioVideoTypes], ids);
}

int FileTypeCatalog::ExtractShortExtension(const wchar_t* name, uint8_t length, wchar_t* out,
                                           uint8_t* outLength)
{
    // Names under three characters are rejected before any search.
    if (!name || !out || !outLength || length < 3) return 0;
    int dot = length - 1;
    while (dot >= 0 && name[dot] != L'.') --dot;
    // A dot at index 0 (a name such as ".jpg") counts as no extension.
    if (dot <= 0) return 0;  // no dot, or only a leading one
    // Example: "photo.jpeg", length 10: the dot is at 5 and after = 10 - 1 - 5 = 4, so "jpeg" is
    // copied with length 4. "a.mpeg4" gives 5 and fails. A trailing dot gives 0 characters and
    // result 1.
    const int after = length - 1 - dot;
    if (after > 4) return 0;
    // No terminator is written; the caller must supply a cleared buffer.
    for (int i = 0; i < after; ++i) out[i] = name[dot + 1 + i];
    *outLength = static_cast<uint8_t>(after);
    return 1;
}

int32_t FileTypeCatalog::GetFileTypeIdFromName(const wchar_t* name, uint8_t length)
{
    // Zero-filled with one slot beyond the four allowed characters, so the extension is terminated
    // when it is looked up.
    wchar_t extension[5] = {};
    uint8_t extensionLength = 0;
    if (!ExtractShortExtension(name, length, extension, &extensionLength)) return 0;
    return FindIdByShortName(extension);
}

std::wstring GetFileExtension(const wchar_t* name)
{
    if (!name) return std::wstring();
    // Unlike ExtractShortExtension, this takes the last dot anywhere, with no length limit:
    // "a.tar.gz" gives "gz" and ".bashrc" gives "bashrc".
    const wchar_t* dot = nullptr;
    for (const wchar_t* p = name; *p; ++p)
        if (*p == L'.') dot = p;
    return dot ? std::wstring(dot + 1) : std::wstring();
}
