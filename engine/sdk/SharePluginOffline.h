#pragma once
// A share plugin that posts nothing: every post fails (CallSharePost answers false). For runs that
// must not reach out, such as the verification of a recorded round. Main thread only.
#include "engine/sdk/SharePlugin.h"

namespace engine {

class SharePluginOffline : public SharePlugin {
public:
    bool CallSharePost(ShareTarget, const std::string&, const std::string&, const std::string&,
                       const std::string&) override {
        return false;
    }
};

} // namespace engine
