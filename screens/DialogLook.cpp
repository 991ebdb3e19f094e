#include "screens/DialogLook.h"

#include "engine/platform/Dialogs.h"
#include "screens/Widgets.h"

void UseGameDialogLook() {
    engine::DialogStyle style;
    style.backdropSprite = "ui_dim";
    style.backdropColor = {1, 1, 1, 0.55f};
    // ui_panel_dialog: the body spans 414 of its 440 units, the ribbon its top 96; the title sits
    // on the ribbon, the message (up to five lines) and the buttons on the cream below.
    style.panelSprite = "ui_panel_dialog";
    style.panelColor = engine::Color::White();
    style.panelSize = {520, 440};
    style.titleCentreFromTop = 52;
    style.messageTop = 112;
    style.messageSide = 40;
    style.buttonCentreFromBottom = 90;
    style.messageToButtons = 16;
    style.positiveButtonSprite = "ui_btn_big_green";
    style.negativeButtonSprite = "ui_btn_big";
    style.positiveButtonColor = engine::Color::White();
    style.negativeButtonColor = engine::Color::White();
    style.buttonSize = {190, 70};
    style.buttonGap = 30;
    style.titleSize = 40;
    style.titleColor = Widgets::kWhite;
    style.titleOutlineColor = Widgets::kPlum;
    style.titleOutline = 3.5f;
    style.messageSize = 32;
    style.messageColor = Widgets::kPlum;
    style.captionSize = 34;
    style.captionColor = Widgets::kWhite;
    style.captionOutlineColor = Widgets::kPlum;
    style.captionOutline = 3;
    engine::Dialogs::SetStyle(std::move(style));
}
