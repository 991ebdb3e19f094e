#pragma once
// The bound on pictures decoded from outside data (the web client's answers, file:// ones
// included): at most kMaxBytes of decoded pixels, 4 bytes a pixel, alive at once. A picture takes
// its share, from the size its header announces, before anything is decoded, and gives it back
// when its last holder lets go: the request that decoded it, a texture made from it, a copy
// being cached. So a document naming hundreds of pictures that each decode to gigabytes cannot
// make the game hold more than the bound. Any thread.
#include <cstddef>
#include <memory>

namespace engine {

class PictureBudget {
public:
    static constexpr std::size_t kMaxBytes = 64u << 20;

    // A share of the bound; it is given back when the last copy of the pointer goes.
    using Hold = std::shared_ptr<const void>;

    // A hold on the pixels of a `width` x `height` picture, or null when they would pass the bound.
    static Hold Take(int width, int height);
    // Bytes held now.
    static std::size_t InUse();
};

} // namespace engine
