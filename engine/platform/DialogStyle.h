#pragma once
// The look of the in-game alert (DialogsModal), set by the game so the engine never needs to know
// its art: sprite names from the art manifest (empty: a plain rectangle of the colour), sizes in
// canvas units of the 640 x 1136 reference screen. The defaults draw a plain, readable box.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <string>

namespace engine {

struct DialogStyle {
    // Over the whole screen, behind the panel; it also keeps touches off the game.
    std::string backdropSprite;
    Color backdropColor{0, 0, 0, 0.55f};

    // The panel, centred on the screen, and where its parts sit inside it.
    std::string panelSprite;
    Color panelColor{0.96f, 0.96f, 0.96f, 1};
    Vector2 panelSize{520, 360};
    float titleCentreFromTop = 52;      // the title's line
    float messageTop = 108;             // from the panel's top edge to the message's box
    float messageSide = 44;             // message margin left and right
    float buttonCentreFromBottom = 84;  // the buttons' faces
    float messageToButtons = 20;        // between the message's box and the buttons' top

    // Buttons: the positive one on the right, the negative one on the left, as on a phone.
    std::string positiveButtonSprite;
    std::string negativeButtonSprite;
    Color positiveButtonColor{0.30f, 0.62f, 0.36f, 1};
    Color negativeButtonColor{0.55f, 0.55f, 0.58f, 1};
    Vector2 buttonSize{200, 74};
    float buttonGap = 28;

    // Texts. Captions and the title are bold; the message wraps in the player's language.
    float titleSize = 38;
    Color titleColor{1, 1, 1, 1};
    Color titleOutlineColor{0.2f, 0.2f, 0.2f, 1};
    float titleOutline = 3;
    float messageSize = 32;
    Color messageColor{0.1f, 0.1f, 0.1f, 1};
    float captionSize = 34;
    Color captionColor{1, 1, 1, 1};
    Color captionOutlineColor{0.2f, 0.2f, 0.2f, 1};
    float captionOutline = 3;

    // Above every other canvas of the game.
    int sortOrder = 1000;
};

} // namespace engine
