#include "screens/ShareUI.h"

#include "engine/core/Trace.h"

void ShareUI::ShowShareUI(bool isResult, const std::string& text) {
    engine::Trace::Emit("panel", {{"name", "share"}, {"shown", true}, {"result", isResult}, {"text", text}});
}
