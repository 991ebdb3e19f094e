/*
 * Turns each ad event into a short fixed word, with an empty string, never null, for a value
 * outside the enum.
 */
#include "engine/sdk/AdNetwork.h"

namespace engine {

const char* ToString(AdEvent event) {
    switch (event) {
    case AdEvent::Loaded:
        return "loaded";
    case AdEvent::FailedToLoad:
        return "failed";
    case AdEvent::Opening:
        return "opening";
    case AdEvent::Started:
        return "started";
    case AdEvent::Rewarded:
        return "reward";
    case AdEvent::Closed:
        return "closed";
    case AdEvent::LeftApplication:
        return "left";
    }
    return "";
}

} // namespace engine
