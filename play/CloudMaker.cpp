/*
 * Fills the sky at scene start through a coroutine: each pass takes an object from the pool or
 * instantiates the template, starts its Cloud and adds it to the list. Disabling the maker only
 * forgets the pointers; the cloud objects stay under its transform.
 */
#include "play/CloudMaker.h"

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "play/Cloud.h"

#include <algorithm>

void CloudMaker::Awake() {
    engine::Wiring("CloudMaker")
        .Needs(m_cloudPf, "the cloud template (m_cloudPf)");
}

void CloudMaker::Start() {
    StartCoroutine(CAddCloud(CLOUD_COUNT));
}

void CloudMaker::OnDisable() {
    // std::stack has no clear(), so an empty one is assigned instead.
    m_cloudStack = {};
    m_cloudList.clear();
}

engine::Task CloudMaker::CAddCloud(int count) {
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = nullptr;
        if (!m_cloudStack.empty()) {
            object = m_cloudStack.top();
            m_cloudStack.pop();
        } else {
            object = &engine::App::Current().Instantiate(m_cloudPf, &GetTransform());
        }
        if (object) {
            object->GetTransform().SetParent(&GetTransform());
            if (auto* cloud = object->GetComponent<Cloud>()) {
                cloud->Init();
                m_cloudList.push_back(cloud);
            }
        }
        co_await engine::NextFrame{};
    }
}

void CloudMaker::RemoveCloud(Cloud& cloud) {
    // With an empty list the cloud is neither hidden nor pooled.
    if (m_cloudList.empty()) return;
    std::erase(m_cloudList, &cloud);
    cloud.GetGameObject().SetActive(false);
    m_cloudStack.push(&cloud.GetGameObject());
}
