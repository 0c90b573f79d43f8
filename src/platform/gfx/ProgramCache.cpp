// The program cache: lookup by source, build on a miss.
#include "platform/gfx/ProgramCache.h"

namespace gfx {

// Finds a program by its source text and builds it only on a miss, so equal sources share one
// entry. Get and CheckVertex keep their results in the same map, told apart by how their keys
// begin. Entries are shared pointers, so one that a caller still holds outlives Clear.
ProgramCache& ProgramCache::Instance() {
    static ProgramCache cache;
    return cache;
}

std::shared_ptr<const ProgramCache::Entry> ProgramCache::Get(std::string_view vertexSource,
                                                             std::string_view fragmentSource) {
    std::string key;
    key.reserve(vertexSource.size() + fragmentSource.size() + 1);
    // The NUL marks where the stages meet: without it "ab" + "c" and "a" + "bc" would share one
    // key.
    key.append(vertexSource).append(1, '\0').append(fragmentSource);
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        return found->second;
    }
    auto entry = std::make_shared<Entry>();
    entry->result = BuildProgram(vertexSource, fragmentSource, &entry->linked, &entry->log);
    ++buildCount_;
    entries_.emplace(std::move(key), entry);
    return entry;
}

std::shared_ptr<const ProgramCache::Entry>
ProgramCache::CheckVertex(std::string_view vertexSource) {
    // A program's key begins with its (non-empty) vertex stage, never with a NUL.
    std::string key(1, '\0');
    key.append(vertexSource);
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        return found->second;
    }
    auto entry = std::make_shared<Entry>();
    entry->result = CheckVertexStage(vertexSource, &entry->log);
    entries_.emplace(std::move(key), entry);
    return entry;
}

void ProgramCache::Clear() {
    entries_.clear();
}

} // namespace gfx
