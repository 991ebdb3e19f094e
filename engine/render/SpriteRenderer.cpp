/*
 * Keeps the App's list of enabled sprite renderers: enabling appends the component, disabling
 * erases it. The registry is taken from the App current at construction, so one must exist by
 * then.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/App.h"

#include <algorithm>

namespace engine {

SpriteRenderer::SpriteRenderer() : m_registry(App::Current().Get<RenderRegistry>()) {}

const std::vector<SpriteRenderer*>& SpriteRenderer::EnabledRenderers() {
    static const std::vector<SpriteRenderer*> none;
    App* app = App::CurrentOrNull();
    return app ? app->Get<RenderRegistry>().sprites : none;
}

void SpriteRenderer::OnEnable() {
    m_registry.sprites.push_back(this);
}

void SpriteRenderer::OnDisable() {
    std::erase(m_registry.sprites, this);
}

} // namespace engine
