/*
 * Keeps the items in a list of its own, in the order they were added, and counts, looks up and
 * destroys by that list rather than by the content's children.
 */
#include "screens/ScrollView.h"

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

void ScrollView::Awake() {
    engine::Wiring("ScrollView")
        .Needs(m_contentTr, "its content (m_contentTr)");
}

void ScrollView::AddItem(engine::GameObject& item) {
    item.GetTransform().SetParent(&m_contentTr->GetTransform(), true);
    // Keeping the world position can change the local scale, so the reset has to follow the
    // re-parenting.
    item.GetTransform().SetLocalScale({1, 1, 1});
    m_itemList.push_back(&item);
}

engine::GameObject* ScrollView::GetItem(int index) const {
    // An index outside the list, negative ones included, makes at() throw std::out_of_range.
    return m_itemList.at(static_cast<std::size_t>(index));
}

void ScrollView::RemoveItem(int index) {
    if (m_itemList.empty()) return;
    // Only the empty list is caught above; otherwise the index must be from 0 to the count less
    // one.
    auto at = m_itemList.begin() + index;
    engine::GameObject::Destroy(**at);
    m_itemList.erase(at);
}

void ScrollView::RemoveAllItem() {
    if (m_itemList.empty()) return;
    for (engine::GameObject* item : m_itemList)
        engine::GameObject::Destroy(*item);
    m_itemList.clear();
}

int ScrollView::GetChildCount() const {
    return static_cast<int>(m_itemList.size());
}

void ScrollView::ScrollMove(int level) {
    engine::Vector2 position = m_contentTr->AnchoredPosition();
    // Level 0 gives y -414, level 2 gives 0 and level 3 gives 207; the level is not clamped.
    m_contentTr->SetAnchoredPosition({position.x, static_cast<float>(level * kLevelStep + kLevelOrigin)});
}
