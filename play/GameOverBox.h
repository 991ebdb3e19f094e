#pragma once
// The fall zone under the stack: the first piece that enters it ends the round. Sits on a
// trigger collider; later entries change nothing. Main thread (physics trigger callback).
#include "engine/core/Component.h"

class GameOverBox : public engine::Component {
protected:
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
