/*
 * Routes both enabling and clicking through SetSound, so that the stored setting, the icon and the
 * music change together.
 */
#include "core/SoundBtn.h"

#include "core/GameManager.h"
#include "engine/core/Check.h"
#include "engine/ui/Image.h"

void SoundBtn::Awake() {
    engine::Wiring("SoundBtn")
        .Needs(m_soundImage, "its icon (m_soundImage)");
}

void SoundBtn::OnEnable() {
    // Any stored text other than "1" counts as off, and SetSound then writes it back as "0".
    m_isSound = GameManager::Instance().GetData(GameDataKey::SETTING_SOUND) == "1";
    SetSound(m_isSound);
}

void SoundBtn::SetSound(bool isSound) {
    GameManager& gm = GameManager::Instance();
    m_isSound = isSound;
    gm.SetData(GameDataKey::SETTING_SOUND, isSound ? "1" : "0");
    m_soundImage->SetSprite(m_soundSprite[isSound ? 1 : 0]);
    if (isSound) {
        gm.PlayBGM(BGM::MAIN, true, 0);
    } else {
        gm.CancelDelayedBGM();
        gm.StopBGM();
        gm.StopSound();
    }
}

void SoundBtn::OnTouchButton() {
    SetSound(!m_isSound);
    GameManager::Instance().PlaySound(Sound::BTN_COMMON, false);
}
