// The scroll list keeps the items it is given, owns them, and moves its content by levels.
#include "screens/ScrollView.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A canvas with one content object that carries both the ScrollView and the RectTransform it
// moves. The raw pointers are filled in by the constructor body, after their null defaults, and
// own nothing.
struct List {
    List() {
        app.Build([this] { // wired before it wakes, as in a scene
            auto& canvasObj = GameObject::Create("Canvas");
            canvasObj.AddComponent<Canvas>();
            canvasObj.AddComponent<RectTransform>().Stretch();
            auto& content = GameObject::Create("Content", &canvasObj.GetTransform());
            view = &content.AddComponent<ScrollView>();
            view->m_contentTr = &content.AddComponent<RectTransform>();
            // Neither value is zero: x 35 shows whether a move leaves x alone, and y 10 matches no
            // expected level, so a move that did nothing would fail.
            view->m_contentTr->SetAnchoredPosition({35, 10});
            canvas = &canvasObj.GetTransform();
        });
    }
    // Items start without a parent and at double scale, so that AddItem has both a parent and a
    // scale to change.
    GameObject& Item(const std::string& name, Vector3 position) {
        auto& o = GameObject::Create(name);
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetLocalScale({2, 2, 1});
        return o;
    }
    App app;
    ScrollView* view = nullptr;
    Transform* canvas = nullptr;
};

} // namespace

TEST(ScrollView, MovesTheContentByLevelsOf207AndKeepsItsX) {
    List list;
    struct Case {
        int level;
        // y is (level - 2) x 207, with no clamping at either end: level 0 gives -414, level 10
        // gives 8 x 207 = 1656. Each move is absolute, so the order of the cases does not matter.
        float y;
    } cases[] = {{0, -414}, {1, -207}, {2, 0}, {3, 207}, {-1, -621}, {10, 1656}};
    for (const Case& c : cases) {
        list.view->ScrollMove(c.level);
        EXPECT_EQ(list.view->m_contentTr->AnchoredPosition().y, c.y) << "level " << c.level;
        EXPECT_EQ(list.view->m_contentTr->AnchoredPosition().x, 35) << "level " << c.level;
    }
}

TEST(ScrollView, OwnsItsItemsInOrderAndDestroysWhatIsRemoved) {
    List list;
    list.view->RemoveItem(0);
    list.view->RemoveAllItem();
    EXPECT_EQ(list.view->GetChildCount(), 0) << "removing from an empty list does nothing";

    GameObject& a = list.Item("a", {50, 60, 0});
    GameObject& b = list.Item("b", {0, 0, 0});
    GameObject& c = list.Item("c", {0, 0, 0});
    // A child of the content that never went through AddItem, so a count taken from the
    // transform's children would give 4.
    GameObject::Create("stray", &list.view->m_contentTr->GetTransform());
    for (GameObject* item : {&a, &b, &c})
        list.view->AddItem(*item);
    EXPECT_EQ(list.view->GetChildCount(), 3) << "only items added through the list count";
    EXPECT_EQ(a.GetTransform().Parent(), &list.view->m_contentTr->GetTransform());
    EXPECT_EQ(a.GetTransform().LocalScale(), (Vector3{1, 1, 1}));
    EXPECT_NEAR(a.GetTransform().Position().x, 50, 1e-3f) << "re-parenting keeps the world position";
    EXPECT_NEAR(a.GetTransform().Position().y, 60, 1e-3f);

    // Taking out the middle item closes the gap: c moves from index 2 to 1. The item counts as
    // destroyed at once, before another frame runs.
    list.view->RemoveItem(1);
    EXPECT_TRUE(b.IsDestroyed());
    ASSERT_EQ(list.view->GetChildCount(), 2);
    EXPECT_EQ(list.view->GetItem(0), &a);
    EXPECT_EQ(list.view->GetItem(1), &c);
    list.app.Frame(1.0f / 60);

    list.view->RemoveAllItem();
    EXPECT_TRUE(a.IsDestroyed());
    EXPECT_TRUE(c.IsDestroyed());
    EXPECT_EQ(list.view->GetChildCount(), 0);
    list.app.Frame(1.0f / 60);
}
