#pragma once
// Dialogs without a screen: a box is only recorded (by the Dialogs facade, which also traces it)
// and answered by the input script or a test through Dialogs::AnswerOldest.
#include "engine/platform/DialogsBackend.h"

namespace engine {

class DialogsHeadless : public DialogsBackend {
public:
    void Present(DialogBox box) override;
    std::vector<DialogAnswer> TakeAnswers() override { return {}; }
    bool AcceptsScriptedAnswer(std::uint64_t) const override { return true; }
    void Shutdown() override {}
};

} // namespace engine
