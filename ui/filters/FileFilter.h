// File filters: small value objects that decide, for one file's properties,
// whether the file is kept. The state filter gathers deleted files into a
// tree of their own; the attribute filter lets the file search leave
// encrypted files out. Plain C++ over the found-file model.
#pragma once
#include <cstdint>

class IFileProperties;

class IFileFilter {
public:
    virtual ~IFileFilter() {}
    virtual bool Accept(const IFileProperties* properties) const = 0;
};

// Mask -1 keeps every file with a valid state; a mask with any of the bits
// 1, 2, 4 keeps every file whose state is not 0.
class CFileStateFilter : public IFileFilter {
public:
    explicit CFileStateFilter(int32_t mask) : m_mask(mask) {}
    bool Accept(const IFileProperties* properties) const override;

private:
    int32_t m_mask;
};

// Mask -1 keeps every file with valid attributes; any other mask keeps the
// files that share one of the standard attribute bits with it (0x40 keeps
// exactly the encrypted files).
class CFileAttributeFilter : public IFileFilter {
public:
    explicit CFileAttributeFilter(int32_t mask) : m_mask(mask) {}
    bool Accept(const IFileProperties* properties) const override;

private:
    int32_t m_mask;
};
