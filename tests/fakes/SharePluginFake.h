#pragma once
// A share plugin for tests: records every post and answers what `succeeds` says.
#include "engine/sdk/SharePlugin.h"

#include <vector>

namespace engine {

class SharePluginFake : public SharePlugin {
public:
    struct Post {
        ShareTarget type;
        std::string message, url, imagePath, facebookId;
    };

    bool succeeds = true;
    std::vector<Post> posts;

    bool CallSharePost(ShareTarget type, const std::string& message, const std::string& url,
                       const std::string& imagePath, const std::string& facebookId) override {
        posts.push_back({type, message, url, imagePath, facebookId});
        return succeeds;
    }
};

} // namespace engine
