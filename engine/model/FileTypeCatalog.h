// The file types that the signature search can recognise and the user can
// select: a type id shared by the settings, the analysers and the carved-file
// tree, a short name used as an extension and as a key, and a description
// shown to the user. The types come in six lists, in this order: audio and
// video, images, documents, archives, mail, databases.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct FileTypeInfo {
    int32_t id;
    std::wstring description;
    std::wstring shortName;
};

enum FileTypeList : int {
    kAudioVideoTypes = 0,
    kImageTypes,
    kDocumentTypes,
    kArchiveTypes,
    kMailTypes,
    kDatabaseTypes,
    kFileTypeListCount
};

class FileTypeCatalog {
public:
    // The process-wide catalogue, built by the first call. Descriptions that
    // come from the string table are in the interface language of that call.
    static FileTypeCatalog& Instance();

    // One of the six lists, in its order (an out-of-range index gives an
    // empty list).
    static const std::vector<FileTypeInfo>& GetList(int list);

    // The first record with that id in catalogue order; null when the id is
    // not in the catalogue.
    static const FileTypeInfo* FindById(int32_t id);
    // The short name or description of a catalogue id; empty for any other id.
    static const std::wstring& GetShortName(int32_t id);
    static const std::wstring& GetDescription(int32_t id);
    // The id of the first record whose short name equals the text ignoring
    // case; 0 when there is none (or the text is null).
    static int32_t FindIdByShortName(const wchar_t* shortName);

    // Append the ids of all lists in catalogue order, of the image list, or
    // of the audio-and-video list.
    static void AppendAllIds(std::vector<int32_t>& ids);
    static void AppendImageIds(std::vector<int32_t>& ids);
    static void AppendAudioVideoIds(std::vector<int32_t>& ids);

    // The type id of a counted name by its extension of up to 4 characters;
    // 0 when it has none or the catalogue does not know it.
    static int32_t GetFileTypeIdFromName(const wchar_t* name, uint8_t length);
    // Copies the 0 to 4 characters after the last '.' of a counted name into
    // `out` (zeroed by the caller, at least 5 characters) and their number
    // into `outLength`; 1 on success. 0 for a missing name or buffer, a
    // length below 3, no dot, a dot as first character, or more than 4
    // characters after the dot.
    static int ExtractShortExtension(const wchar_t* name, uint8_t length, wchar_t* out,
                                     uint8_t* outLength);

    FileTypeCatalog(const FileTypeCatalog&) = delete;
    FileTypeCatalog& operator=(const FileTypeCatalog&) = delete;

private:
    FileTypeCatalog();
    std::vector<FileTypeInfo> lists[kFileTypeListCount];
};

// The text after the last '.' of the whole name; empty when it has no dot
// (or the name is null).
std::wstring GetFileExtension(const wchar_t* name);
inline std::wstring GetFileExtension(const std::wstring& name) { return GetFileExtension(name.c_str()); }
