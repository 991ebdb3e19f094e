#pragma once
// The in-game alert in the game's own look: the plum dimmer, the alert panel with the popups'
// ribbon, the green plate for the positive button and the peach one for the negative, our
// outlined captions. Set once at start-up, before any alert is shown.
void UseGameDialogLook();
