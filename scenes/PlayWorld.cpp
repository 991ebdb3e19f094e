// The world of a round: the camera with the fox hanging under it, the sky and clouds behind, the
// cloth ground with its meadow, the stack root, the zones under the cloth, and the piece template.
//
// Layout (world units, y up): the view is 6.4 wide (x 0..6.4) and 11.36 high; the camera starts
// at y 4.6, so the view spans y -1.08..10.28 and the cloth's play height y 0 sits near the bottom
// with the first pieces in easy view. On the home screen the cloth waits out of sight below and
// rises into place when the round starts.
#include "core/Config.h"
#include "core/GameNames.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Paths.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "play/Cloud.h"
#include "play/CloudMaker.h"
#include "play/CoverViewWidth.h"
#include "play/GameOverBox.h"
#include "play/Ground.h"
#include "play/LandingFeel.h"
#include "play/PlayCamera.h"
#include "play/PlaySceneRefs.h"
#include "play/Player.h"
#include "play/SkyFollow.h"
#include "play/SparkBurst.h"
#include "play/ZibboItem.h"
#include "scenes/PlaySceneParts.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Drawing order, back to front.
constexpr int kSkyOrder = -100;
constexpr int kCloudOrder = -50;
constexpr int kGroundBgOrder = -20;
constexpr int kClothOrder = -10; // cloth slots take -10..-3
// Pieces: ZibboItem::STACK_SORTING_ORDER (0) on the stack, HELD_SORTING_ORDER (10) under the fox.
constexpr int kFoxOrder = 20;   // fox slots take 20..33
constexpr int kSweatOrder = 40; // sweat slots take 40..42
constexpr int kSparkOrder = 50;
constexpr int kLandingFeelOrder = 5; // dust, sparkles and "+1" take 5..7: over the stack, under the fox

constexpr float kCameraX = 3.2f;
constexpr float kCameraStartY = 4.6f;
constexpr float kCameraZ = -10.0f;

// The cloth is the base of the tower, not the floor of the world: a little wider than a piece
// (1.3) and centred under the middle of the fox's flight (x 1.2..5.2), so a piece released beside
// it, or so far off it that the piece tips over its edge, falls past into the zones below.
constexpr float kClothWidth = 1.5f;
constexpr float kClothThickness = 0.5f;
constexpr float kGroundStartY = -3.0f; // out of sight below the first view
constexpr float kGroundBgStartY = -4.5f;

// Under the cloth: a piece that leaves the cloth over either side falls through the fall box
// (the fail sound) and, two units lower, into the game-over box. Both hang from the ground.
constexpr float kZoneWidth = 40.0f;
constexpr float kFallBoxTop = -1.0f, kFallBoxBottom = -2.0f;
constexpr float kGameOverBoxTop = -4.0f, kGameOverBoxBottom = -6.0f;

// The cloth grips a little more than the pieces grip each other (Config::ZIBBO_FRICTION, with the
// rest of a piece's physics).
constexpr float kGroundFriction = 0.8f;

// Box2D's usual eight velocity passes let a tower of these pieces, loaded by five times the
// world's gravity (ten for heavy ones), creep and buckle at about fifteen pieces even when placed
// with care. Twenty-two passes are the round's difficulty: a tower placed dead on the top holds
// thirty and more, one placed a little off (a tenth of a piece) leans and topples in the teens.
// bench/bot_figures.sh measures it; retune with it when this or the cloth changes.
constexpr int kSolverVelocityIterations = 22;
constexpr int kSolverPositionIterations = 3;

constexpr Vector3 kHolderPoint{0, -0.46f, 0};
constexpr Vector3 kSparkPoint{0, -0.96f, 0}; // the middle of a held piece

std::shared_ptr<const engine::SkeletonData> LoadSkeleton(const char* file) {
    return engine::SkeletonData::Load(engine::Paths::Asset(std::string("data/anim/") + file));
}

GameObject& MakePiece(Transform* parent) {
    auto basic = engine::SpriteLibrary::Get("zibbo_basic");
    auto heavy = engine::SpriteLibrary::Get("zibbo_heavy");

    auto& object = GameObject::Create("Zibbo", parent);
    object.SetTag(Tag::ZIBBO_ITEM);
    auto& body = object.AddComponent<engine::Rigidbody2D>();
    body.SetSimulated(false);
    body.SetMass(Config::ZIBBO_BASIC_MASS);
    body.SetDrag(Config::ZIBBO_FALL_DRAG);
    body.SetAngularDrag(Config::ZIBBO_FALL_ANGULAR_DRAG);
    body.SetGravityScale(Config::ZIBBO_BASIC_GRAVITY);
    engine::PolygonCollider2D& collider =
        basic->polygons.empty() ? object.AddComponent<engine::PolygonCollider2D>()
                                : object.AddComponent<engine::PolygonCollider2D>(basic->polygons);
    collider.SetFriction(Config::ZIBBO_FRICTION);

    // The carrier mirrors "Sprite"; a landing squashes "Body", the child that draws the piece.
    auto& spriteObj = GameObject::Create("Sprite", &object.GetTransform());
    auto& sr = GameObject::Create("Body", &spriteObj.GetTransform()).AddComponent<engine::SpriteRenderer>();
    sr.SetSprite(basic);
    sr.SetSortingOrder(ZibboItem::STACK_SORTING_ORDER);

    auto& item = object.AddComponent<ZibboItem>();
    item.m_rb2D = &body;
    item.m_sr = &sr;
    item.m_zibboSprite = {basic, heavy};
    item.m_collider2D = &collider;
    item.m_spriteTr = &spriteObj.GetTransform();
    return object;
}

GameObject& MakeCloud(Transform* parent) {
    auto& object = GameObject::Create("Cloud", parent);
    auto& sr = object.AddComponent<engine::SpriteRenderer>();
    sr.SetSortingOrder(kCloudOrder);
    auto& cloud = object.AddComponent<Cloud>();
    cloud.m_sr = &sr;
    cloud.m_sprite = {engine::SpriteLibrary::Get("cloud_0"), engine::SpriteLibrary::Get("cloud_1")};
    return object;
}

GameObject& MakeZone(Transform& ground, const char* name, const char* tag, float top, float bottom) {
    auto& zone = GameObject::Create(name, &ground);
    zone.SetTag(tag);
    zone.GetTransform().SetLocalPosition({0, (top + bottom) * 0.5f, 0});
    zone.AddComponent<engine::BoxCollider2D>(Vector2{kZoneWidth, top - bottom}).SetTrigger(true);
    return zone;
}

PlayCamera& BuildCamera(engine::Scene& scene) {
    auto& cameraObj = GameObject::Create(scene, "Main Camera");
    cameraObj.GetTransform().SetPosition({kCameraX, kCameraStartY, kCameraZ});
    auto& camera = cameraObj.AddComponent<engine::Camera>();
    camera.SetBackgroundColor({1.0f, 0.87f, 0.8f, 1});
    auto& playCamera = cameraObj.AddComponent<PlayCamera>();
    playCamera.m_camera = &camera;
    playCamera.m_animCurve = engine::AnimationCurve::EaseInOut();
    return playCamera;
}

void BuildBackdrop(engine::Scene& scene, engine::Camera& camera) {
    auto sky = engine::SpriteLibrary::Get("sky");
    auto& skyObj = GameObject::Create(scene, "Sky");
    auto& sr = skyObj.AddComponent<engine::SpriteRenderer>();
    sr.SetSprite(sky);
    sr.SetSortingOrder(kSkyOrder);
    skyObj.AddComponent<SkyFollow>(camera, sky->WorldSize());

    auto& maker = GameObject::Create(scene, "CloudMaker").AddComponent<CloudMaker>();
    maker.m_cloudPf = MakeCloud;
}

Ground& BuildGround(engine::Scene& scene) {
    auto& bg = GameObject::Create(scene, "GroundBg");
    bg.GetTransform().SetPosition({kCameraX, kGroundBgStartY, 0});
    auto& bgSr = bg.AddComponent<engine::SpriteRenderer>();
    bgSr.SetSprite(engine::SpriteLibrary::Get("ground_bg"));
    bgSr.SetSortingOrder(kGroundBgOrder);
    bg.AddComponent<CoverViewWidth>(bgSr.GetSprite()->WorldSize().x);

    auto& groundObj = GameObject::Create(scene, "Ground");
    groundObj.SetTag(Tag::GROUND);
    groundObj.GetTransform().SetPosition({kCameraX, kGroundStartY, 0});
    auto& cloth = groundObj.AddComponent<engine::SkeletonAnimation>(LoadSkeleton("cloth.json"), kClothOrder);
    cloth.SetAnimation(0, "ob_fabric_idle", true);
    // The collider's top is the cloth's top surface (local y 0).
    auto& box = groundObj.AddComponent<engine::BoxCollider2D>(Vector2{kClothWidth, kClothThickness},
                                                              Vector2{0, -kClothThickness * 0.5f});
    box.SetFriction(kGroundFriction);
    auto& ground = groundObj.AddComponent<Ground>();
    ground.m_groundSkeleton = &cloth;
    ground.m_bgTr = &bg.GetTransform();
    // Quick start, soft landing.
    ground.m_animCurve = engine::AnimationCurve({{0, 0, 0, 2.2f}, {1, 1, 0, 0}});

    Transform& tr = groundObj.GetTransform();
    MakeZone(tr, "ZibboFallBox", Tag::ZIBBO_FALL_BOX, kFallBoxTop, kFallBoxBottom);
    MakeZone(tr, "GameOverBox", Tag::GAMEOVER_BOX, kGameOverBoxTop, kGameOverBoxBottom)
        .AddComponent<GameOverBox>();
    return ground;
}

Player& BuildPlayer(Transform& cameraTr, Transform& zibboRoot) {
    auto& playerObj = GameObject::Create("Player", &cameraTr);
    playerObj.GetTransform().SetPosition(Player::HOME_POSITION);
    auto& player = playerObj.AddComponent<Player>();
    Transform& tr = playerObj.GetTransform();

    auto& point = GameObject::Create("ZibboPoint", &tr);
    point.GetTransform().SetLocalPosition(kHolderPoint);
    auto& fox = GameObject::Create("Fox", &tr)
                    .AddComponent<engine::SkeletonAnimation>(LoadSkeleton("fox.json"), kFoxOrder);
    fox.SetAnimation(0, "in_fox_flying_right", true);
    auto& sweat = GameObject::Create("Sweat", &tr)
                      .AddComponent<engine::SkeletonAnimation>(LoadSkeleton("sweat.json"), kSweatOrder);
    auto& sparks = GameObject::Create("CreateParticle", &tr);
    sparks.GetTransform().SetLocalPosition(kSparkPoint);
    sparks.AddComponent<SparkBurst>(kSparkOrder);
    sparks.SetActive(false);

    // The round's first piece hangs ready from the start: basic, not simulated.
    auto* firstItem = MakePiece(&point.GetTransform()).GetComponent<ZibboItem>();
    firstItem->SetZibboType(ZibboType::BASIC);
    firstItem->m_sr->SetSortingOrder(ZibboItem::HELD_SORTING_ORDER);
    firstItem->m_rb2D->SetCenterOfMass({0.0f, -0.7f});

    player.m_currentZibbo = firstItem;
    player.m_zibboPf = MakePiece;
    player.m_zibboPointTr = &point.GetTransform();
    player.m_zibboRootTr = &zibboRoot;
    player.m_playerSkeleton = &fox;
    player.m_sweatSkeleton = &sweat;
    player.m_createParticleObj = &sparks;
    // A quick dip under the heavy piece's weight and a springy recovery (curve time 0..1).
    player.m_animationCurve = engine::AnimationCurve(
        {{0, 0, -2.5f, -2.5f}, {0.3f, -0.28f, 0, 0}, {0.75f, 0.04f, 0, 0}, {1, 0, 0, 0}});
    return player;
}

// Landing effects are drawn only: a run that draws nothing (headless without --render) has none.
void BuildLandingFeel(engine::Scene& scene, engine::Camera& camera) {
    engine::Renderer* renderer = engine::Renderer::Current();
    if (!renderer || !renderer->Draws()) return;
    GameObject::Create(scene, "LandingFeel")
        .AddComponent<LandingFeel>(camera,
                                   std::array<engine::SpritePtr, 2>{engine::SpriteLibrary::Get("zibbo_basic_worried"),
                                                                    engine::SpriteLibrary::Get("zibbo_heavy_worried")},
                                   kLandingFeelOrder);
}

} // namespace

void BuildPlayWorld(engine::Scene& scene, PlaySceneRefs& refs) {
    if (auto* physics = engine::PhysicsWorld::Current())
        physics->SetIterations(kSolverVelocityIterations, kSolverPositionIterations);
    PlayCamera& playCamera = BuildCamera(scene);
    refs.m_playCamera = &playCamera;
    BuildBackdrop(scene, *playCamera.m_camera);
    refs.m_ground = &BuildGround(scene);
    auto& zibboRoot = GameObject::Create(scene, "ZibboRoot");
    refs.m_player = &BuildPlayer(playCamera.GetTransform(), zibboRoot.GetTransform());
    BuildLandingFeel(scene, *playCamera.m_camera);
}
