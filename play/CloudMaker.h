#pragma once
// Puts three drifting clouds behind the stack at the start of the play scene, one a frame, made
// from the cloud template or taken from its pool. The clouds are scene objects under the
// maker's transform; the pool and the list only refer to them. Main thread only.
#include "engine/core/App.h"
#include "engine/core/Component.h"

#include <stack>
#include <vector>

namespace engine {
class GameObject;
}
class Cloud;

class CloudMaker : public engine::Component {
public:
    static constexpr int CLOUD_COUNT = 3;

    const std::vector<Cloud*>& CloudList() const { return m_cloudList; }

    // Set in the scene: makes one cloud object (with a Cloud) under the given parent.
    engine::Prefab m_cloudPf;

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    engine::Task CAddCloud(int count);
    // Returns a cloud to the pool (nothing in the game calls it yet).
    void RemoveCloud(Cloud& cloud);

    std::stack<engine::GameObject*> m_cloudStack;
    std::vector<Cloud*> m_cloudList;
};
