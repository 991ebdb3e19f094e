// The cut-out animation player: poses from keys, completion events, and the looped/once rules
// the fox and the cloth rely on.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/core/App.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// "wave" swings the arm from 0 to 90 degrees and back within a second, with "ping" a quarter of
// the way in. "flip" takes the root's x scale from 1 to -1 in half a second.
const char* kSkeleton = R"({
  "bones": [{"name": "root", "parent": null}, {"name": "arm", "parent": "root", "x": 1, "rotation": 10}],
  "slots": [{"name": "arm", "bone": "arm", "sprite": null}],
  "animations": {
    "wave": {"duration": 1.0, "bones": {"arm": {"rotate": [[0, 0], [0.5, 90], [1.0, 0]]}},
             "events": [[0.25, "ping"]]},
    "flip": {"duration": 0.5, "bones": {"root": {"scale": [[0, 1, 1], [0.5, -1, 1]]}}}
  }})";

// The listeners capture this, so a Fixture must stay where it was constructed and not be copied or
// moved.
struct Fixture {
    // Constructed before the constructor body creates the game object.
    App app;
    SkeletonAnimation* anim = nullptr;
    std::vector<std::string> completed, events;
    Fixture() {
        std::string error;
        auto data = SkeletonData::Parse(kSkeleton, error);
        EXPECT_TRUE(data) << error;
        anim = &GameObject::Create("fox").AddComponent<SkeletonAnimation>(data);
        anim->AddCompleteListener([this](const std::string& n) { completed.push_back(n); });
        anim->AddEventListener([this](const std::string&, const std::string& e) { events.push_back(e); });
    }
};

} // namespace

TEST(SkeletonAnimation, PosesFollowKeysAddedToTheSetupPose) {
    Fixture f;
    f.anim->SetAnimation(0, "wave", true);
    f.anim->Advance(0.25f);
    Transform* arm = f.anim->FindBone("arm");
    ASSERT_NE(arm, nullptr);
    // 0.25 is halfway to the 90 degree key at 0.5, which gives 45 on top of the setup rotation of
    // 10.
    EXPECT_NEAR(arm->LocalRotation(), 10 + 45, 1e-4);
    EXPECT_FLOAT_EQ(arm->LocalPosition().x, 1);
    EXPECT_EQ(f.events, std::vector<std::string>{"ping"});
}

TEST(SkeletonAnimation, CompletesAtEachLoopAndOnceAtTheEndOfAPlayOnce) {
    Fixture f;
    f.anim->SetAnimation(0, "wave", true);
    // 25 steps of 0.1 make 2.5 seconds, so the one-second loop passes its end twice.
    for (int i = 0; i < 25; ++i) f.anim->Advance(0.1f);
    EXPECT_EQ(f.completed.size(), 2u);
    f.completed.clear();
    f.anim->SetAnimation(0, "flip", false);
    // Two seconds is four times the length of "flip", yet only one completion may be reported.
    for (int i = 0; i < 20; ++i) f.anim->Advance(0.1f);
    EXPECT_EQ(f.completed, std::vector<std::string>{"flip"});
    EXPECT_FLOAT_EQ(f.anim->FindBone("root")->LocalScale().x, -1); // holds the last pose
}

TEST(SkeletonAnimation, SameLoopContinuesButAPlayOnceRestarts) {
    Fixture f;
    f.anim->SetAnimation(0, "wave", true);
    f.anim->Advance(0.3f);
    f.anim->SetAnimation(0, "wave", true);
    EXPECT_FLOAT_EQ(f.anim->TrackTime(), 0.3f);
    f.anim->SetAnimation(0, "flip", false);
    f.anim->Advance(0.3f);
    f.anim->SetAnimation(0, "flip", false);
    EXPECT_FLOAT_EQ(f.anim->TrackTime(), 0);
    f.anim->SetAnimation(0, "missing", true); // logged, ignored
    EXPECT_EQ(f.anim->CurrentAnimation(), "flip");
}

TEST(SkeletonAnimation, MalformedDataIsRefusedWithAReason) {
    // In order: not an object, a parent that does not exist, a duration of zero, and a rotate key
    // with a time but no value.
    const char* bad[] = {"[]", R"({"bones": [{"name": "a", "parent": "b"}], "slots": [], "animations": {}})",
                         R"({"bones": [{"name": "a"}], "slots": [], "animations": {"x": {"duration": 0}}})",
                         R"({"bones": [{"name": "a"}], "slots": [], "animations": {"x": {"duration": 1, "bones": {"a": {"rotate": [[0]]}}}}})"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_EQ(SkeletonData::Parse(text, error), nullptr) << text;
        EXPECT_FALSE(error.empty());
    }
}
