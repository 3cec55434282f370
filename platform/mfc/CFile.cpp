/*
 * Provides file access over a Win32 handle and over a block of memory through the same virtual
 * interface. CFile maps open flags onto CreateFileW and turns failed reads, writes, seeks and
 * truncations into thrown CFileException pointers, while GetLength and GetPosition return 0 on
 * failure. CMemFile keeps a buffer, its capacity, a logical size and a position. Writes and seeks
 * past the capacity grow the buffer with realloc in m_nGrowBytes steps, and a zero step makes the
 * buffer fixed.
 */
#include "platform/mfc/CFile.h"
#include "platform/mfc/Exceptions.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE file) : m_hFile(file), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCWSTR fileName, UINT openFlags) : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE)
{
    // The exception is allocated first so Open can fill it; on success it is released with Delete,
    // and on failure it is thrown as a pointer.
    CFileException* e = new CFileException;
    if (!Open(fileName, openFlags, e)) throw e;
    e->Delete();
}

CFile::~CFile()
{
    // A handle passed to the constructor is not closed here, since only Open sets
    // m_bCloseOnDelete.
    if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Close();
}

BOOL CFile::Open(LPCWSTR fileName, UINT flags, CFileException* error)
{
    m_strFileName = fileName;
    DWORD access = 0;
    // The low two bits give the access: modeReadWrite (2) and the undefined value 3 both open for
    // reading and writing.
    switch (flags & 3) {
        case modeRead: access = GENERIC_READ; break;
        case modeWrite: access = GENERIC_WRITE; break;
        default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    // shareExclusive (0x10) and a missing share flag both fall to the default and share nothing.
    switch (flags & 0x70) {
        case shareDenyWrite: share = FILE_SHARE_READ; break;
        case shareDenyRead: share = FILE_SHARE_WRITE; break;
        case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
        default: share = 0; break;
    }
    DWORD disposition = OPEN_EXISTING;
    // modeCreate alone truncates (CREATE_ALWAYS), modeCreate with modeNoTruncate keeps an existing
    // file (OPEN_ALWAYS), and without modeCreate the file must already exist.
    if (flags & modeCreate) disposition = (flags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    HANDLE h = CreateFileW(fileName, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Every open failure is reported as genericException with the system error code, and m_hFile
    // keeps its previous value.
    if (h == INVALID_HANDLE_VALUE) {
        if (error) {
            error->m_lOsError = static_cast<LONG>(GetLastError());
            error->m_cause = CFileException::genericException;
            error->m_strFileName = fileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    // A zero count returns before ReadFile; a short read at end of file returns the smaller count
    // without throwing.
    if (count == 0) return 0;
    DWORD got = 0;
    if (!ReadFile(m_hFile, buffer, count, &got, nullptr))
        AfxThrowFileException(CFileException::genericException, static_cast<LONG>(GetLastError()), m_strFileName);
    return got;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (count == 0) return;
    DWORD put = 0;
    if (!WriteFile(m_hFile, buffer, count, &put, nullptr))
        AfxThrowFileException(CFileException::genericException, static_cast<LONG>(GetLastError()), m_strFileName);
    // A write that succeeded but stored fewer bytes than asked is reported as diskFull.
    if (put != count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    LARGE_INTEGER d, pos;
    d.QuadPart = offset;
    // from goes straight to SetFilePointerEx, because begin, current and end equal FILE_BEGIN,
    // FILE_CURRENT and FILE_END (0, 1, 2).
    if (!SetFilePointerEx(m_hFile, d, &pos, from))
        AfxThrowFileException(CFileException::badSeek, static_cast<LONG>(GetLastError()), m_strFileName);
    return static_cast<ULONGLONG>(pos.QuadPart);
}

ULONGLONG CFile::GetLength() const
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_hFile, &size)) return 0;
    return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG length)
{
    // Moves the file pointer to the new length and ends the file there, so the position afterwards
    // equals length.
    Seek(static_cast<LONGLONG>(length), begin);
    if (!SetEndOfFile(m_hFile))
        AfxThrowFileException(CFileException::genericException, static_cast<LONG>(GetLastError()), m_strFileName);
}

ULONGLONG CFile::GetPosition() const
{
    LARGE_INTEGER zero, pos;
    zero.QuadPart = 0;
    // Reads the position by moving zero bytes from the current one.
    if (!SetFilePointerEx(m_hFile, zero, &pos, FILE_CURRENT)) return 0;
    return static_cast<ULONGLONG>(pos.QuadPart);
}

void CFile::Flush()
{
    if (m_hFile != INVALID_HANDLE_VALUE) FlushFileBuffers(m_hFile);
}

void CFile::Close()
{
    if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_bCloseOnDelete = FALSE;
}

void CFile::Abort()
{
    Close();
}

// A zero grow size becomes 1024, so a memory file made this way can always grow.
CMemFile::CMemFile(UINT growBytes) : m_nGrowBytes(growBytes ? growBytes : 1024) {}

CMemFile::CMemFile(BYTE* buffer, UINT size, UINT growBytes) : m_nGrowBytes(0)
{
    Attach(buffer, size, growBytes);
}

CMemFile::~CMemFile()
{
    Close();
}

void CMemFile::Attach(BYTE* buffer, UINT size, UINT growBytes)
{
    Close();
    m_lpBuffer = buffer;
    m_nBufferSize = size;
    m_nGrowBytes = growBytes;
    // With growBytes 0 the whole block is content, so size 200 gives length 200; otherwise the
    // block is only capacity and the file starts empty.
    m_nFileSize = growBytes == 0 ? size : 0;
    m_nPosition = 0;
    // The caller's block is not freed by Close or by the destructor.
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach()
{
    BYTE* b = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    // Any later buffer, grown from null by realloc, belongs to this object again.
    m_bAutoDelete = TRUE;
    return b;
}

void CMemFile::GrowFile(SIZE_T newLength)
{
    if (newLength <= m_nBufferSize) return;
    // A fixed-size memory file that must grow fails with a memory exception.
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    // Capacity rises in whole steps from the current size: capacity 1000, step 1024 and need 3000
    // give 1000 + 1024 + 1024 = 3048.
    SIZE_T size = m_nBufferSize;
    while (size < newLength) size += m_nGrowBytes;
    BYTE* b = static_cast<BYTE*>(realloc(m_lpBuffer, size));
    if (!b) AfxThrowMemoryException();
    m_lpBuffer = b;
    m_nBufferSize = size;
}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // Returns 0 at or past the logical end, including after a seek beyond it.
    if (m_nPosition >= m_nFileSize || count == 0) return 0;
    SIZE_T n = m_nFileSize - m_nPosition;
    if (n > count) n = count;
    memcpy(buffer, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    if (count == 0) return;
    // Capacity is grown first; the logical size then follows the position when the write ends
    // beyond it.
    if (m_nPosition + count > m_nBufferSize) GrowFile(m_nPosition + count);
    memcpy(m_lpBuffer + m_nPosition, buffer, count);
    m_nPosition += count;
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from)
{
    // Any from other than begin or current counts from the logical end.
    LONGLONG base = from == begin ? 0 : from == current ? static_cast<LONGLONG>(m_nPosition)
                                                        : static_cast<LONGLONG>(m_nFileSize);
    LONGLONG pos = base + offset;
    if (pos < 0) AfxThrowFileException(CFileException::badSeek);
    // Seeking past the capacity grows the buffer but leaves the logical size unchanged until a
    // write or SetLength.
    if (static_cast<ULONGLONG>(pos) > m_nBufferSize) GrowFile(static_cast<SIZE_T>(pos));
    m_nPosition = static_cast<SIZE_T>(pos);
    return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG length)
{
    if (length > m_nBufferSize) GrowFile(static_cast<SIZE_T>(length));
    m_nFileSize = static_cast<SIZE_T>(length);
    // Shrinking pulls the position back to the new end, so length 10 with position 25 leaves the
    // position at 10.
    if (m_nPosition > m_nFileSize) m_nPosition = m_nFileSize;
}

void CMemFile::Close()
{
    // Only a buffer this object owns is freed; afterwards the object is empty and owns whatever it
    // allocates next.
    if (m_lpBuffer && m_bAutoDelete) free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    m_bAutoDelete = TRUE;
}
