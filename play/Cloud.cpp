/*
 * Drifts a cloud sprite from left to right across the view and starts it over once it has left.
 * Init picks a random look, speed and height around the camera and puts the cloud at the left;
 * Update moves it and calls Init again past the right limit. Until Init has run, Update may find
 * m_isMove unset and do nothing.
 */
#include "play/Cloud.h"

#include "core/Config.h"
#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "play/PlayScene.h"

float Cloud::ExtraHalfWidth(float orthographicSize) {
    if (engine::Screen::Height() <= 0) return 0;
    // Half the visible width is the orthographic size times the aspect ratio. A screen narrower
    // than the phone layout gives a negative difference, which is returned as 0.
    float half = orthographicSize * static_cast<float>(engine::Screen::Width()) /
                 static_cast<float>(engine::Screen::Height());
    float phoneHalf = Config::SCREEN_HARF_RECT_X * orthographicSize / Config::SCREEN_HARF_RECT_Y;
    float extra = half - phoneHalf;
    return extra > 1e-3f ? extra : 0.0f; // rounding of the phone's own aspect is no extra width
}

void Cloud::Awake() {
    engine::Wiring("Cloud")
        .Needs(m_sr, "its sprite renderer (m_sr)");
    m_tr = &GetTransform();
}

void Cloud::Init() {
    // Lets Init run before Awake has stored the transform.
    if (!m_tr) m_tr = &GetTransform();
    engine::Camera* camera = PlayScene::Instance().GetCamera();
    float cy = camera ? camera->GetTransform().Position().y : 0.0f;
    float size = camera ? camera->OrthographicSize() : Config::SCREEN_HARF_RECT_Y;
    // The margin grows with the camera's size; without a camera the ratio is 1 and SIDE_MARGIN
    // applies as it is.
    m_sideX = SIDE_MARGIN * size / Config::SCREEN_HARF_RECT_Y;
    m_extraX = ExtraHalfWidth(size);
    GetGameObject().SetActive(true);
    m_direction = CloudDirection::RIGHT;
    int look = engine::Random::RangeInclusive(0, 1);
    m_sr->SetSprite(m_sprite[static_cast<std::size_t>(look)]);
    m_speed = engine::Random::Range(MIN_SPEED, MAX_SPEED);
    float y = engine::Random::Range(cy - BELOW, cy + ABOVE);
    m_moveVec = {1, 0, 0};
    m_tr->SetPosition({-m_sideX - m_extraX, y, 0});
    m_isMove = true;
}

void Cloud::Update() {
    if (!m_isMove) return;
    m_tr->Translate(m_moveVec * (m_speed * engine::Time::DeltaTime()));
    if (m_tr->Position().x > m_sideX + Config::SCREEN_RECT_X + m_extraX) {
        m_isMove = false;
        Init();
    }
}
