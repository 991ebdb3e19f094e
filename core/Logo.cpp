/*
 * Awake checks the picture's wiring; EndFrame then delays InvokeSetState by one second, and that
 * call moves the manager to PLAY.
 */
#include "core/Logo.h"

#include "core/GameManager.h"
#include "engine/core/Check.h"
#include "engine/core/Transform.h"

void Logo::Awake() {
    engine::Wiring("Logo")
        .Needs(m_logoZibboTr, "the character's picture (m_logoZibboTr)");
}

void Logo::SetZibboZ() {
    m_logoZibboTr->SetAsLastSibling();
}

void Logo::EndFrame() { Invoke(&Logo::InvokeSetState, 1.0f); }

void Logo::InvokeSetState() { GameManager::Instance().SetGameState(GameState::PLAY); }
