/*
 * A coroutine started on enable toggles the object after each wait, and the flag cleared on
 * disable ends its loop.
 */
#include "screens/Blink.h"

#include "engine/core/GameObject.h"

void Blink::OnEnable() {
    m_isBlink = true;
    if (m_blinkObject) StartCoroutine(CBlinkObject(BLINK_TIME));
}

void Blink::OnDisable() {
    m_isBlink = false;
}

engine::Task Blink::CBlinkObject(float second) {
    while (m_isBlink) {
        co_await engine::WaitForSeconds{second};
        m_blinkObject->SetActive(!m_blinkObject->ActiveSelf());
    }
}
