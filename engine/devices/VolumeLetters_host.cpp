#include "engine/devices/VolumeLetters.h"

namespace {

// The host has no Windows volumes: every lookup finds nothing.
class NoNames : public IVolumeNameService {
public:
    bool QueryDosDeviceTarget(const wchar_t*, wchar_t*, size_t) override { return false; }
    bool GetVolumePathNames(const wchar_t*, wchar_t*, size_t) override { return false; }
};

}  // namespace

IVolumeNameService* SystemVolumeNameService()
{
    static NoNames service;
    return &service;
}
