#include "ui/filters/FileFilter.h"

#include "engine/model/FileProperties.h"

namespace {

// Read-only, hidden, system, volume, folder, archive, encrypted, temporary,
// compressed: the only attribute bits an attribute mask compares.
constexpr uint16_t kComparedAttributes = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x400 | 0x800;

}  // namespace

bool CFileStateFilter::Accept(const IFileProperties* properties) const
{
    if (!properties || !(properties->GetValidMask() & kValidState)) return false;
    if (m_mask == -1) return true;
    return (m_mask & 7) != 0 && properties->GetState() != 0;
}

bool CFileAttributeFilter::Accept(const IFileProperties* properties) const
{
    if (!properties || !(properties->GetValidMask() & kValidAttributes)) return false;
    if (m_mask == -1) return true;
    return (static_cast<uint32_t>(m_mask) & properties->GetAttributes() & kComparedAttributes) != 0;
}
