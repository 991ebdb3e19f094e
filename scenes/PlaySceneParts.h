#pragma once
// The two halves of the play scene, built in `scene` by BuildPlayScene; each fills its part of
// the scene's wiring.
namespace engine {
class Scene;
}
struct PlaySceneRefs;
struct RunServices;

// The world of a round: camera, carrier, first piece, stack root, ground, zones, clouds, sky.
void BuildPlayWorld(engine::Scene& scene, PlaySceneRefs& refs);
// The panels over it: home, play, pause, result, loading indicator, banner popup; those that
// fetch, post or save are given the run's services `run`.
void BuildPlayUI(engine::Scene& scene, PlaySceneRefs& refs, const RunServices& run);
