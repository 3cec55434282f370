#include "engine/scan/AnalyserRegistry.h"

#include <memory>

#include "engine/scan/analysers/FileGIFAnalyser.h"
#include "engine/scan/analysers/FileJPGAnalyser.h"
#include "engine/scan/analysers/FilePNGAnalyser.h"

AnalyserRegistry::~AnalyserRegistry() { Clear(); }

void AnalyserRegistry::Clear()
{
    for (IRawFileAnalyser* a : analysers) delete a;
    analysers.clear();
}

void AnalyserRegistry::Rebuild(const std::vector<int32_t>& selectedIds)
{
    Clear();
    AddSelected(selectedIds);
}

void AnalyserRegistry::AddSelected(const std::vector<int32_t>& selectedIds)
{
    for (int32_t id : selectedIds) CreateAnalyserForType(id);
}

void AnalyserRegistry::CreateAnalyserForType(int32_t id)
{
    if (IsTypeCoveredByRegistry(id)) return;
    AnalyserMade made[2];
    const int n = AnalysersForType(id, made);
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<IRawFileAnalyser> a(CreateAnalyser(made[i].kind, made[i].typeId));
        if (a) {
            analysers.reserve(analysers.size() + 1);
            analysers.push_back(a.release());
        }
    }
}

bool AnalyserRegistry::IsTypeCoveredByRegistry(int32_t id) const
{
    for (const IRawFileAnalyser* a : analysers)
        if (AnalyserTypeCovers(a->GetTypeId(), id)) return true;
    return false;
}

void AnalyserRegistry::Append(IRawFileAnalyser* analyser)
{
    std::unique_ptr<IRawFileAnalyser> owned(analyser);
    analysers.push_back(owned.get());
    owned.release();
}

AnalyserRegistry& GetAnalyserRegistry()
{
    static AnalyserRegistry registry;
    return registry;
}

IRawFileAnalyser* CreateAnalyser(AnalyserKind kind, int32_t typeId)
{
    switch (kind) {
    case AnalyserKind::kJPG: return new FileJPGAnalyser();
    case AnalyserKind::kPNG: return new FilePNGAnalyser();
    case AnalyserKind::kGIF: return new FileGIFAnalyser();
    default: return nullptr;  // formats whose analyser is not part of the program yet
    }
}
