#pragma once
// The share screen for the round's screenshot. For now it opens nothing: showing it only traces
// the panel {"name":"share","shown":true,"result":isResult,"text":text}.
#include "engine/core/Component.h"

#include <string>

class ShareUI : public engine::Component {
public:
    // `isResult`: opened from the result screen; `text`: the score as the result screen shows it.
    void ShowShareUI(bool isResult, const std::string& text);
};
