/*
 * Adds each existing file whose send value is nonzero to the report archive and returns how many
 * were added. The archive is named from the program folder and the executable's file name, and it
 * is created only at the first such file.
 */
#include "report/ErrorReportDlg.h"
#include "report/Supervisor.h"

#include "report/zip/ZipArchive.h"

#include <shlwapi.h>

int ZipReportFiles(CDlg& dialog)
{
    const std::wstring modulePath = ModuleFilePath(nullptr);
    dialog.m_zipPath = ReportZipPath(dialog.m_programFolder, ::PathFindFileNameW(modulePath.c_str()));

    ZipArchive* archive = nullptr;
    bool creationFailed = false;
    int added = 0;
    for (ReportFileEntry* entry : dialog.m_files) {
        // A send value of -1 counts as send.
        if (entry->send == 0 || ::GetFileAttributesW(entry->path) == INVALID_FILE_ATTRIBUTES) continue;
        if (!archive) {
            if (creationFailed) break;
            archive = ZipCreateArchive(dialog.m_zipPath);
            if (!archive) {
                creationFailed = true;
                break;
            }
        }
        if (ZipAddFileW(archive, FileNameOfPath(entry->path), entry->path) == 0) ++added;
    }
    if (archive) {
        ZipCloseArchive(archive->writer);
        delete archive;
    }
    return added;
}
