#pragma once
// The items of a scrollable list: item objects become children of the content area and are
// owned by the list, which destroys them when they are removed. ScrollMove moves the content to
// a level of 207 canvas units per step (the height of one catalogue row).
#include "engine/core/Component.h"

#include <vector>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

class ScrollView : public engine::Component {
public:
    static constexpr int kLevelStep = 207;    // canvas units per level
    static constexpr int kLevelOrigin = -414; // content y at level 0

    // Re-parents `item` under the content area (keeping its world position), resets its local
    // scale to 1 and appends it.
    void AddItem(engine::GameObject& item);
    // `index` must be within the list.
    engine::GameObject* GetItem(int index) const;
    void RemoveItem(int index);
    void RemoveAllItem();
    // Items added through AddItem (other children of the content area are not counted).
    int GetChildCount() const;
    // Content y = level x 207 - 414; x stays.
    void ScrollMove(int level);

    engine::RectTransform* m_contentTr = nullptr; // set in the scene
    std::vector<engine::GameObject*> m_itemList;

protected:
    void Awake() override;
};
