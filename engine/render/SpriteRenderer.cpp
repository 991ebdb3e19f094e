#include "engine/render/SpriteRenderer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<SpriteRenderer*>& EnabledList() {
    static std::vector<SpriteRenderer*> list;
    return list;
}
} // namespace

const std::vector<SpriteRenderer*>& SpriteRenderer::EnabledRenderers() {
    return EnabledList();
}

std::uint64_t SpriteRenderer::NextCreationOrder() {
    static std::uint64_t next = 0;
    return ++next;
}

void SpriteRenderer::OnEnable() {
    EnabledList().push_back(this);
}

void SpriteRenderer::OnDisable() {
    std::erase(EnabledList(), this);
}

} // namespace engine
