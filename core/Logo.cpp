#include "core/Logo.h"

#include "core/GameManager.h"
#include "engine/core/Transform.h"

void Logo::SetZibboZ() {
    if (m_logoZibboTr) m_logoZibboTr->SetAsLastSibling();
}

void Logo::EndFrame() { Invoke(&Logo::InvokeSetState, 1.0f); }

void Logo::InvokeSetState() { GameManager::Instance().SetGameState(GameState::PLAY); }
